#include "vorlix/audit/log_check.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {
namespace {

std::vector<std::string> chain_of(const std::filesystem::path& file, int count) {
    audit_log log(file, [](const std::string& warning) { FAIL() << warning; });
    for (int number = 1; number <= count; ++number)
        log.append({{"kind", "intent"}, {"id", "h-1-" + std::to_string(number)}});
    return lines_of(file);
}

TEST(LogCheck, NamesTheFirstLineThatBreaksTheChain) {
    const struct {
        const char* what;
        std::function<void(std::vector<std::string>&)> tamper;
        const char* named;  // the line the report starts with, and what it says
        const char* says;
    } cases[] = {
        {"a changed field", [](auto& lines) { lines[2].replace(lines[2].find("h-1-3"), 5, "h-1-9"); },
         "line 4:", "was changed"},
        {"a line removed", [](auto& lines) { lines.erase(lines.begin() + 2); }, "line 3:", "removed"},
        {"two lines swapped", [](auto& lines) { std::swap(lines[1], lines[2]); }, "line 2:", "reordered"},
        {"the first line removed", [](auto& lines) { lines.erase(lines.begin()); }, "line 1:", "removed before"},
        {"a line no longer JSON", [](auto& lines) { lines[3].pop_back(); }, "line 4:", "not JSON"},
        {"a line without prev", [](auto& lines) { lines[1] = "{\"kind\":\"intent\"}"; }, "line 2:", "prev"},
    };
    for (const auto& example : cases) {
        temporary_folder folder;
        const auto file = folder.path() / "audit.jsonl";
        auto lines = chain_of(file, 5);
        example.tamper(lines);
        write_lines(file, lines);
        const auto check = check_log(file);
        ASSERT_TRUE(check.first_break) << example.what;
        EXPECT_NE(check.first_break->find((file.string() + " " + example.named)), std::string::npos)
            << example.what << ": " << *check.first_break;
        EXPECT_NE(check.first_break->find(example.says), std::string::npos)
            << example.what << ": " << *check.first_break;
    }
}

TEST(LogCheck, FindsABreakAcrossTheGenerations) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    chain_of(file, 3);
    std::filesystem::rename(file, rotated_path_of(file));
    chain_of(file, 2);
    EXPECT_FALSE(check_log(file).first_break);

    auto older = lines_of(rotated_path_of(file));
    older.pop_back();
    write_lines(rotated_path_of(file), older);
    const auto check = check_log(file);
    ASSERT_TRUE(check.first_break);
    EXPECT_NE(check.first_break->find(file.string() + " line 1:"), std::string::npos) << *check.first_break;
}

TEST(LogCheck, AnEmptyOrMissingLogIsWhole) {
    temporary_folder folder;
    const auto check = check_log(folder.path() / "audit.jsonl");
    EXPECT_EQ(check.lines, 0u);
    EXPECT_FALSE(check.first_break);
}

}  // namespace
}  // namespace vorlix::audit
