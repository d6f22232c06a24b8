#include "check_command.hpp"

#include <system_error>

#include "vorlix/filament_supply.hpp"
#include "vorlix/library_agreement.hpp"
#include "vorlix/setup_apply.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace {

enum class verdict { sound, not_checked, faulty };

struct judgement {
    verdict outcome = verdict::sound;
    std::vector<std::string> lines;  // empty when sound
};

// What is said of an item besides its faults: the rules' warnings, and
// what a filament asks of the heater supply.
std::vector<std::string> remarks_of(const tube_setup& setup, const std::string& item) {
    std::vector<std::string> lines;
    for (const auto& warning : setup_warnings(setup)) lines.push_back(item + ": warning: " + violation_line(warning));
    if (setup.roles && has_filament(*setup.roles))
        lines.push_back(item + ": filament: " + std::string(filament_supply_note));
    return lines;
}

// The lines that judge one item; remarks go to remarks.
judgement judge(const std::string& item, const tube_catalogue& tubes, std::vector<std::string>& remarks) {
    judgement judged;
    try {
        tube_setup setup;
        if (names_a_file(item)) {
            const auto file = path_from_utf8(item);
            setup = load_setup(file);
            if (auto unread = library_unread(setup, file, item, tubes))
                judged = {verdict::not_checked, {item + ": " + *unread}};
        } else {
            setup = tubes.find(item).setup;
        }
        remarks = remarks_of(setup, item);
        check_setup(setup, item);
        return judged;
    } catch (const roles_missing& missing) {
        return {verdict::not_checked, {missing.what()}};
    } catch (const wiring_refused& refused) {
        judged.lines.insert(judged.lines.end(), refused.lines().begin(), refused.lines().end());
        return {verdict::faulty, judged.lines};
    } catch (const library_disagreement& disagreement) {
        return {verdict::faulty, disagreement.lines()};
    } catch (const unknown_tube& unknown) {
        return {verdict::faulty, {item + ": " + unknown.what()}};
    } catch (const refused_tube& refused) {
        return {verdict::faulty, {item + ": " + one_line(refused.what())}};
    } catch (const setup_error& error) {
        return {verdict::faulty, {one_line(error.what())}};
    }
}

}  // namespace

bool names_a_file(const std::string& item) {
    if (item.find('/') != std::string::npos || item.find('\\') != std::string::npos) return true;
    if (item.size() > 5 && ascii_upper(item.substr(item.size() - 5)) == ".TOML") return true;
    std::error_code error;
    return std::filesystem::exists(path_from_utf8(item), error);
}

std::optional<std::string> library_unread(const tube_setup& setup, const std::filesystem::path& file,
                                          const std::string& label, const tube_catalogue& tubes) {
    try {
        check_agrees_with_library(setup, file, label, tubes.folders(),
                                  [&tubes](std::string_view name) -> std::optional<library_tube> {
                                      try {
                                          return tubes.find(name);
                                      } catch (const unknown_tube&) {
                                          return std::nullopt;
                                      }
                                  });
        return std::nullopt;
    } catch (const library_disagreement&) {
        throw;
    } catch (const setup_error& unread) {
        // A setup file is of use without the library, as it was before
        // there was one; the comparison it missed is said.
        return "not compared with the tube library's " + setup.tube.value_or("") + ": " + one_line(unread.what());
    }
}

int check_command(const std::vector<std::string>& items, const tube_catalogue& tubes, std::ostream& out) {
    bool any_faulty = false;
    bool any_unchecked = false;
    for (const auto& item : items) {
        std::vector<std::string> remarks;
        const auto judged = judge(item, tubes, remarks);
        if (judged.outcome == verdict::sound) out << item << ": ok\n";
        for (const auto& line : judged.lines) out << line << '\n';
        for (const auto& line : remarks) out << line << '\n';
        any_faulty = any_faulty || judged.outcome == verdict::faulty;
        any_unchecked = any_unchecked || judged.outcome == verdict::not_checked;
    }
    out.flush();
    return any_faulty ? 2 : any_unchecked ? 1 : 0;
}

}  // namespace vorlix
