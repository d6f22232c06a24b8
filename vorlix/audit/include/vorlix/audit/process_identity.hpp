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

}  // namespace vorlix::audit
