#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_port.hpp"
#include "vorlix/installed_tubes.hpp"
#include "vorlix/tool.hpp"

namespace vorlix::testing {

// The tool on a fake box, with these folders as its tube library; its exit
// status, 0 where it returns none.
inline int run_tool_with_library(std::vector<std::string> args, const std::shared_ptr<fake_box>& box, std::ostream& out,
                                 std::ostream& err, const tube_folders& folders) {
    args.insert(args.begin(), "vorlix");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return run_vorlix(
               static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err,
               [] { return std::vector<port_info>{}; }, [folders] { return folders; })
        .value_or(0);
}

}  // namespace vorlix::testing
