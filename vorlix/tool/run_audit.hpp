#pragma once

#include <exception>
#include <optional>
#include <ostream>
#include <string>

#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/audit_recorder.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

// A run's changes of the box in the audit log: an intent before the first
// command of each, the commands the link sends, an outcome after the last.
// The run never waits on the log: one that cannot be written gives one
// warning on err and the run goes on.
class run_audit {
public:
    run_audit(vorlix_comm& link, const std::string& program, const std::string& port, std::optional<std::string> tube,
              std::ostream& err);
    ~run_audit();
    run_audit(const run_audit&) = delete;
    run_audit& operator=(const run_audit&) = delete;

    // A change starts; a change still open is left as it is.
    void begin(const std::string& action);
    // The open change, if any, ends.
    void end(const std::string& outcome);
    bool open() const { return open_; }

private:
    vorlix_comm& link_;
    audit::audit_log log_;
    audit::audit_recorder recorder_;
    audit::change_info change_;
    bool open_ = false;
};

// "failed: REASON" for the error in flight, "interrupted: SIGNAL" once a
// stop was asked for.
std::string failure_outcome(const std::exception_ptr& failure, int stop_signal);

}  // namespace vorlix
