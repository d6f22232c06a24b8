#pragma once

// Python's calls that send, each one change in the audit log, and the log
// read back for history() and last_state().

#include <pybind11/pybind11.h>

#include <functional>
#include <optional>
#include <string>

#include "python_link.hpp"

namespace vorlix_python {

// Runs send as one change of the box on the link (connected): its intent
// first, the commands the link sends, its outcome after, also when send
// throws. A log that cannot be written issues one RuntimeWarning and the
// call goes on. Needs the interpreter held.
template <class Result>
Result record_change(python_link& link, const std::string& action, const std::optional<std::string>& tube,
                     const std::function<Result()>& send);

// The stored lines of the last n changes, of one box or all.
pybind11::list history_lines(int n, const std::optional<std::string>& box);
// The box's last known state as a dict; None when the log knows nothing of it.
pybind11::object last_state(const std::string& box);

void register_audit(pybind11::module_& module);

}  // namespace vorlix_python
