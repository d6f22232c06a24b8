// The vorlix program and its audit log, run as a child process against the
// box simulator: the lines its runs write, what --history, --status and
// --verify-history read from them, and a log that cannot be written.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <random>
#include <set>

#include "child_process.hpp"
#include "vorlix/audit/json.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using sim::box_options;
using sim::box_simulator;
using testing::run_program;

namespace fs = std::filesystem;

const std::string tool = VORLIX_TOOL_PATH;

const std::vector<std::string> twelve_pins = {"x",    "HV1",  "HV2",  "GND",  "null", "null", "null",
                                              "null", "null", "null", "null", "null", "NEGV"};

std::vector<std::string> pins_run(const std::string& port) {
    std::vector<std::string> arguments = {"-p", port};
    arguments.insert(arguments.end(), twelve_pins.begin(), twelve_pins.end());
    return arguments;
}

// A log of its own for each test, named to the child runs through
// VORLIX_AUDIT.
class audit_log_run : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("vorlix-audit-run-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder_);
        log_ = folder_ / "audit.jsonl";
        ::setenv("VORLIX_AUDIT", log_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VORLIX_AUDIT");
        fs::remove_all(folder_);
    }

    std::vector<audit::json_value> lines() const {
        std::vector<audit::json_value> values;
        for (const auto& line : audit::read_lines(log_)) values.push_back(audit::parse_json(line.text));
        return values;
    }

    fs::path folder_;
    fs::path log_;
};

std::vector<std::string> texts_of(const audit::json_value& array) {
    std::vector<std::string> texts;
    for (const auto& item : *array.array()) texts.push_back(*item.string());
    return texts;
}

TEST_F(audit_log_run, EachRunWritesIntentAndOutcomeWithTheCommandsTheBoxGot) {
    box_options options;
    options.serial_number = "SNA1";
    box_simulator box(options);
    ASSERT_EQ(run_program(tool, pins_run(box.port_name())).exit_status, 0);
    ASSERT_EQ(run_program(tool, {"-p", box.port_name(), "--off"}).exit_status, 0);
    ASSERT_EQ(run_program(tool, {"-p", box.port_name(), "--tube", "EL34", "--warm-up", "0.05"}).exit_status, 0);

    const auto values = lines();
    ASSERT_EQ(values.size(), 8u);
    const char* actions[] = {"apply", "off", "warm-up heaters", "warm-up wiring"};
    std::vector<std::string> all_sent;
    for (std::size_t change = 0; change < 4; ++change) {
        const auto& intent = values[2 * change];
        const auto& outcome = values[2 * change + 1];
        EXPECT_EQ(intent.text_of("kind"), "intent");
        EXPECT_EQ(outcome.text_of("kind"), "outcome");
        EXPECT_EQ(intent.text_of("id"), outcome.text_of("id"));
        EXPECT_EQ(intent.text_of("action"), actions[change]);
        EXPECT_EQ(intent.text_of("box"), "SNA1");
        EXPECT_EQ(intent.text_of("program"), "vorlix");
        EXPECT_EQ(outcome.text_of("outcome"), "ok");
        for (const auto& command : texts_of(*outcome.find("sent"))) all_sent.push_back(command);
    }
    EXPECT_TRUE(values[0].find("tube")->is_null());
    EXPECT_EQ(values[4].text_of("tube"), "EL34");
    // Every command the box received, but the identifications, in order.
    auto received = box.commands();
    std::erase(received, "id!");
    EXPECT_EQ(all_sent, received);
    const auto& state = *values[1].find("state");
    EXPECT_EQ(texts_of(*state.find("pins")),
              (std::vector<std::string>{"HV1", "HV2", "GND", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "NULL",
                                        "NULL", "NEGV"}));
    EXPECT_EQ(state.text_of("outputs"), "on");
    EXPECT_EQ(state.text_of("grid_short"), "on");
    EXPECT_EQ(values[3].find("state")->text_of("outputs"), "off");
    // The wiring stage goes on from what the heater stage left.
    EXPECT_EQ(values[7].find("state")->text_of("grid_short"), "on");
    EXPECT_FALSE(audit::check_log(log_).first_break);
}

