// Writers in processes of their own, as programs started at once are.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {
namespace {

TEST(ParallelAppend, TwentyWritersLeaveWholeLinesAndOneChain) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    constexpr int writers = 20;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int writer = 0; writer < writers; ++writer) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(start[1]);
            char go;
            // All start when the pipe closes.
            (void)::read(start[0], &go, 1);
            bool failed = false;
            audit_log log(file, [&](const std::string&) { failed = true; });
            const auto id = std::to_string(writer);
            // A long line, so that a line written in pieces would show.
            log.append({{"kind", "intent"}, {"id", id}, {"action", std::string(3000, 'i')}});
            log.append({{"kind", "outcome"}, {"id", id}, {"action", std::string(3000, 'o')}});
            ::_exit(failed ? 1 : 0);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const auto child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const auto lines = lines_of(file);
    ASSERT_EQ(lines.size(), 2u * writers);
    std::set<std::string> ids_seen;
    for (const auto& line : lines) {
        const auto value = parse_json(line);
        ids_seen.insert(value.text_of("kind") + value.text_of("id"));
    }
    EXPECT_EQ(ids_seen.size(), 2u * writers);
    const auto check = check_log(file);
    EXPECT_FALSE(check.first_break) << *check.first_break;
}

TEST(ParallelAppend, ALockHeldElsewhereIsWaitedForAtMostASecond) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    const int holder = ::open(lock_path_of(file).c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    std::vector<std::string> warnings;
    audit_log log(file, [&](const std::string& warning) { warnings.push_back(warning); });
    const auto started = std::chrono::steady_clock::now();
    log.append({{"kind", "intent"}});
    const auto waited = std::chrono::steady_clock::now() - started;
    ::close(holder);

    EXPECT_GE(waited, audit_log::lock_wait);
    EXPECT_LT(waited, audit_log::lock_wait * 3);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("lock"), std::string::npos) << warnings[0];
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vorlix::audit
