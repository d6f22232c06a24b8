#pragma once

// A front end's changes of the box on one link in the audit log: an intent
// before the first command of each, the commands the link sends, an
// outcome after the last. The box never waits on the log: one that cannot
// be written gives one warning through warn, and the work goes on.

#include <exception>
#include <optional>
#include <string>

#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/audit_recorder.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix::audit {

// Which program writes, in which version.
struct front_end {
    std::string program;
    std::string version;
};

class link_audit {
public:
    link_audit(vorlix_comm& link, const front_end& writer, const std::string& port, std::optional<std::string> tube,
               audit_log::warning_sink warn);
    ~link_audit();
    link_audit(const link_audit&) = delete;
    link_audit& operator=(const link_audit&) = delete;

    // A change starts on the connected link; a change still open is left
    // as it is.
    void begin(const std::string& action);
    // The open change, if any, ends.
    void end(const std::string& outcome);
    bool open() const { return open_; }
    // The first command of the open change that the box did not answer.
    const std::optional<std::string>& unanswered() const { return unanswered_; }

    // What the box acknowledged by the end of the last change, and for the
    // next change on another link to the same box.
    const box_state& state() const { return recorder_.state(); }
    void carry_over(const std::string& box, const box_state& state) { recorder_.carry_over(box, state); }

private:
    vorlix_comm& link_;
    audit_log log_;
    audit_recorder recorder_;
    change_info change_;
    bool open_ = false;
    std::optional<std::string> unanswered_;
};

// "failed: REASON" for the error in flight, "interrupted: SIGNAL_NAME" for
// a stop by a signal (stop_signal_name not empty).
std::string failure_outcome(const std::exception_ptr& failure, const std::string& stop_signal_name = {});

}  // namespace vorlix::audit
