#pragma once

// Writes a change to the log: its intent line at once, its outcome line
// with the commands sent and the state the box acknowledged, which carries
// over to the next change of the same box. Nothing it does throws; a log
// that cannot be written warns through the log.

#include <string>
#include <vector>

#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/change_observer.hpp"

namespace vorlix::audit {

class audit_recorder : public change_observer {
public:
    explicit audit_recorder(audit_log& log) : log_(log) {}

    void intent(const change_info& change) override;
    void sent(const std::string& command, bool answered) override;
    void outcome(const std::string& result) override;

    // What the box has acknowledged so far in this change.
    const box_state& state() const { return state_; }
    // What an earlier recorder saw the box acknowledge, for the next change
    // of the same box.
    void carry_over(const std::string& box, const box_state& state);

private:
    audit_log& log_;
    bool started_ = false;
    bool open_ = false;
    std::string id_;
    change_info change_;
    std::vector<std::string> sent_;
    box_state state_;
};

// What an answered (or unanswered) command leaves of the state.
void apply_command(box_state& state, const std::string& command, bool answered);

// "HOST-PID-N", N counting this process's changes from 1.
std::string next_change_id(const std::string& host, long long pid);

}  // namespace vorlix::audit
