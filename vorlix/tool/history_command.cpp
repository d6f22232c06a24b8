#include "history_command.hpp"

#include <algorithm>
#include <filesystem>

#include "vorlix/audit/local_time.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_line.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix/utf8_path.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

namespace {

constexpr int found_nothing_status = 1;

std::filesystem::path audit_log_file() {
    auto file = audit::log_path();
    if (!file) throw std::runtime_error("no place for the audit log: neither VORLIX_AUDIT nor a home folder is set");
    return *file;
}

std::string text_or_dash(const audit::json_value& line, const char* key) {
    auto text = line.text_of(key);
    return text.empty() ? "-" : text;
}

std::string outcome_of(const audit::recorded_change& change) {
    if (!change.outcome) return "unknown (no outcome recorded)";
    return text_or_dash(*change.outcome, "outcome");
}

std::string outputs_of(const audit::recorded_change& change) {
    const auto state = change.outcome ? audit::state_of(*change.outcome) : std::nullopt;
    return "outputs " + (state ? state->outputs : std::string("unknown"));
}

void warn_unreadable(const std::vector<audit::stored_line>& unreadable, const std::string& prog, std::ostream& err) {
    for (const auto& line : unreadable)
        err << prog << ": warning: " << utf8_from_path(line.file) << " line " << line.number
            << " is no log line and was left out; --verify-history tells more\n";
}

int print_history(const history_options& options, const std::optional<std::string>& serial_number, std::ostream& out,
                  std::ostream& err, const std::string& prog) {
    const auto file = audit_log_file();
    auto read = audit::read_changes(audit::read_lines(file));
    warn_unreadable(read.unreadable, prog, err);
    std::vector<const audit::recorded_change*> shown;
    for (const auto& change : read.changes)
        if (!serial_number || change.box() == *serial_number) shown.push_back(&change);
    const auto count = static_cast<std::size_t>(*options.history);
    if (shown.size() > count) shown.erase(shown.begin(), shown.end() - static_cast<std::ptrdiff_t>(count));
    for (const auto* change : shown) {
        if (options.json) {
            for (const auto& line : change->stored) out << line << '\n';
            continue;
        }
        const auto& first = change->intent ? *change->intent : *change->outcome;
        out << audit::local_time_text(first.text_of("time")) << "  " << text_or_dash(first, "program") << "  "
            << text_or_dash(first, "user") << "  " << text_or_dash(first, "box") << "  " << text_or_dash(first, "tube")
            << "  " << text_or_dash(first, "action") << "  " << outcome_of(*change) << "  " << outputs_of(*change)
            << '\n';
    }
    if (shown.empty()) err << prog << ": no changes recorded in " << utf8_from_path(file) << '\n';
    return 0;
}

// The roles of each pin where the change loaded a tube the library still
// has; nothing otherwise, after a note where the type has gone.
std::optional<socket_roles> roles_of(const std::string& tube, const tube_catalogue& tubes, std::ostream& out) {
    if (tube.empty()) return std::nullopt;
    try {
        return tubes.find(tube).setup.roles;
    } catch (const std::exception&) {
        out << "(the tube type " << tube << " is not in the library now; the pins' roles are not shown)\n";
        return std::nullopt;
    }
}

std::string roles_text(const pin_roles& roles) {
    std::string text;
    for (const auto& role : roles) text += (text.empty() ? "" : ", ") + format_role(role);
    return text.empty() ? "nc" : text;
}

std::string serial_of_box_at(const std::string& port, const port_opener& open, std::ostream& out) {
    vorlix_comm link(open, out);
    link.connect(port);
    if (!link.sn || link.sn->empty()) throw std::runtime_error("the box at " + port + " reports no serial number");
    return *link.sn;
}

int print_status(const std::optional<std::string>& serial_number, const std::string& port, const port_opener& open,
                 const tube_catalogue& tubes, std::ostream& out, std::ostream& err, const std::string& prog) {
    const auto file = audit_log_file();
    const auto box = serial_number ? *serial_number : serial_of_box_at(port, open, out);
    auto read = audit::read_changes(audit::read_lines(file));
    warn_unreadable(read.unreadable, prog, err);
    const auto known = audit::last_state(read.changes, box);
    if (!known) {
        out << "The audit log " << utf8_from_path(file) << " knows nothing of the box " << box << ".\n";
        return found_nothing_status;
    }
    const auto& last = known->change.last();
    const auto tube = last.text_of("tube");
    out << "Last known state of the box " << box << " in " << utf8_from_path(file) << ":\n"
        << "  " << audit::local_time_text(last.text_of("time")) << ", " << text_or_dash(last, "action") << " by "
        << text_or_dash(last, "program") << " (" << text_or_dash(last, "user") << " on " << text_or_dash(last, "host")
        << "), tube " << (tube.empty() ? "none" : tube) << ": " << outcome_of(known->change) << '\n';
    const auto roles = roles_of(tube, tubes, out);
    for (int pin = 1; pin <= pin_count; ++pin) {
        out << "  pin " << pin << ": " << known->state.pins[pin - 1];
        if (roles) out << " (" << roles_text((*roles)[pin - 1]) << ")";
        out << '\n';
    }
    out << "  outputs: " << known->state.outputs << "\n  grid short: " << known->state.grid_short << '\n';
    if (!known->change.outcome)
        out << "The change never recorded its end (the program ended or lost the box), so the state is unknown.\n";
    out << "This is the last state the box acknowledged as this log holds it, not a reading of the box: a program "
           "that wrote its log elsewhere (another VORLIX_AUDIT, user or machine) may have changed it since.\n";
    return 0;
}

int verify_history(std::ostream& out) {
    const auto file = audit_log_file();
    const auto check = audit::check_log(file);
    if (check.first_break)
        out << *check.first_break << '\n';
    else
        out << utf8_from_path(file) << ": " << check.lines << " lines, the chain is whole\n";
    out << "Not detectable: lines cut from the end of the log, and a log replaced whole by one with a chain of its "
           "own.\n";
    return check.first_break ? 1 : 0;
}

}  // namespace

int run_history_command(const history_options& options, const std::optional<std::string>& serial_number,
                        const std::string& port, const port_opener& open, const tube_catalogue& tubes,
                        std::ostream& out, std::ostream& err, const std::string& prog) {
    if (options.verify) return verify_history(out);
    if (options.status) return print_status(serial_number, port, open, tubes, out, err, prog);
    return print_history(options, serial_number, out, err, prog);
}

}  // namespace vorlix
