#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {
namespace {

path_variable environment(std::map<std::string, std::string> values) {
    return [values](std::string_view name) -> std::optional<std::filesystem::path> {
        auto found = values.find(std::string(name));
        if (found == values.end()) return std::nullopt;
        return std::filesystem::path(found->second);
    };
}

// A path from the root is absolute only where there are no drives.
#ifndef _WIN32
TEST(LogLocation, PosixRules) {
    const struct {
        std::map<std::string, std::string> variables;
        bool shared_folder;
        std::optional<std::filesystem::path> log;
    } cases[] = {
        {{{"VORLIX_AUDIT", "/tmp/t.jsonl"}, {"HOME", "/home/a"}}, true, "/tmp/t.jsonl"},
        {{{"XDG_STATE_HOME", "/s"}, {"HOME", "/home/a"}}, true, "/var/log/vorlix/audit.jsonl"},
        {{{"XDG_STATE_HOME", "/s"}, {"HOME", "/home/a"}}, false, "/s/vorlix/audit.jsonl"},
        {{{"XDG_STATE_HOME", "relative"}, {"HOME", "/home/a"}}, false, "/home/a/.local/state/vorlix/audit.jsonl"},
        {{}, false, std::nullopt},
    };
    for (const auto& example : cases)
        EXPECT_EQ(posix_log_path(environment(example.variables), example.shared_folder), example.log);
}
#endif

TEST(LogLocation, WindowsRules) {
    EXPECT_EQ(windows_log_path(environment({{"LOCALAPPDATA", "C:/Users/a/AppData/Local"}})),
              std::filesystem::path("C:/Users/a/AppData/Local") / "vorlix" / "audit.jsonl");
    EXPECT_EQ(windows_log_path(environment({{"LOCALAPPDATA", "C:/L"}, {"VORLIX_AUDIT", "D:/t.jsonl"}})),
              std::filesystem::path("D:/t.jsonl"));
    EXPECT_EQ(windows_log_path(environment({{"APPDATA", "C:/R"}})), std::nullopt);
}

}  // namespace
}  // namespace vorlix::audit
