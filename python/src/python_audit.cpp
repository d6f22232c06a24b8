#include "python_audit.hpp"

#include <exception>
#include <memory>

#include <pybind11/stl.h>

#include "file_system_text.hpp"
#include "vorlix/audit/link_audit.hpp"
#include "vorlix/audit/log_line.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix/utf8_path.hpp"
#include "vorlix/version.hpp"

namespace py = pybind11;

namespace vorlix_python {

namespace {

constexpr const char* program = "python";

std::filesystem::path audit_log_file() {
    auto file = vorlix::audit::log_path();
    if (!file) throw std::runtime_error("no place for the audit log: neither VORLIX_AUDIT nor a home folder is set");
    return *file;
}

// Python's exception in flight as the outcome: a stop by Ctrl+C is an
// interruption, anything else a failure.
std::string failure_outcome(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (py::error_already_set& error) {
        if (error.matches(PyExc_KeyboardInterrupt)) return vorlix::audit::failure_outcome(failure, "SIGINT");
        return vorlix::audit::failure_outcome(failure);
    } catch (...) {
        return vorlix::audit::failure_outcome(failure);
    }
}

// One change on the link. The log's one warning is issued once the change
// is done and the interpreter is held again.
class python_change {
public:
    python_change(python_link& link, const std::string& action, const std::optional<std::string>& tube)
        : owner_(link),
          audit_(link.link(), {program, std::string(vorlix::VERSION)}, link.port, tube,
                 [this](const std::string& warning) { warning_ = warning; }) {
        if (link.acknowledged) audit_.carry_over(link.acknowledged->first, link.acknowledged->second);
        audit_.begin(action);
    }

    void end(const std::string& outcome) {
        audit_.end(outcome);
        owner_.acknowledged.emplace(owner_.state().sn.value_or(""), audit_.state());
        if (warning_ && PyErr_WarnEx(PyExc_RuntimeWarning, warning_->c_str(), 2) != 0) throw py::error_already_set();
    }

private:
    python_link& owner_;
    std::optional<std::string> warning_;
    vorlix::audit::link_audit audit_;
};

py::object loads(const std::string& line) { return py::module_::import("json").attr("loads")(py::str(line)); }

}  // namespace

template <class Result>
Result record_change(python_link& link, const std::string& action, const std::optional<std::string>& tube,
                     const std::function<Result()>& send) {
    if (!link.state().connected.value_or(false)) return send();
    python_change change(link, action, tube);
    Result result;
    try {
        result = send();
    } catch (...) {
        change.end(failure_outcome(std::current_exception()));
        throw;
    }
    change.end("ok");
    return result;
}

template bool record_change<bool>(python_link&, const std::string&, const std::optional<std::string>&,
                                  const std::function<bool()>&);

py::list history_lines(int n, const std::optional<std::string>& box) {
    if (n < 1) throw py::value_error("n is a number of changes, at least 1");
    const auto read = vorlix::audit::read_changes(vorlix::audit::read_lines(audit_log_file()));
    std::vector<const vorlix::audit::recorded_change*> shown;
    for (const auto& change : read.changes)
        if (!box || change.box() == *box) shown.push_back(&change);
    if (shown.size() > static_cast<std::size_t>(n)) shown.erase(shown.begin(), shown.end() - n);
    py::list lines;
    for (const auto* change : shown)
        for (const auto& line : change->stored) lines.append(loads(line));
    return lines;
}

py::object last_state(const std::string& box) {
    const auto file = audit_log_file();
    const auto read = vorlix::audit::read_changes(vorlix::audit::read_lines(file));
    const auto known = vorlix::audit::last_state(read.changes, box);
    if (!known) return py::none();
    const auto& last = known->change.last();
    py::dict state;
    state["box"] = box;
    state["time"] = last.text_of("time");
    state["program"] = last.text_of("program");
    state["user"] = last.text_of("user");
    state["tube"] = last.find("tube") && last.find("tube")->string() ? py::object(py::str(last.text_of("tube")))
                                                                     : py::object(py::none());
    state["action"] = last.text_of("action");
    state["outcome"] = known->change.outcome ? py::object(py::str(last.text_of("outcome"))) : py::object(py::none());
    py::list pins;
    for (const auto& pin : known->state.pins) pins.append(pin);
    state["pins"] = pins;
    state["outputs"] = known->state.outputs;
    state["grid_short"] = known->state.grid_short;
    state["log"] = file_system_text(vorlix::utf8_from_path(file));
    return state;
}

void register_audit(py::module_& module) {
    module.def("_history_lines", &history_lines, py::arg("n"), py::arg("box"),
               "The lines of the audit log's last n changes (of one box, or of all for None), as dicts; see "
               "history().");
    module.def("last_state", &last_state, py::arg("box"),
               "The last state the audit log knows of the box with this serial number: a dict with box, time "
               "(UTC), program, user, tube, action, outcome (None for a change that never recorded its end), pins "
               "(twelve source names, \"unknown\" where a command went unanswered), outputs and grid_short (\"on\", "
               "\"off\" or \"unknown\") and log (the file read); None when the log knows nothing of the box. This "
               "is what the box last acknowledged as this log holds it, not a reading of the box.");
}

}  // namespace vorlix_python
