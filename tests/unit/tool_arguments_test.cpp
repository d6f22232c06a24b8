#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fake_port.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/tool.hpp"

namespace vorlix::testing {
namespace {

const std::vector<std::string> twelve_pins(12, "gnd");

std::vector<std::string> with_pins(std::vector<std::string> args) {
    args.emplace_back("tube.cfg");
    args.insert(args.end(), twelve_pins.begin(), twelve_pins.end());
    return args;
}

class tool_arguments : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream out;
    std::ostringstream err;
    std::vector<port_info> ports{{"/dev/ttyACM0", VORLIX_VID, VORLIX_PID, "B-17"}};
    int enumerations = 0;

    tool_arguments() { box->responder = healthy_reply; }

    std::optional<int> run(std::vector<std::string> args) {
        args.insert(args.begin(), "vorlix");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return run_vorlix(static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err, [this] {
            ++enumerations;
            return ports;
        });
    }
};

struct early_case {
    const char* what;
    std::vector<std::string> args;
    std::string printed;  // the start of standard output
};

class acts_where_it_stands : public tool_arguments, public ::testing::WithParamInterface<early_case> {};

TEST_P(acts_where_it_stands, and_ends_with_status_0_before_any_other_check) {
    EXPECT_EQ(run(GetParam().args), 0);
    EXPECT_EQ(out.str().substr(0, GetParam().printed.size()), GetParam().printed) << out.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(enumerations, 0);
}

// Before an option without its value, after a stray word, an unknown option
// or --list, and before a later usage error.
INSTANTIATE_TEST_SUITE_P(
    args, acts_where_it_stands,
    ::testing::Values(early_case{"version_before_a_bare_port", {"-v", "-p"}, "vorlix 0.2\n"},
                      early_case{"help_before_a_bare_port", {"-h", "-p"}, "ombrata vorlix switching box"},
                      early_case{"long_version_after_a_port", {"-p", "COM3", "--version"}, "vorlix 0.2\n"},
                      early_case{"version_after_a_stray_word", {"junk", "-v"}, "vorlix 0.2\n"},
                      early_case{"version_after_an_unknown_option", {"-x", "-v"}, "vorlix 0.2\n"},
                      early_case{"version_after_list", {"-l", "-v"}, "vorlix 0.2\n"},
                      early_case{"help_before_a_list_value", {"--help", "--list=1"}, "ombrata vorlix switching box"}),
    [](const auto& info) { return std::string(info.param.what); });

struct port_case {
    const char* what;
    std::vector<std::string> args;
    std::string port;
};

class port_forms : public tool_arguments, public ::testing::WithParamInterface<port_case> {};

TEST_P(port_forms, give_the_port_that_is_opened) {
    EXPECT_EQ(run(with_pins(GetParam().args)), std::nullopt) << err.str();
    EXPECT_EQ(box->opened_names, std::vector<std::string>{GetParam().port});
}

INSTANTIATE_TEST_SUITE_P(
    args, port_forms,
    ::testing::Values(port_case{"short_with_equals", {"-p=COM9"}, "COM9"},
                      port_case{"long_with_equals", {"--port=/dev/ttyACM3"}, "/dev/ttyACM3"},
                      port_case{"short_attached", {"-pCOM9"}, "COM9"},
                      port_case{"repeated_takes_the_last", {"-p", "COM1", "--port", "COM2", "-p=COM9"}, "COM9"},
                      port_case{"value_with_equals_sign", {"--port=/dev/a=b"}, "/dev/a=b"},
                      port_case{"explicit_value_like_an_option", {"--port=-odd"}, "-odd"},
                      port_case{"lone_dash", {"-p", "-"}, "-"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(tool_arguments, a_repeated_serial_takes_the_last) {
    EXPECT_EQ(run(with_pins({"-s", "NONE", "--serial=B-17"})), std::nullopt) << err.str();
    EXPECT_EQ(box->opened_names, std::vector<std::string>{"/dev/ttyACM0"});
}

struct usage_case {
    const char* what;
    std::vector<std::string> args;
    std::string error;
};

class refused : public tool_arguments, public ::testing::WithParamInterface<usage_case> {};

TEST_P(refused, is_a_usage_error_that_opens_and_lists_nothing) {
    EXPECT_EQ(run(GetParam().args), 2);
    EXPECT_EQ(err.str().rfind("usage: vorlix ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("vorlix: error: " + GetParam().error), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(enumerations, 0);
}

INSTANTIATE_TEST_SUITE_P(
    args, refused,
    ::testing::Values(
        usage_case{"port_value_is_the_end_of_options", with_pins({"-p", "--"}),
                   "argument -p/--port: expected one argument"},
        usage_case{"port_value_is_an_option", with_pins({"-p", "-x"}), "argument -p/--port: expected one argument"},
        usage_case{"port_value_is_version", {"-p", "-v"}, "argument -p/--port: expected one argument"},
        usage_case{"long_port_at_the_end", {"--port"}, "argument -p/--port: expected one argument"},
        usage_case{"serial_value_is_an_option", with_pins({"-s", "--list"}),
                   "argument -s/--serial: expected one argument"},
        usage_case{"list_with_port_and_pins", with_pins({"-l", "-p", "/dev/ttyACM0"}),
                   "argument -l/--list: not allowed with other arguments"},
        usage_case{"list_with_a_stray_word", {"-l", "junk"}, "argument -l/--list: not allowed with other arguments"},
        usage_case{
            "list_before_a_serial", {"-l", "-s", "B-17"}, "argument -l/--list: not allowed with other arguments"},
        usage_case{
            "list_with_end_of_options", {"--list", "--"}, "argument -l/--list: not allowed with other arguments"},
        usage_case{"list_with_a_value", {"--list=1"}, "argument -l/--list: takes no value: --list=1"},
        usage_case{"short_list_with_a_value", {"-l=yes"}, "argument -l/--list: takes no value: -l=yes"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(tool_arguments, words_after_end_of_options_are_positionals) {
    EXPECT_EQ(run({"-p", "COM3", "--", "-v", "gnd", "gnd", "gnd", "gnd", "gnd", "gnd", "gnd", "gnd", "gnd", "gnd",
                   "gnd", "gnd"}),
              std::nullopt)
        << err.str();
    EXPECT_EQ(box->opened_names, std::vector<std::string>{"COM3"});
}

}  // namespace
}  // namespace vorlix::testing
