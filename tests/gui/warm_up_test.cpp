#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "six_sn7_setup.hpp"
#include "vorlix/errors.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

using namespace std::chrono_literals;
using vorlix::sim::source;

const std::string six_sn7 = six_sn7_setup();
const std::array<int, 12> six_sn7_matrix{4, 1, 3, 4, 2, 3, 6, 5, 0, 0, 0, 0};

// The same pins, with nothing to say which are the heater's.
const char* const six_sn7_without_roles = R"([pins]
1 = "NEGV"
2 = "HV1"
3 = "GND"
4 = "NEGV"
5 = "HV2"
6 = "GND"
7 = "HEATER1"
8 = "HEATER2"
)";

const std::vector<std::string> heaters_stage{
    "id!",      "sx! od",     "sx! reset",  "sgs! off", "sx! 1 NC",  "sx! 2 NC",  "sx! 3 NC",  "sx! 4 NC", "sx! 5 NC",
    "sx! 6 NC", "sx! 7 HTR1", "sx! 8 HTR2", "sx! 9 NC", "sx! 10 NC", "sx! 11 NC", "sx! 12 NC", "sx! oe"};
const std::vector<std::string> whole_stage{"id!",       "sx! od",    "sx! 1 NV1", "sx! 2 HV1",  "sx! 3 GND",
                                           "sx! 4 NV1", "sx! 5 HV2", "sx! 6 GND", "sx! 7 HTR1", "sx! 8 HTR2",
                                           "sx! 9 NC",  "sx! 10 NC", "sx! 11 NC", "sx! 12 NC",  "sx! oe"};
const std::vector<std::string> dead_socket{"id!",      "sx! od",   "sx! reset", "sx! 1 NC",  "sx! 2 NC",
                                           "sx! 3 NC", "sx! 4 NC", "sx! 5 NC",  "sx! 6 NC",  "sx! 7 NC",
                                           "sx! 8 NC", "sx! 9 NC", "sx! 10 NC", "sx! 11 NC", "sx! 12 NC"};

// The window on the box simulator with a 6SN7 opened (outputs off), so
// that a tube is loaded.
class warm_up_test : public window_test {
protected:
    void SetUp() override {
        opener = vorlix::open_serial_port;
        start();
        show();
        app->vorlix_comport.set(sim.port_name());
        open_setup(six_sn7);
        ASSERT_EQ(sim.state().pins[6], source::htr1);
    }

    void open_setup(const std::string& text) {
        dialogs->answers.push_back(files.write("tube.toml", text).string());
        invoke(cell(".frame_bottom", 1, 0));
    }
    tk::widget output_enable() { return cell(".frame_bottom", 0, 2); }
    tk::widget spinbox() { return tk::widget(interp, ".frame_bottom.warm_up.seconds"); }

    // What the box received since the last call.
    std::vector<std::string> new_commands() {
        const std::vector<std::string> all = sim.commands();
        std::vector<std::string> result(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return result;
    }
    // Runs the event loop for a while, as the user waits.
    void wait(std::chrono::milliseconds duration) {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end) {
            interp.update();
            std::this_thread::sleep_for(5ms);
        }
    }
    std::array<int, 12> matrix() {
        std::array<int, 12> shown{};
        for (std::size_t pin = 0; pin < shown.size(); ++pin) shown[pin] = app->vorlix_rb_matrix[pin].get();
        return shown;
    }

    vorlix::sim::box_simulator sim;
    temp_dir files;
    std::size_t seen_ = sim.commands().size();
};

