#include "vorlix/audit/process_identity.hpp"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace vorlix::audit {

process_identity this_process() {
    process_identity identity;
    if (const auto* account = ::getpwuid(::geteuid()); account && account->pw_name)
        identity.user = account->pw_name;
    else if (const char* user = std::getenv("USER"))
        identity.user = user;
    else
        identity.user = std::to_string(::geteuid());
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) identity.host = host;
    identity.pid = this_process_id();
    return identity;
}

long long this_process_id() { return ::getpid(); }

}  // namespace vorlix::audit
