#include "vorlix/daemon_record.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace vorlix {
namespace {

namespace fs = std::filesystem;

TEST(DaemonRecord, ReadsBackWhatItWrites) {
    const daemon_record written{42, "/dev/ttyACM0", {"127.0.0.1:5025", "[::1]:5025"}};
    const auto read = parse_record(record_text(written));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pid, 42);
    EXPECT_EQ(read->port, "/dev/ttyACM0");
    EXPECT_EQ(read->listen, written.listen);
}

TEST(DaemonRecord, TextsThatAreNoRecord) {
    for (const char* text :
         {"", "pid 42\nport /dev/ttyACM0\n", "port /dev/ttyACM0\nlisten 127.0.0.1:5025\n",
          "pid 0\nport /dev/ttyACM0\nlisten 127.0.0.1:5025\n", "pid 4x\nport /dev/ttyACM0\nlisten 127.0.0.1:5025\n",
          "pid 42\nport /dev/ttyACM0\nlisten\n", "pid 42\nport\nlisten 127.0.0.1:5025\n"})
        EXPECT_FALSE(parse_record(text)) << text;
}

TEST(DaemonRecord, TheRefusalNamesTheDaemonAndWhereToGo) {
    const port_held_by_daemon refusal("/dev/ttyACM0", {42, "/dev/ttyACM0", {"127.0.0.1:5025"}},
                                      std::make_error_code(std::errc::device_or_resource_busy));
    EXPECT_STREQ(refusal.what(), "/dev/ttyACM0 is held by vorlixd (pid 42); send SCPI to it on 127.0.0.1:5025");
    EXPECT_EQ(refusal.code(), std::errc::device_or_resource_busy);
}

class DaemonHolding : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("vorlix-record-test-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        port_ = folder_ / "ttyACM0";
        std::ofstream(port_) << "";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void leave(const std::string& name, const daemon_record& record) {
        std::ofstream(folder_ / name) << record_text(record);
    }
    std::optional<daemon_record> holder(const fs::path& port) { return daemon_holding(port.string(), {folder_}); }

    static long ended_process() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    fs::path folder_;
    fs::path port_;
};

TEST_F(DaemonHolding, ARunningDaemonsRecordNamesIt) {
    leave("vorlixd-1", {this_process_id(), port_.string(), {"127.0.0.1:5025"}});
    const auto found = holder(port_);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pid, this_process_id());
}

TEST_F(DaemonHolding, ThePortByAnotherNameIsTheSamePort) {
    fs::create_symlink(port_, folder_ / "vorlix-AB_12_3");
    leave("vorlixd-1", {this_process_id(), port_.string(), {"127.0.0.1:5025"}});
    EXPECT_TRUE(holder(folder_ / "vorlix-AB_12_3"));
}

TEST_F(DaemonHolding, RecordsThatNameNobodyHere) {
    std::ofstream(folder_ / "ttyACM1") << "";
    leave("vorlixd-1", {this_process_id(), (folder_ / "ttyACM1").string(), {"127.0.0.1:5025"}});
    leave("vorlixd-2", {ended_process(), port_.string(), {"127.0.0.1:5026"}});
    leave("other-3", {this_process_id(), port_.string(), {"127.0.0.1:5027"}});
    std::ofstream(folder_ / "vorlixd-4") << "garbage\n";
    EXPECT_FALSE(holder(port_));
    EXPECT_FALSE(daemon_holding(port_.string(), {folder_ / "missing"}));
}

class RecordFolder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"RUNTIME_DIRECTORY", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        folder_ = fs::temp_directory_path() / ("vorlix-folder-test-" + std::to_string(::getpid()));
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        fs::remove_all(folder_);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
    fs::path folder_;
};

TEST_F(RecordFolder, AServicesRuntimeFolderComesFirst) {
    ::setenv("RUNTIME_DIRECTORY", (folder_.string() + ":/elsewhere").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(daemon_record_folder(), folder_);
}

TEST_F(RecordFolder, AUsersDaemonWritesWhereTheUsersProgramsLook) {
    if (fs::exists("/run/vorlixd")) GTEST_SKIP() << "this machine runs the service";
    ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
    const auto written = daemon_record_folder();
    ASSERT_TRUE(written);
    EXPECT_TRUE(fs::is_directory(*written));
    EXPECT_EQ(daemon_record_folders().front(), *written);
}

}  // namespace
}  // namespace vorlix