TEST_F(warm_up_test, output_enable_lights_the_heaters_alone_then_sends_the_whole_wiring_after_the_time) {
    app->warm_up->set_seconds(1);
    new_commands();

    invoke(output_enable());

    EXPECT_EQ(new_commands(), heaters_stage);
    vorlix::sim::relay_state heaters_on;
    heaters_on.pins[6] = source::htr1;
    heaters_on.pins[7] = source::htr2;
    heaters_on.output_enabled = true;
    EXPECT_EQ(sim.state(), heaters_on);
    EXPECT_EQ(status_text(), "Warm-up: only the heaters are on; the whole wiring follows in 1 s (Esc stops it)");
    EXPECT_EQ(outputs_text(), "OUTPUTS ENABLED");
    EXPECT_EQ(matrix(), six_sn7_matrix) << "the matrix keeps the wiring that follows";

    wait(500ms);
    EXPECT_EQ(new_commands(), std::vector<std::string>{}) << "the countdown sends nothing";
    wait(1000ms);
    EXPECT_EQ(new_commands(), whole_stage);
    EXPECT_TRUE(sim.state().output_enabled);
    EXPECT_EQ(sim.state().pins[1], source::hv1);
    EXPECT_EQ(status_text(), "Box SIM00001, firmware 1.7: settings applied at 12:34:56");
    EXPECT_EQ(app->vorlix_output_enable.get(), 1);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(warm_up_test, the_grid_short_goes_on_with_the_heaters_when_it_is_switched_on) {
    app->vorlix_grid_short_enable.set(1);
    app->warm_up->set_seconds(5);
    new_commands();
    invoke(output_enable());
    const std::vector<std::string> sent = new_commands();
    ASSERT_EQ(sent.size(), heaters_stage.size());
    EXPECT_EQ(sent[3], "sgs! on");
    EXPECT_TRUE(sim.state().grid_short);
}

// Escape, or any change, during the countdown: the socket is made dead at
// once and the whole wiring never follows.
TEST_F(warm_up_test, escape_or_a_change_during_the_countdown_makes_the_socket_dead_and_nothing_follows) {
    struct stop_case {
        std::string name;
        std::function<void()> act;
    };
    const std::vector<stop_case> cases = {
        {"Escape",
         [this] {
             // A real key, through the X server.
             ASSERT_EQ(std::system(VORLIX_GUI_XDOTOOL " key Escape"), 0);
             wait(200ms);
         }},
        {"a click in the matrix", [this] { invoke(radio(3, 3)); }},
        {"Output enable cleared", [this] { invoke(output_enable()); }},
        {"Refresh relays", [this] { invoke(cell(".frame_bottom", 0, 1)); }},
        {"Grid short switched", [this] { invoke(cell(".frame_bottom", 0, 3)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_setup(six_sn7);
        app->vorlix_output_enable.set(0);
        app->vorlix_grid_short_enable.set(0);
        app->warm_up->set_seconds(1);
        eval({"focus", "-force", radio(3, 2).path()});
        new_commands();
        invoke(output_enable());
        ASSERT_EQ(new_commands(), heaters_stage);

        c.act();

        EXPECT_EQ(new_commands(), dead_socket);
        EXPECT_EQ(sim.state(), vorlix::sim::relay_state{});
        EXPECT_EQ(matrix(), (std::array<int, 12>{})) << "the window shows the dead socket";
        EXPECT_EQ(app->vorlix_output_enable.get(), 0);
        EXPECT_EQ(status_text(), "Warm-up stopped: the socket is dead (outputs off, every pin NC)");
        EXPECT_EQ(outputs_text(), "Outputs off");
        wait(1500ms);
        EXPECT_EQ(new_commands(), std::vector<std::string>{}) << "no second stage after the stop";
        EXPECT_EQ(errors.str(), "");
        EXPECT_TRUE(boxes->shown.empty());
    }
}

TEST_F(warm_up_test, closing_the_window_during_the_countdown_makes_the_socket_dead) {
    app->warm_up->set_seconds(30);
    invoke(output_enable());
    new_commands();
    app->close();
    EXPECT_EQ(new_commands(), dead_socket);
    EXPECT_EQ(sim.state(), vorlix::sim::relay_state{});
}

// A stage that fails halfway: the socket is made dead on the same link,
// and no countdown follows.
class failing_warm_up_test : public window_test {
protected:
    // A 6SN7 opened, with a warm-up of one second.
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        dialogs->answers.push_back(files.write("tube.toml", six_sn7).string());
        invoke(cell(".frame_bottom", 1, 0));
        app->warm_up->set_seconds(1);
    }

    temp_dir files;
};

TEST_F(failing_warm_up_test, a_failed_first_stage_makes_the_socket_dead_and_says_where_it_stopped) {
    box->responder = [](std::string_view command) {
        return command == "sx! oe" ? std::string("\r\n") : identifying_reply(command);
    };
    clear_records();

    EXPECT_THROW(invoke(cell(".frame_bottom", 0, 2)), vorlix::io_error);

    std::vector<std::string> expected(heaters_stage.begin() + 1, heaters_stage.end());
    expected.insert(expected.end(), dead_socket.begin() + 1, dead_socket.end());
    EXPECT_EQ(switch_commands(), expected);
    EXPECT_EQ(app->vorlix_output_enable.get(), 0);
    EXPECT_EQ(app->vorlix_rb_matrix[1].get(), 0);
    EXPECT_EQ(status_text().rfind("Warm-up stopped at \"sx! oe\" (", 0), 0u) << status_text();
    EXPECT_EQ(boxes->shown, (std::vector<shown_box>{{"error", "Error", "Sending the settings to Vorlix failed."}}));
    const auto before = box->commands().size();
    for (int i = 0; i < 150; ++i) {
        interp.update();
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(box->commands().size(), before) << "no countdown after a failed stage";
}

// Once the box acknowledged the outputs off, a failure leaves the socket
// as far as it got: no safe-off, and the line says what is uncertain.
TEST_F(failing_warm_up_test, a_failure_with_the_outputs_acknowledged_off_sends_no_safe_off) {
    box->responder = [](std::string_view command) {
        return command == "sx! reset" ? std::string("\r\n") : identifying_reply(command);
    };
    clear_records();

    EXPECT_THROW(invoke(cell(".frame_bottom", 0, 2)), vorlix::io_error);

    EXPECT_EQ(switch_commands(), (std::vector<std::string>{"sx! od", "sx! reset"}));
    EXPECT_EQ(status_text().rfind("Stopped at \"sx! reset\": ", 0), 0u) << status_text();
    EXPECT_EQ(outputs_text(), "OUTPUTS UNKNOWN");
    EXPECT_EQ(boxes->shown, (std::vector<shown_box>{{"error", "Error", "Sending the settings to Vorlix failed."}}));
}

// The first stage's last answer comes twice: the quiet wait before the
// countdown finds the second.
TEST_F(failing_warm_up_test, answers_out_of_step_make_the_socket_dead_and_leave_the_outputs_unknown) {
    box->responder = [](std::string_view command) {
        return identifying_reply(command) + (command == "sx! oe" ? "!end sx!\r\n" : "");
    };
    clear_records();

    EXPECT_THROW(invoke(cell(".frame_bottom", 0, 2)), vorlix::stray_marker_error);

    std::vector<std::string> expected(heaters_stage.begin() + 1, heaters_stage.end());
    expected.insert(expected.end(), dead_socket.begin() + 1, dead_socket.end());
    EXPECT_EQ(switch_commands(), expected);
    EXPECT_EQ(app->vorlix_output_enable.get(), 0);
    EXPECT_NE(status_text().find("an end marker no command asked for (after \"sx! oe\")"), std::string::npos)
        << status_text();
    EXPECT_EQ(outputs_text(), "OUTPUTS UNKNOWN");
}

// Without a time, or without a tube, Output enable applies as it always did.
TEST_F(warm_up_test, with_no_time_or_no_tube_output_enable_applies_at_once) {
    struct plain_case {
        std::string name;
        int seconds;
        std::string setup;
        std::string status_before;  // a setup without roles has no rule to guard it
    };
    for (const auto& c :
         std::vector<plain_case>{{"no time", 0, six_sn7, ""}, {"no tube", 5, six_sn7_without_roles, "rules off: "}}) {
        SCOPED_TRACE(c.name);
        open_setup(c.setup);
        app->vorlix_output_enable.set(0);
        app->warm_up->set_seconds(c.seconds);
        clear_records();
        new_commands();
        invoke(output_enable());
        std::vector<std::string> expected{"id!"};
        for (const auto& command : apply_commands(six_sn7_matrix, true, false)) expected.push_back(command);
        EXPECT_EQ(new_commands(), expected);
        EXPECT_EQ(status_text(), c.status_before + "Box SIM00001, firmware 1.7: settings applied at 12:34:56");
        wait(100ms);
        EXPECT_EQ(new_commands(), std::vector<std::string>{});
    }
}

TEST_F(warm_up_test, the_time_takes_whole_seconds_up_to_600_and_starts_at_0) {
    EXPECT_EQ(app->warm_up->seconds(), 0);
    struct typed_case {
        std::string typed;
        int seconds;  // what the box then holds
    };
    const std::vector<typed_case> cases = {
        {"45", 45}, {"600", 600}, {"601", 60}, {"12a", 12}, {"-5", 5}, {"1.5", 15}, {"0030", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        spinbox().call({"delete", 0, "end"});
        for (const char typed : c.typed) spinbox().call({"insert", "end", std::string(1, typed)});
        EXPECT_EQ(app->warm_up->seconds(), c.seconds);
    }
    spinbox().call({"delete", 0, "end"});
    EXPECT_EQ(app->warm_up->seconds(), 0) << "an empty box is no warm-up";
}

}  // namespace
}  // namespace vorlix_gui::testing
