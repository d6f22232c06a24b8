#pragma once

#include <string>

namespace vorlix::audit {

// Who runs this process, on which machine: the fields every line repeats.
struct process_identity {
    std::string user;
    std::string host;
    long long pid;
};

process_identity this_process();
// Only the process id: it changes in a forked child, the rest does not.
long long this_process_id();

}  // namespace vorlix::audit
