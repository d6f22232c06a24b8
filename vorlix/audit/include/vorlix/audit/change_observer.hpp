#pragma once

// What a front end tells about one change of the box: who makes it before
// its first command, each command as it went out, and how it ended.

#include <string>

#include "vorlix/audit/change.hpp"

namespace vorlix::audit {

class change_observer {
public:
    virtual ~change_observer() = default;
    virtual void intent(const change_info& change) = 0;
    // answered: the box's reply ended at its marker without a refusal.
    virtual void sent(const std::string& command, bool answered) = 0;
    // "ok", "failed: REASON" or "interrupted: SIGNAL".
    virtual void outcome(const std::string& result) = 0;
};

}  // namespace vorlix::audit
