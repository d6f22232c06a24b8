#include "vorlix/audit/audit_log.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/sha256.hpp"

namespace vorlix::audit {
namespace {

json_object numbered_line(int number) { return {{"kind", "intent"}, {"id", "h-1-" + std::to_string(number)}}; }

std::string prev_of(const std::string& line) { return parse_json(line).text_of("prev"); }

TEST(AuditLog, ChainsEachLineToTheOneBefore) {
    temporary_folder folder;
    const auto file = folder.path() / "new" / "audit.jsonl";
    std::vector<std::string> warnings;
    audit_log log(file, [&](const std::string& warning) { warnings.push_back(warning); });
    for (int number = 1; number <= 3; ++number) log.append(numbered_line(number));

    const auto lines = lines_of(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "{\"kind\":\"intent\",\"id\":\"h-1-1\",\"prev\":\"\"}");
    EXPECT_EQ(prev_of(lines[1]), sha256_hex(lines[0]));
    EXPECT_EQ(prev_of(lines[2]), sha256_hex(lines[1]));
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(check_log(file).first_break);
}

TEST(AuditLog, RotatesAndGoesOnWithTheChain) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    // Each line is about 60 bytes: the file turns over every few lines.
    audit_log log(
        file, [](const std::string& warning) { FAIL() << warning; }, 200);
    for (int number = 1; number <= 9; ++number) log.append(numbered_line(number));

    const auto older = lines_of(rotated_path_of(file));
    const auto newer = lines_of(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(prev_of(newer.front()), sha256_hex(older.back()));
    EXPECT_EQ(parse_json(newer.back()).text_of("id"), "h-1-9");
    const auto check = check_log(file);
    EXPECT_EQ(check.lines, older.size() + newer.size());
    EXPECT_FALSE(check.first_break) << *check.first_break;
}

TEST(AuditLog, ContinuesFromTheOlderGenerationWhenTheLogIsGone) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    audit_log log(file, [](const std::string& warning) { FAIL() << warning; });
    log.append(numbered_line(1));
    std::filesystem::rename(file, rotated_path_of(file));
    log.append(numbered_line(2));
    EXPECT_EQ(prev_of(lines_of(file).front()), sha256_hex(lines_of(rotated_path_of(file)).back()));
}

TEST(AuditLog, KeepsALineCutByACrashApart) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    audit_log log(file, [](const std::string& warning) { FAIL() << warning; });
    log.append(numbered_line(1));
    {
        std::ofstream cut(file, std::ios::binary | std::ios::app);
        cut << "{\"kind\":\"int";
    }
    log.append(numbered_line(2));
    const auto lines = lines_of(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "{\"kind\":\"int");
    EXPECT_EQ(prev_of(lines[2]), sha256_hex(lines[1]));
    EXPECT_TRUE(check_log(file).first_break);
}

TEST(AuditLog, AnUnwritableLogWarnsOnceAndThrowsNothing) {
    temporary_folder folder;
    const auto directory_in_its_place = folder.path() / "audit.jsonl";
    std::filesystem::create_directory(directory_in_its_place);
    const auto file_in_place_of_its_folder = folder.path() / "state";
    std::ofstream(file_in_place_of_its_folder) << "not a folder\n";
    const std::optional<std::filesystem::path> places[] = {directory_in_its_place, std::nullopt,
                                                           file_in_place_of_its_folder / "vorlix" / "audit.jsonl"};
    for (const auto& place : places) {
        std::vector<std::string> warnings;
        audit_log log(place, [&](const std::string& warning) { warnings.push_back(warning); });
        EXPECT_NO_THROW(log.append(numbered_line(1)));
        EXPECT_NO_THROW(log.append(numbered_line(2)));
        ASSERT_EQ(warnings.size(), 1u) << (place ? place->string() : "no place");
        EXPECT_TRUE(warnings[0].starts_with("the change was not recorded in the audit log: ")) << warnings[0];
    }
}

TEST(AuditLog, AReadOnlyFolderWarns) {
    temporary_folder folder;
    std::filesystem::permissions(folder.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (std::ofstream(folder.path() / "probe")) GTEST_SKIP() << "this user writes into read-only folders";
    std::vector<std::string> warnings;
    audit_log log(folder.path() / "audit.jsonl", [&](const std::string& warning) { warnings.push_back(warning); });
    log.append(numbered_line(1));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("audit.jsonl"), std::string::npos) << warnings[0];
}

TEST(AuditLog, AWarningThatThrowsStaysInside) {
    audit_log log(std::nullopt, [](const std::string&) { throw std::runtime_error("console gone"); });
    EXPECT_NO_THROW(log.append(numbered_line(1)));
}

}  // namespace
}  // namespace vorlix::audit
