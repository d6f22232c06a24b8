#include "vorlix/daemon_record.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vorlix {

namespace {

constexpr const char* system_folder = "/run/vorlixd";

std::optional<std::filesystem::path> environment_folder(const char* variable, const char* below = nullptr) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    // systemd names several folders with colons between; the first is ours.
    std::filesystem::path folder = std::string(value).substr(0, std::string(value).find(':'));
    if (below) folder /= below;
    return folder;
}

bool same_port(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error_a;
    std::error_code error_b;
    const auto canonical_a = std::filesystem::weakly_canonical(a, error_a);
    const auto canonical_b = std::filesystem::weakly_canonical(b, error_b);
    return !error_a && !error_b && canonical_a == canonical_b;
}

std::string addresses_text(const std::vector<std::string>& listen) {
    std::string text;
    for (const auto& address : listen) text += (text.empty() ? "" : " or ") + address;
    return text;
}

}  // namespace

std::string record_text(const daemon_record& record) {
    std::string text = "pid " + std::to_string(record.pid) + "\nport " + record.port + "\n";
    for (const auto& address : record.listen) text += "listen " + address + "\n";
    return text;
}

std::optional<daemon_record> parse_record(const std::string& text) {
    daemon_record record;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto blank = line.find(' ');
        if (blank == std::string::npos) return std::nullopt;
        const auto key = line.substr(0, blank);
        const auto value = line.substr(blank + 1);
        if (key == "pid") {
            char* end = nullptr;
            record.pid = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || record.pid <= 0) return std::nullopt;
        } else if (key == "port") {
            record.port = value;
        } else if (key == "listen") {
            record.listen.push_back(value);
        }
    }
    if (record.pid <= 0 || record.port.empty() || record.listen.empty()) return std::nullopt;
    return record;
}

std::optional<std::filesystem::path> daemon_record_folder() {
    if (auto service = environment_folder("RUNTIME_DIRECTORY")) return service;
    std::error_code error;
    if (std::filesystem::is_directory(system_folder, error)) {
        // Writable only for the service's user; anyone else goes on.
        const auto probe = std::filesystem::path(system_folder) / (".probe-" + std::to_string(this_process_id()));
        if (std::ofstream(probe)) {
            std::filesystem::remove(probe, error);
            return std::filesystem::path(system_folder);
        }
    }
    if (auto user = environment_folder("XDG_RUNTIME_DIR", "vorlixd")) {
        std::filesystem::create_directories(*user, error);
        if (!error) return user;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> daemon_record_folders() {
    std::vector<std::filesystem::path> folders;
    if (auto user = environment_folder("XDG_RUNTIME_DIR", "vorlixd")) folders.push_back(*user);
    folders.emplace_back(system_folder);
    return folders;
}

std::optional<daemon_record> daemon_holding(const std::string& port,
                                            const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->path().filename().string().rfind("vorlixd-", 0) != 0) continue;
            std::ifstream file(entry->path());
            std::ostringstream text;
            text << file.rdbuf();
            const auto record = parse_record(text.str());
            // A record left by a daemon that was killed names nobody.
            if (record && same_port(record->port, port) && process_running(record->pid)) return record;
        }
    }
    return std::nullopt;
}

port_held_by_daemon::port_held_by_daemon(const std::string& port, const daemon_record& holder, std::error_code code)
    : serial_error(port + " is held by vorlixd (pid " + std::to_string(holder.pid) + "); send SCPI to it on " +
                       addresses_text(holder.listen),
                   code) {}

}  // namespace vorlix