TEST_F(audit_log_run, AFailedRunRecordsWhatTheBoxLeftOpen) {
    box_options options;
    options.serial_number = "SNF";
    options.silent_after = 5;  // od, reset, gs and pin 1 answered; pin 2 not
    box_simulator box(options);
    const auto run = run_program(tool, pins_run(box.port_name()));
    EXPECT_EQ(run.exit_status, 1);

    const auto values = lines();
    ASSERT_EQ(values.size(), 2u);
    EXPECT_TRUE(values[1].text_of("outcome").starts_with("failed: ")) << values[1].text_of("outcome");
    const auto pins = texts_of(*values[1].find("state")->find("pins"));
    EXPECT_EQ(pins[0], "HV1");
    EXPECT_EQ(pins[1], "unknown");

    const auto status = run_program(tool, {"--status", "-s", "SNF"});
    EXPECT_EQ(status.exit_status, 0) << status.err;
    EXPECT_NE(status.out.find("  pin 2: unknown\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("failed: "), std::string::npos) << status.out;
}

TEST_F(audit_log_run, HistoryShowsTheLastChangesOfTheBoxAsked) {
    std::vector<std::unique_ptr<box_simulator>> boxes;
    for (const char* serial : {"SNH1", "SNH2"}) {
        box_options options;
        options.serial_number = serial;
        boxes.push_back(std::make_unique<box_simulator>(options));
    }
    for (int round = 0; round < 2; ++round)
        for (const auto& box : boxes) ASSERT_EQ(run_program(tool, {"-p", box->port_name(), "--off"}).exit_status, 0);
    ASSERT_EQ(run_program(tool, pins_run(boxes[0]->port_name())).exit_status, 0);

    const auto all = run_program(tool, {"--history"});
    EXPECT_EQ(all.exit_status, 0) << all.err;
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 5);
    const auto last_two = run_program(tool, {"--history=2", "-s", "SNH1"});
    ASSERT_EQ(std::count(last_two.out.begin(), last_two.out.end(), '\n'), 2) << last_two.out;
    EXPECT_NE(last_two.out.find("  vorlix  "), std::string::npos) << last_two.out;
    EXPECT_NE(last_two.out.find("  SNH1  -  off  ok  outputs off\n"), std::string::npos) << last_two.out;
    EXPECT_TRUE(last_two.out.ends_with("  SNH1  -  apply  ok  outputs on\n")) << last_two.out;
    EXPECT_EQ(last_two.out.find("SNH2"), std::string::npos);

    const auto json = run_program(tool, {"--history=1", "--json"});
    const auto stored = audit::read_lines(log_);
    EXPECT_EQ(json.out, stored[stored.size() - 2].text + "\n" + stored.back().text + "\n");
}

TEST_F(audit_log_run, StatusByPortAsksOnlyForTheSerialNumber) {
    box_options options;
    options.serial_number = "SNS";
    box_simulator box(options);
    ASSERT_EQ(run_program(tool, pins_run(box.port_name())).exit_status, 0);
    const auto before = box.commands().size();

    const auto status = run_program(tool, {"--status", "-p", box.port_name()});
    EXPECT_EQ(status.exit_status, 0) << status.err;
    EXPECT_EQ(box.commands().size(), before + 1);
    EXPECT_EQ(box.commands().back(), "id!");
    EXPECT_NE(status.out.find("Last known state of the box SNS in " + log_.string()), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("  pin 12: NEGV\n  outputs: on\n  grid short: on\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("not a reading of the box"), std::string::npos);

    const auto unknown = run_program(tool, {"--status", "-s", "NOBOX"});
    EXPECT_EQ(unknown.exit_status, 1);
    EXPECT_NE(unknown.out.find("knows nothing of the box NOBOX"), std::string::npos) << unknown.out;
}

TEST_F(audit_log_run, StatusOfAChangeThatNeverEndedIsUnknownWithTheTubesRoles) {
    std::ofstream(log_) << R"({"kind":"intent","id":"h-1-1","time":"2027-01-03T14:02:11.532Z","program":"vorlix",)"
                        << R"("version":"0.2","user":"anna","host":"h","pid":1,"client":null,"box":"SNK",)"
                        << R"("firmware":"1.7","port":"/dev/ttyACM0","tube":"EL34","action":"apply","prev":""})"
                        << '\n';
    const auto status = run_program(tool, {"--status", "-s", "SNK"});
    EXPECT_EQ(status.exit_status, 0) << status.err;
    EXPECT_NE(status.out.find("  pin 3: unknown (plate)\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("  outputs: unknown\n  grid short: unknown\n"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("never recorded its end"), std::string::npos) << status.out;
    const auto history = run_program(tool, {"--history"});
    EXPECT_NE(history.out.find("  SNK  EL34  apply  unknown (no outcome recorded)  outputs unknown\n"),
              std::string::npos)
        << history.out;
}

TEST_F(audit_log_run, VerifyHistoryNamesTheChangedLine) {
    box_simulator box;
    for (int run = 0; run < 2; ++run) ASSERT_EQ(run_program(tool, {"-p", box.port_name(), "--off"}).exit_status, 0);
    const auto whole = run_program(tool, {"--verify-history"});
    EXPECT_EQ(whole.exit_status, 0);
    EXPECT_NE(whole.out.find(log_.string() + ": 4 lines, the chain is whole\n"), std::string::npos) << whole.out;
    EXPECT_NE(whole.out.find("lines cut from the end"), std::string::npos);

    auto stored = audit::read_lines(log_);
    std::ofstream rewritten(log_, std::ios::trunc);
    for (auto& line : stored) {
        if (line.number == 2) line.text.replace(line.text.find("\"ok\""), 4, "\"failed: no\"");
        rewritten << line.text << '\n';
    }
    rewritten.close();
    const auto broken = run_program(tool, {"--verify-history"});
    EXPECT_EQ(broken.exit_status, 1);
    EXPECT_NE(broken.out.find(log_.string() + " line 3: its prev does not match " + log_.string() + " line 2"),
              std::string::npos)
        << broken.out;
}

TEST_F(audit_log_run, TwentyRunsAtOnceOnTwentyBoxesLeaveFortyWholeLinesInOneChain) {
    constexpr int runs = 20;
    std::vector<std::unique_ptr<box_simulator>> boxes;
    for (int i = 0; i < runs; ++i) {
        box_options options;
        options.serial_number = "SNP" + std::to_string(i);
        boxes.push_back(std::make_unique<box_simulator>(options));
    }
    std::vector<std::future<testing::run_result>> started;
    for (const auto& box : boxes)
        started.push_back(
            std::async(std::launch::async, [&] { return run_program(tool, pins_run(box->port_name())); }));
    for (auto& run : started) {
        const auto result = run.get();
        EXPECT_EQ(result.exit_status, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    const auto values = lines();
    ASSERT_EQ(values.size(), 2u * runs);
    std::set<std::string> boxes_with_outcome;
    for (const auto& value : values)
        if (value.text_of("kind") == "outcome" && value.text_of("outcome") == "ok")
            boxes_with_outcome.insert(value.text_of("box"));
    EXPECT_EQ(boxes_with_outcome.size(), static_cast<std::size_t>(runs));
    const auto check = audit::check_log(log_);
    EXPECT_FALSE(check.first_break) << *check.first_break;
}

TEST_F(audit_log_run, AnUnwritableLogWarnsOnceAndTheRunGoesOn) {
    fs::create_directory(log_);  // a directory where the file should be
    box_simulator box;
    const auto run = run_program(tool, {"-p", box.port_name(), "--tube", "EL34", "--warm-up", "0.05"});
    EXPECT_EQ(run.exit_status, 0);
    // One warning for the run's two changes, before the countdown's lines.
    EXPECT_TRUE(run.err.starts_with("vorlix: warning: the change was not recorded in the audit log: ")) << run.err;
    EXPECT_EQ(run.err.find("audit log", run.err.find('\n')), std::string::npos) << run.err;
    EXPECT_TRUE(box.state().output_enabled);
}

}  // namespace
}  // namespace vorlix
