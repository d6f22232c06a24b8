#include "run_report.hpp"

#include "error_hint.hpp"
#include "interruption.hpp"
#include "vorlix/daemon_record.hpp"
#include "vorlix/errors.hpp"

namespace vorlix {

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string failure_line(const std::exception& error, const run_record& record) {
    // These name their command and what the box did themselves.
    if (dynamic_cast<const stray_marker_error*>(&error) || dynamic_cast<const refused_command_error*>(&error))
        return "error: " + describe_error(error);
    // It names the holder and where to go instead; "serial port error" would only blur it.
    if (dynamic_cast<const port_held_by_daemon*>(&error)) return std::string("error: ") + error.what();
    if (record.command && record.command_sent) return quoted(*record.command) + " failed: " + describe_error(error);
    return describe_error(error);
}

std::string error_line(const std::exception& error, const run_record& record) {
    const std::string line = failure_line(error, record);
    switch (record.after_failure) {
        case run_record::outputs::dead:
            return line + "; the socket is dead";
        case run_record::outputs::unknown:
            return line + "; the socket could not be made dead: " + record.after_failure_error;
        case run_record::outputs::disabled:
        case run_record::outputs::untouched:
            break;
    }
    return line;
}

std::string stop_line(const run_record& record, int stop_signal) {
    std::string line = "interrupted by " + signal_name(stop_signal);
    if (!record.connected) return line + "; the box was not switched";
    if (!record.command)
        line += " after the last command";
    else if (record.command_sent)
        line += " during " + quoted(*record.command);
    else
        line += " before " + quoted(*record.command);
    switch (record.after_stop) {
        case run_record::outputs::disabled:
            return line + "; the outputs are disabled (od)";
        case run_record::outputs::dead:
            return line + "; the socket is dead (od, reset, every pin NC)";
        case run_record::outputs::unknown:
            return line + "; disabling the outputs (od) failed: " + record.after_stop_error;
        case run_record::outputs::untouched:
            break;
    }
    return line;
}

}  // namespace

std::vector<std::string> report_lines(const std::exception* error, const run_record& record, int stop_signal) {
    std::vector<std::string> lines;
    if (error && !dynamic_cast<const interrupted*>(error)) lines.push_back(error_line(*error, record));
    if (stop_signal != 0) lines.push_back(stop_line(record, stop_signal));
    if (auto hint = error_hint(error, record)) lines.push_back("hint: " + *hint);
    return lines;
}

}  // namespace vorlix
