// The window's changes of the box in the audit log: each apply, All off,
// and a log that cannot be written, said once on the status line.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "vorlix/audit/json.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix/errors.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

namespace fs = std::filesystem;

class audit_test : public window_test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("vorlix-gui-audit-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        log_ = folder_ / "audit.jsonl";
        ::setenv("VORLIX_AUDIT", log_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VORLIX_AUDIT");
        fs::remove_all(folder_);
    }

    std::vector<vorlix::audit::recorded_change> changes() const {
        return vorlix::audit::read_changes(vorlix::audit::read_lines(log_)).changes;
    }

    fs::path folder_;
    fs::path log_;
};

TEST_F(audit_test, each_apply_and_all_off_is_a_change_with_what_the_box_acknowledged) {
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    const auto at_start = changes().size();
    invoke(radio(3, 2));  // pin 3 on HV1
    invoke(all_off_button());

    const auto recorded = changes();
    ASSERT_EQ(recorded.size(), at_start + 2);
    const auto& apply = recorded[at_start];
    const auto& all_off = recorded[at_start + 1];
    ASSERT_TRUE(apply.intent && apply.outcome && all_off.outcome);
    EXPECT_EQ(apply.intent->text_of("program"), "vorlix_gui");
    EXPECT_EQ(apply.intent->text_of("action"), "window apply");
    EXPECT_EQ(apply.intent->text_of("port"), "/dev/ttyUSB7");
    EXPECT_EQ(apply.outcome->text_of("outcome"), "ok");
    EXPECT_EQ(apply.outcome->find("state")->find("pins")->array()->at(2), vorlix::audit::json_value("HV1"));
    EXPECT_EQ(all_off.outcome->text_of("action"), "all off");
    EXPECT_EQ(all_off.outcome->find("state")->text_of("outputs"), "off");
    EXPECT_EQ(all_off.outcome->find("state")->find("pins")->array()->at(2), vorlix::audit::json_value("NULL"));
    EXPECT_FALSE(vorlix::audit::check_log(log_).first_break);
}

TEST_F(audit_test, a_command_the_box_refuses_makes_a_failed_change) {
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    box->responder = [](std::string_view command) -> std::string {
        if (command == "sx! 3 HV1") return "ERR unknown\r\n";
        return identifying_reply(command);
    };
    EXPECT_THROW(invoke(radio(3, 2)), vorlix::refused_command_error);
    const auto recorded = changes();
    ASSERT_FALSE(recorded.empty());
    ASSERT_TRUE(recorded.back().outcome);
    EXPECT_EQ(recorded.back().outcome->text_of("outcome"), "failed: \"sx! 3 HV1\" was not acknowledged");
    EXPECT_EQ(recorded.back().outcome->find("state")->find("pins")->array()->at(2),
              vorlix::audit::json_value("unknown"));
}

TEST_F(audit_test, an_unwritable_log_is_said_once_on_the_status_line) {
    fs::create_directory(log_);  // a directory in the file's place
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    invoke(radio(3, 2));
    EXPECT_NE(status_text().find("the change was not recorded in the audit log"), std::string::npos) << status_text();
    invoke(radio(4, 2));
    EXPECT_EQ(status_text().find("audit log"), std::string::npos) << status_text();
    // The box got the whole apply both times.
    EXPECT_EQ(switch_commands().size(), 2 * apply_commands_all_nc().size());
}

// A change of the box 512 in the log whose outcome left the outputs so.
std::string logged_change(const char* tube, const char* outputs) {
    const std::string tube_field = tube ? "\"" + std::string(tube) + "\"" : "null";
    return std::string(R"({"kind":"outcome","id":"h-1-1","time":"2027-01-03T14:02:11.532Z","program":"vorlix",)") +
           R"("version":"0.2","user":"anna","host":"h","pid":1,"client":null,"box":"512","firmware":"1.7",)" +
           R"("port":"/dev/ttyACM0","tube":)" + tube_field +
           R"(,"action":"apply","sent":["sx! oe"],"outcome":"ok","state":{"pins":["NULL","NULL","NULL","NULL",)" +
           R"("NULL","NULL","NULL","NULL","NULL","NULL","NULL","NULL"],"outputs":")" + outputs +
           R"(","grid_short":"on"},"prev":""})" + "\n";
}

struct start_case {
    std::vector<std::string> log;
    const char* status;  // what the status line starts with after the start; empty: no notice
};

class start_notice : public audit_test, public ::testing::WithParamInterface<start_case> {};

TEST_P(start_notice, tells_of_outputs_the_log_last_saw_on) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    std::ofstream lines(log_);
    for (const auto& line : GetParam().log) lines << line;
    lines.close();
    ports = {attached_box};
    start();
    const std::string expected = GetParam().status;
    if (expected.empty())
        EXPECT_EQ(status_text().find("Before this start"), std::string::npos) << status_text();
    else
        EXPECT_EQ(status_text(), expected);
    EXPECT_EQ(changes().back().intent->text_of("program"), "vorlix_gui");
    ::unsetenv("TZ");
    ::tzset();
}

INSTANTIATE_TEST_SUITE_P(
    logs, start_notice,
    ::testing::Values(start_case{{logged_change("EL34", "on")},
                                 "Before this start: outputs ON, EL34, 14:02 by vorlix; the start turned them off."},
                      start_case{{logged_change(nullptr, "on")},
                                 "Before this start: outputs ON, 14:02 by vorlix; the start turned them off."},
                      // Only the last change counts.
                      start_case{{logged_change("EL34", "on"), logged_change("EL34", "off")}, ""},
                      // Another box's outputs are not this one's.
                      start_case{{[] {
                                     auto line = logged_change("EL34", "on");
                                     return line.replace(line.find("\"box\":\"512\""), 11, "\"box\":\"513\"");
                                 }()},
                                 ""}));

}  // namespace
}  // namespace vorlix_gui::testing
