// The options that read the audit log refuse what does not go with them
// before anything is read or sent.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fake_port.hpp"
#include "vorlix/tool.hpp"

namespace vorlix::testing {
namespace {

struct refused_case {
    std::vector<std::string> args;
    const char* message;  // in the parser's error line
};

TEST(ToolHistoryArguments, RefusesWhatDoesNotGoWithThem) {
    const refused_case cases[] = {
        {{"--json"}, "--json: needs --history"},
        {{"--history=0"}, "N must be a whole number of at least 1: 0"},
        {{"--history=2x"}, "N must be a whole number of at least 1: 2x"},
        {{"--status"}, "--status: needs one of -p PORT and -s SN"},
        {{"--status", "-p", "/dev/ttyACM0", "-s", "B-17"}, "excludes"},
        {{"--history", "--verify-history"}, "goes with no other of --history, --status and --verify-history"},
        {{"--history", "-p", "/dev/ttyACM0"}, "--history: takes no --port"},
        {{"--verify-history", "-s", "B-17"}, "--verify-history: takes no --serial"},
        {{"--status", "-s", "B-17", "--off"}, "--status: takes no --off"},
        {{"--history", "tube.cfg"}, "--history: takes no setup file or pins"},
    };
    for (const auto& example : cases) {
        auto box = std::make_shared<fake_box>();
        std::vector<std::string> args = {"vorlix"};
        args.insert(args.end(), example.args.begin(), example.args.end());
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        const auto status = run_vorlix(static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err,
                                       [] { return std::vector<port_info>{}; });
        EXPECT_EQ(status, 2) << args[1];
        EXPECT_NE(err.str().find(example.message), std::string::npos) << args[1] << ": " << err.str();
        EXPECT_TRUE(box->opened_names.empty()) << args[1];
    }
}

}  // namespace
}  // namespace vorlix::testing
