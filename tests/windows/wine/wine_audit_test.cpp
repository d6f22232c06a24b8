// Without VORLIX_AUDIT the Windows program keeps its audit log in the
// user's local application data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "tool_under_test.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::e2e {
namespace {

const std::string harness = VORLIX_WINE_HARNESS;

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return text;
}

// A folder of the prefix as Windows names it, and as this machine does.
std::filesystem::path unix_path_of_windows_variable(const std::string& variable) {
    const auto windows = run_program(harness, {"run", "cmd", "/c", "echo %" + variable + "%"});
    EXPECT_EQ(windows.exit_status, 0) << windows.err;
    const auto unix_path = run_program(harness, {"run", "winepath", "-u", trimmed(windows.out)});
    EXPECT_EQ(unix_path.exit_status, 0) << unix_path.err;
    return trimmed(unix_path.out);
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(windows_audit, the_log_is_in_local_app_data_without_vorlix_audit) {
    ::unsetenv("VORLIX_AUDIT");
    const auto log = unix_path_of_windows_variable("LOCALAPPDATA") / "vorlix" / "audit.jsonl";
    ASSERT_FALSE(log.parent_path().parent_path().empty());
    // Other tests' runs may write the same log meanwhile: this run's lines
    // are the ones naming its port, which no other test holds now.
    const auto before = contents(log).size();

    sim::box_simulator box;
    tool_port port(box.port_name());
    const auto run = run_tool({"-p", port.name(), "--off"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;

    const auto now = contents(log);
    std::vector<std::string> lines;
    std::istringstream added(now.size() >= before ? now.substr(before) : now);  // rotated meanwhile: all of it
    for (std::string line; std::getline(added, line);)
        if (line.find("\"port\":\"" + port.name() + "\"") != std::string::npos) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u) << now;
    EXPECT_EQ(lines[0].rfind("{\"kind\":\"intent\",", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"kind\":\"outcome\",", 0), 0u) << lines[1];
    for (const auto& line : lines) {
        EXPECT_NE(line.find("\"program\":\"vorlix.exe\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"action\":\"off\""), std::string::npos) << line;
    }
    EXPECT_NE(lines[1].find("\"outcome\":\"ok\""), std::string::npos) << lines[1];
    EXPECT_TRUE(std::filesystem::exists(log.string() + ".lock"));

    // The Windows program reads back what it wrote there.
    const auto check = run_tool({"--verify-history"});
    EXPECT_EQ(check.exit_status, 0) << check.out << check.err;
    const auto history = run_tool({"--history"});
    EXPECT_EQ(history.exit_status, 0) << history.err;
    EXPECT_NE(history.out.find("vorlix"), std::string::npos) << history.out;
    EXPECT_NE(history.out.find("off"), std::string::npos) << history.out;
}

}  // namespace
}  // namespace vorlix::e2e
