#pragma once

#include <string>
#include <vector>

namespace vorlix {

// The command line read in order, as users of this kind of tool type it,
// before the parser sees it: -v and -h act where they stand, an option's
// value can follow its name after "=", the last of a repeated -p or -s
// counts, and --list stands alone.
struct scanned_arguments {
    enum class action { parse, version, help, usage_error };
    action next = action::parse;
    std::string error;              // for usage_error: what is wrong
    std::vector<std::string> args;  // for parse: the arguments after the program's name
};

scanned_arguments scan_arguments(int argc, const char* const argv[]);

}  // namespace vorlix
