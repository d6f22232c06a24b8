#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "six_sn7_setup.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

const std::string six_sn7 = six_sn7_setup();

const std::vector<std::string> dead_socket{"sx! od",   "sx! reset", "sx! 1 NC",  "sx! 2 NC", "sx! 3 NC",
                                           "sx! 4 NC", "sx! 5 NC",  "sx! 6 NC",  "sx! 7 NC", "sx! 8 NC",
                                           "sx! 9 NC", "sx! 10 NC", "sx! 11 NC", "sx! 12 NC"};

// What the window holds when it is asked to end.
enum class outputs { off, on, unknown, warming_up };

class ending_test : public window_test {
protected:
    void prepare(outputs state) {
        // A window started ignoring a signal leaves it ignored.
        for (int watched : {SIGTERM, SIGINT, SIGHUP}) signal(watched, SIG_DFL);
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        switch (state) {
            case outputs::off:
                app->apply_vorlix_settings();
                break;
            case outputs::on:
                app->vorlix_output_enable.set(1);
                app->apply_vorlix_settings();
                break;
            case outputs::unknown:
                // The apply stops at pin 3, the outputs acknowledged off
                // before: the socket is left as far as it got.
                box->responder = [](std::string_view command) {
                    return command == "sx! 3 NC" ? std::string("\r\n") : identifying_reply(command);
                };
                app->vorlix_output_enable.set(1);
                EXPECT_ANY_THROW(app->apply_vorlix_settings());
                box->responder = identifying_reply;
                break;
            case outputs::warming_up:
                dialogs->answers.push_back(files.write("tube.toml", six_sn7).string());
                invoke(cell(".frame_bottom", 1, 0));
                app->warm_up->set_seconds(30);
                invoke(cell(".frame_bottom", 0, 2));
                break;
        }
        // The toolkit's own idle work is done before the window goes.
        interp.update();
        clear_records();
    }
    void fail_switching_off() {
        box->responder = [](std::string_view command) {
            return command == "sx! od" ? std::string("\r\n") : identifying_reply(command);
        };
    }
    // Runs the event loop until the window is gone, for at most two seconds.
    void until_closed() {
        for (int tries = 0; tries < 200 && interp.root_exists(); ++tries) {
            interp.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    temp_dir files;
};

struct close_case {
    std::string name;
    outputs state;
    bool switching_off_fails;
    std::vector<std::string> answers;  // to the questions, in order
    std::vector<std::string> sent;
    bool closed;
};

void PrintTo(const close_case& c, std::ostream* out) { *out << c.name; }

class close_test : public ending_test, public ::testing::WithParamInterface<close_case> {};

// The close button, the window manager and Ctrl+Q all make this request.
TEST_P(close_test, closing_with_the_outputs_maybe_on_asks_first) {
    const close_case& c = GetParam();
    prepare(c.state);
    if (c.switching_off_fails) fail_switching_off();
    for (const auto& answer : c.answers) boxes->answers.push_back(answer);

    eval({eval({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});

    EXPECT_EQ(switch_commands(), c.sent);
    EXPECT_EQ(interp.root_exists(), !c.closed);
    EXPECT_TRUE(boxes->answers.empty()) << "a question was not asked";
    std::vector<std::string> asked;
    for (const auto& question : boxes->questions) asked.push_back(question.message);
    std::vector<std::string> expected_questions;
    if (!c.answers.empty()) expected_questions.push_back("The outputs may be on. Switch them off before closing?");
    if (c.answers.size() > 1) expected_questions.push_back("The outputs could not be switched off.");
    EXPECT_EQ(asked, expected_questions);
    if (!boxes->questions.empty()) {
        const auto& first = boxes->questions[0];
        EXPECT_EQ(first.answers, (std::vector<std::string>{"Switch off and close", "Leave on and close", "Cancel"}));
        EXPECT_EQ(first.default_answer, 0u);
        EXPECT_EQ(first.answers[first.closed_answer], "Cancel");
    }
    if (boxes->questions.size() > 1) {
        EXPECT_EQ(boxes->questions[1].answers, (std::vector<std::string>{"Close anyway", "Cancel"}));
    }
    if (!c.closed) {
        EXPECT_NE(outputs_text(), "Outputs off");
    }
    EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    answers, close_test,
    ::testing::Values(
        close_case{"on_switched_off", outputs::on, false, {"Switch off and close"}, {"sx! od"}, true},
        close_case{"on_left_on", outputs::on, false, {"Leave on and close"}, {}, true},
        close_case{"on_cancelled", outputs::on, false, {"Cancel"}, {}, false},
        close_case{"unknown_switched_off", outputs::unknown, false, {"Switch off and close"}, {"sx! od"}, true},
        close_case{"off_not_asked", outputs::off, false, {}, {}, true},
        close_case{
            "failed_then_closed_anyway", outputs::on, true, {"Switch off and close", "Close anyway"}, {"sx! od"}, true},
        close_case{"failed_then_cancelled", outputs::on, true, {"Switch off and close", "Cancel"}, {"sx! od"}, false},
        // The warm-up ends first, the socket dead, so the outputs are off.
        close_case{"warming_up_made_dead", outputs::warming_up, false, {}, dead_socket, true}),
    [](const auto& info) { return info.param.name; });

// The user is asked, and meanwhile a signal comes: the window ends on it,
// and the box's answer, a box gone without one, ends nothing more.
TEST_F(ending_test, a_signal_while_the_close_question_is_open_ends_the_window_on_the_signal) {
    prepare(outputs::on);
    boxes->while_asking = [this] {
        ASSERT_EQ(raise(SIGTERM), 0);
        interp.update();
    };
    boxes->answers.push_back("Cancel");

    eval({eval({"wm", "protocol", ".", "WM_DELETE_WINDOW"})});

    EXPECT_FALSE(interp.root_exists());
    EXPECT_EQ(app->exit_status(), 143);
    EXPECT_EQ(switch_commands(), std::vector<std::string>{"sx! od"});
    EXPECT_EQ(errors.str(), "");
}

struct signal_case {
    std::string name;
    int signal;
    outputs state;
    bool switching_off_fails;
    std::vector<std::string> sent;
    int exit_status;
};

void PrintTo(const signal_case& c, std::ostream* out) { *out << c.name; }

class signal_test : public ending_test, public ::testing::WithParamInterface<signal_case> {};

TEST_P(signal_test, a_stop_signal_leaves_the_box_safe_and_ends_the_window_with_its_status) {
    const signal_case& c = GetParam();
    prepare(c.state);
    if (c.switching_off_fails) fail_switching_off();

    ASSERT_EQ(raise(c.signal), 0);
    until_closed();

    EXPECT_FALSE(interp.root_exists());
    EXPECT_EQ(app->exit_status(), c.exit_status);
    EXPECT_EQ(switch_commands(), c.sent);
    EXPECT_TRUE(boxes->shown.empty()) << "nobody may be there to answer";
    if (c.switching_off_fails)
        EXPECT_EQ(errors.str().rfind("vorlix_gui: the outputs may still be on: ", 0), 0u) << errors.str();
    else
        EXPECT_EQ(errors.str(), "");
}

INSTANTIATE_TEST_SUITE_P(signals, signal_test,
                         ::testing::Values(signal_case{"term_warming_up", SIGTERM, outputs::warming_up, false,
                                                       dead_socket, 143},
                                           signal_case{"int_on", SIGINT, outputs::on, false, {"sx! od"}, 130},
                                           signal_case{"hup_unknown", SIGHUP, outputs::unknown, false, {"sx! od"}, 129},
                                           signal_case{"term_off", SIGTERM, outputs::off, false, {}, 143},
                                           signal_case{"term_on_failing", SIGTERM, outputs::on, true, {"sx! od"}, 143}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorlix_gui::testing
