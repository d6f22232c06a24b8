#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "vorlix/box_ports.hpp"
#include "vorlix/errors.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

const shown_box connection_error_box{"error", "Error", "No Vorlix detected or connection to Vorlix error."};
const shown_box sending_error_box{"error", "Error", "Sending the settings to Vorlix failed."};

// A window started without a box, its port then typed in by the user.
class actions_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        clear_records();
    }

    tk::widget reset_button() { return cell(".frame_bottom", 0, 0); }
    tk::widget refresh_button() { return cell(".frame_bottom", 0, 1); }
    tk::widget output_enable() { return cell(".frame_bottom", 0, 2); }
    tk::widget grid_short_enable() { return cell(".frame_bottom", 0, 3); }
    tk::widget test_button() { return cell(".frame_mid", 0, 2); }
};

TEST_F(actions_test, a_click_in_the_matrix_sends_the_whole_state_with_the_new_source) {
    struct click {
        int column;
        int row;
    };
    std::array<int, 12> sources{};
    for (const auto& [column, row] : std::vector<click>{{3, 2}, {12, 7}, {1, 6}, {3, 2}, {7, 1}, {3, 4}}) {
        SCOPED_TRACE("column " + std::to_string(column) + " row " + std::to_string(row));
        clear_records();
        invoke(radio(column, row));
        sources[static_cast<std::size_t>(column - 1)] = row - 1;

        EXPECT_EQ(app->vorlix_rb_matrix[static_cast<std::size_t>(column - 1)].get(), row - 1);
        EXPECT_EQ(links_made, 1);
        EXPECT_EQ(box->opened_names, std::vector<std::string>{"/dev/ttyUSB7"});
        EXPECT_EQ(switch_commands(), apply_commands(sources, false, false));
        EXPECT_EQ(box->open_ports, 0) << "the link lets the port go at the end of the action";
        EXPECT_TRUE(boxes->shown.empty());
    }
}

TEST_F(actions_test, apply_writes_its_console_lines_around_those_of_the_link) {
    invoke(refresh_button());
    std::vector<std::string> lines = console_lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Apply settings to vorlix");
    EXPECT_EQ(lines[1], "vorlix COM: /dev/ttyUSB7");
    auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line); };
    ASSERT_NE(at("!end id!"), lines.end());
    ASSERT_NE(at("Reset crossbar"), lines.end());
    EXPECT_LT(at("!end id!"), at("Reset crossbar"));
    auto previous = at("Reset crossbar");
    for (int pin = 1; pin <= 12; ++pin) {
        auto line = at(std::to_string(pin) + " NC");
        ASSERT_NE(line, lines.end()) << pin;
        EXPECT_LT(previous, line);
        previous = line;
    }
}

TEST_F(actions_test, reset_puts_every_pin_back_on_nc_and_keeps_the_switches) {
    invoke(radio(2, 3));
    invoke(radio(9, 5));
    invoke(output_enable());
    clear_records();

    invoke(reset_button());

    for (const auto& pin : app->vorlix_rb_matrix) EXPECT_EQ(pin.get(), 0);
    EXPECT_EQ(links_made, 1);
    EXPECT_EQ(switch_commands(), apply_commands({}, true, false));
    EXPECT_EQ(console_lines().front(), "Reset pin matrix pressed");
    EXPECT_EQ(console_lines()[1], "Apply settings to vorlix");
}

TEST_F(actions_test, each_check_button_changes_only_its_own_command) {
    invoke(radio(4, 2));
    std::array<int, 12> sources{};
    sources[3] = 1;

    struct toggle_case {
        std::string name;
        bool output_enable;
        bool grid_short;
    };
    const std::vector<toggle_case> steps = {
        {"output enable on", true, false},
        {"grid short on", true, true},
        {"output enable off", false, true},
        {"grid short off", false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        clear_records();
        invoke(step.name.starts_with("output") ? output_enable() : grid_short_enable());
        EXPECT_EQ(app->vorlix_output_enable.get(), step.output_enable ? 1 : 0);
        EXPECT_EQ(app->vorlix_grid_short_enable.get(), step.grid_short ? 1 : 0);
        EXPECT_EQ(switch_commands(), apply_commands(sources, step.output_enable, step.grid_short));
    }
}

TEST_F(actions_test, port_name_is_the_first_word_of_the_combo_box_text) {
    struct name_case {
        std::string text;
        std::string port;
    };
    const std::vector<name_case> cases = {
        {"/dev/ttyACM0 SN:512", "/dev/ttyACM0"},
        {"COM7", "COM7"},
        {"   /dev/ttyUSB2", "/dev/ttyUSB2"},
        {"\t COM3 \n", "COM3"},
        {"first second", "first"},
        {"[exit] {$port}", "[exit]"},
        {"COM7\xc2\xa0SN:0001", "COM7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clear_records();
        app->vorlix_comport.set(c.text);
        invoke(refresh_button());
        EXPECT_EQ(console_lines().at(1), "vorlix COM: " + c.port);
        EXPECT_EQ(box->opened_names, std::vector<std::string>{c.port});
        EXPECT_EQ(switch_commands().size(), 15u);
    }
}

TEST_F(actions_test, an_empty_or_blank_port_text_gives_the_connection_error_and_sends_nothing) {
    for (const std::string text : {"", "   ", "\t"}) {
        SCOPED_TRACE("text '" + text + "'");
        clear_records();
        app->vorlix_comport.set(text);
        invoke(refresh_button());
        EXPECT_EQ(console_lines().at(1), "vorlix COM: ");
        EXPECT_TRUE(box->writes.empty());
        EXPECT_EQ(boxes->shown, std::vector<shown_box>{connection_error_box});
    }
}

TEST_F(actions_test, a_failed_connection_sends_nothing_and_shows_exactly_one_box) {
    struct failure {
        std::string name;
        std::function<void(vorlix::testing::fake_box&)> arrange;
    };
    const std::vector<failure> failures = {
        {"port missing", [](auto& b) { b.fail_open = "No such file or directory"; }},
        {"identification not written", [](auto& b) { b.fail_write_at = 2; }},
        {"malformed identification reply",
         [](auto& b) { b.responder = [](std::string_view) { return std::string("!SN:\r\n!end id!\r\n"); }; }},
    };
    for (const auto& f : failures) {
        for (const char* control : {"refresh", "test"}) {
            SCOPED_TRACE(f.name + std::string(" / ") + control);
            box = std::make_shared<vorlix::testing::fake_box>();
            box->responder = identifying_reply;
            f.arrange(*box);
            clear_records();
            invoke(std::string(control) == "refresh" ? refresh_button() : test_button());
            EXPECT_TRUE(switch_commands().empty());
            EXPECT_EQ(boxes->shown, std::vector<shown_box>{connection_error_box});
            EXPECT_EQ(links_made, 1);
        }
    }
}

TEST_F(actions_test, a_failure_in_mid_apply_stops_there_and_says_so) {
    // Connect takes writes 0 to 2, each command three more: write 15 is the
    // first byte of pin 3's command.
    box->fail_write_at = 15;
    EXPECT_THROW(invoke(refresh_button()), vorlix::serial_error);

    std::vector<std::string> sent = switch_commands();
    std::vector<std::string> full = apply_commands_all_nc();
    EXPECT_EQ(sent, std::vector<std::string>(full.begin(), full.begin() + 4));
    EXPECT_EQ(boxes->shown, std::vector<shown_box>{sending_error_box});
    EXPECT_EQ(box->open_ports, 0);
    auto lines = console_lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "setx write to serial port error"), lines.end());
}

TEST_F(actions_test, a_failure_from_a_click_is_reported_and_the_window_stays_open) {
    struct failure {
        std::string name;
        std::function<void(vorlix::testing::fake_box&)> arrange;
        std::string report;
    };
    const std::vector<failure> failures = {
        {"write times out", [](auto& b) { b.fail_write_at = 9; }, "serial port error: Write timeout"},
        {"box falls silent",
         [](auto& b) {
             b.responder = [](std::string_view command) {
                 return command == "sx! 5 NC" ? std::string("\r\n") : identifying_reply(command);
             };
         },
         "I/O error"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        f.arrange(*box);
        clear_records();
        // As from a real click: the toolkit calls the action from the event loop.
        eval({"after", "idle", radio(6, 2).path(), "invoke"});
        interp.update();

        EXPECT_TRUE(interp.root_exists());
        EXPECT_EQ(boxes->shown, std::vector<shown_box>{sending_error_box});
        const std::string report = errors.str();
        EXPECT_NE(report.find("Error in pin_clicked: " + f.report), std::string::npos) << report;
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
        EXPECT_EQ(eval({"winfo", "children", "."}).find("bgerror"), std::string::npos);
        box->responder = identifying_reply;
        box->fail_write_at = -1;
    }
}

TEST_F(actions_test, every_failing_action_leaves_the_window_open_and_usable) {
    struct failure {
        std::string name;
        std::function<void()> arrange;
        std::function<void()> act;
    };
    auto click_refresh = [this] { eval({"after", "idle", refresh_button().path(), "invoke"}); };
    const std::vector<failure> failures = {
        {"connect fails", [this] { box->fail_open = "No such file or directory"; }, click_refresh},
        {"mid-apply failure", [this] { box->fail_write_at = 9; }, click_refresh},
        {"enumerator fails", [this] { enumerator_error = "ports cannot be listed"; },
         [this] {
             eval({"after", "idle", "ttk::combobox::Post", combo().path()});
             eval({"after", "idle", "ttk::combobox::Unpost", combo().path()});
         }},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        box = std::make_shared<vorlix::testing::fake_box>();
        box->responder = identifying_reply;
        enumerator_error.reset();
        f.arrange();
        clear_records();
        f.act();
        interp.update();
        ASSERT_TRUE(interp.root_exists());
        EXPECT_FALSE(boxes->shown.empty() && errors.str().empty()) << "the failure went unreported";
        errors.str("");

        // The next click works as if nothing had happened.
        box = std::make_shared<vorlix::testing::fake_box>();
        box->responder = identifying_reply;
        enumerator_error.reset();
        clear_records();
        eval({"after", "idle", radio(2, 2).path(), "invoke"});
        interp.update();
        std::array<int, 12> sources{};
        sources[1] = 1;
        EXPECT_EQ(switch_commands(), apply_commands(sources, false, false));
        EXPECT_TRUE(boxes->shown.empty());
        EXPECT_EQ(errors.str(), "");
        app->vorlix_rb_matrix[1].set(0);
    }
}

TEST_F(actions_test, all_off_clears_the_outputs_and_every_pin_and_keeps_the_grid_short) {
    for (const bool grid_short : {true, false}) {
        SCOPED_TRACE(grid_short ? "grid short on" : "grid short off");
        invoke(radio(2, 3));
        invoke(radio(9, 5));
        app->vorlix_output_enable.set(1);
        app->vorlix_grid_short_enable.set(grid_short ? 1 : 0);
        clear_records();

        invoke(all_off_button());

        EXPECT_EQ(app->vorlix_output_enable.get(), 0);
        for (const auto& pin : app->vorlix_rb_matrix) EXPECT_EQ(pin.get(), 0);
        EXPECT_EQ(app->vorlix_grid_short_enable.get(), grid_short ? 1 : 0);
        EXPECT_EQ(links_made, 1);
        EXPECT_EQ(switch_commands(), apply_commands({}, false, grid_short));
        EXPECT_EQ(console_lines().front(), "All off pressed");
        EXPECT_EQ(outputs_text(), "Outputs off");
    }
}

// On a box whose outputs are on: no pin moves while they are, and they
// come on again only after the last pin and the grid short, whether the
// box's reset turns them off or not.
TEST_F(actions_test, the_outputs_are_off_while_the_pins_move_and_enabled_last) {
    struct order_case {
        std::string name;
        std::function<void()> act;
        bool enabled_at_the_end;
    };
    const std::vector<order_case> cases = {
        {"refresh with the outputs enabled", [this] { invoke(refresh_button()); }, true},
        {"a click with the outputs enabled", [this] { invoke(radio(5, 3)); }, true},
        {"output enable cleared", [this] { invoke(output_enable()); }, false},
        {"all off", [this] { invoke(all_off_button()); }, false},
    };
    opener = vorlix::open_serial_port;
    for (const bool reset_keeps_outputs : {false, true}) {
        std::mutex handled_mutex;
        std::vector<vorlix::sim::response> handled;
        vorlix::sim::box_events events;
        events.command_handled = [&](const vorlix::sim::response& reply) {
            std::lock_guard lock(handled_mutex);
            handled.push_back(reply);
        };
        vorlix::sim::box_options options;
        options.reset_keeps_outputs = reset_keeps_outputs;
        vorlix::sim::box_simulator sim(options, events);
        app->vorlix_comport.set(sim.port_name());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + (reset_keeps_outputs ? ", reset keeps the outputs" : ""));
            app->vorlix_output_enable.set(1);
            invoke(refresh_button());
            ASSERT_TRUE(sim.state().output_enabled);
            {
                std::lock_guard lock(handled_mutex);
                handled.clear();
            }
            c.act();
            std::lock_guard lock(handled_mutex);
            ASSERT_EQ(handled.size(), 1u + (c.enabled_at_the_end ? 16u : 15u));
            EXPECT_EQ(handled[1].command, "sx! od");
            for (std::size_t i = 1; i + 1 < handled.size(); ++i)
                EXPECT_FALSE(handled[i].state.output_enabled) << "after " << handled[i].command;
            EXPECT_EQ(handled.back().command, c.enabled_at_the_end ? "sx! oe" : "sgs! off");
            EXPECT_EQ(handled.back().state.output_enabled, c.enabled_at_the_end);
        }
    }
}

TEST_F(actions_test, a_failing_all_off_is_shown_like_any_other_failure) {
    app->vorlix_output_enable.set(1);
    invoke(radio(4, 2));
    box->fail_open = "Device or resource busy";
    invoke(all_off_button());
    EXPECT_EQ(app->vorlix_output_enable.get(), 1) << "the window shows what the box still holds";
    EXPECT_EQ(app->vorlix_rb_matrix[3].get(), 1);
    EXPECT_EQ(outputs_text(), "OUTPUTS ENABLED");
    EXPECT_EQ(boxes->shown, std::vector<shown_box>{connection_error_box});
    EXPECT_EQ(status_text(), "Nothing sent to /dev/ttyUSB7: Device or resource busy");
}

// When nothing reached the box, the controls go back to what it holds;
// once part of an apply got through, they show what was asked for.
TEST_F(actions_test, the_controls_go_back_when_nothing_reached_the_box) {
    struct action_case {
        std::string name;
        std::function<void()> act;
    };
    const std::vector<action_case> actions = {
        {"a click in the matrix", [this] { invoke(radio(7, 4)); }},
        {"output enable cleared", [this] { invoke(output_enable()); }},
        {"grid short set", [this] { invoke(grid_short_enable()); }},
        {"reset", [this] { invoke(reset_button()); }},
        {"all off", [this] { invoke(all_off_button()); }},
    };
    auto silent_on = [this](const std::string& silenced) {
        box->responder = [silenced](std::string_view command) {
            return command == silenced ? std::string("\r\n") : identifying_reply(command);
        };
    };
    struct failure_case {
        std::string name;
        std::function<void()> arrange;
        bool goes_back;
        std::string outputs;
    };
    const std::vector<failure_case> failures = {
        {"box unplugged", [this] { box->fail_open = "No such file or directory"; }, true, "OUTPUTS ENABLED"},
        {"no answer to the first command", [&] { silent_on("sx! od"); }, true, "OUTPUTS UNKNOWN"},
        {"no answer to reset", [&] { silent_on("sx! reset"); }, false, "OUTPUTS UNKNOWN"},
    };
    auto controls = [this] {
        std::vector<int> shown;
        for (const auto& pin : app->vorlix_rb_matrix) shown.push_back(pin.get());
        shown.push_back(app->vorlix_output_enable.get());
        shown.push_back(app->vorlix_grid_short_enable.get());
        return shown;
    };
    for (const auto& f : failures) {
        for (const auto& a : actions) {
            SCOPED_TRACE(f.name + " / " + a.name);
            box = std::make_shared<vorlix::testing::fake_box>();
            box->responder = identifying_reply;
            app->vorlix_output_enable.set(1);
            app->vorlix_grid_short_enable.set(0);
            app->vorlix_rb_matrix[1].set(1);
            invoke(radio(3, 4));
            const std::vector<int> held = controls();
            f.arrange();
            try {
                a.act();
            } catch (const std::exception&) {
                // A failure after the connection passes on; reported elsewhere.
            }
            if (f.goes_back)
                EXPECT_EQ(controls(), held);
            else
                EXPECT_NE(controls(), held);
            EXPECT_EQ(outputs_text(), f.outputs);
        }
    }
}

TEST_F(actions_test, the_keys_are_bound_on_the_whole_window) {
    // The real keys are pressed in the end-to-end test; here: what each runs.
    struct key_case {
        std::string sequence;
        std::string command_purpose;
    };
    for (const auto& [sequence, purpose] : std::vector<key_case>{{"<Key-Escape>", "bt_all_off_pressed"},
                                                                 {"<Key-F5>", "apply_vorlix_settings"},
                                                                 {"<Control-Key-q>", "close"},
                                                                 {"<Control-Key-Q>", "close"}}) {
        SCOPED_TRACE(sequence);
        EXPECT_NE(eval({"bind", ".", sequence}).find("::vorlix_" + purpose + "_"), std::string::npos);
    }
}

TEST_F(actions_test, the_connection_test_identifies_the_box_and_switches_nothing) {
    invoke(test_button());

    EXPECT_EQ(box->commands(), std::vector<std::string>{"id!"});
    EXPECT_EQ(boxes->shown, (std::vector<shown_box>{{"info", "", "Vorlix test ok."}}));
    EXPECT_EQ(box->closes, 1) << "disc closes the port";
    EXPECT_EQ(console_lines().front(), "vorlix COM: /dev/ttyUSB7");
}

TEST_F(actions_test, the_port_list_keeps_only_the_boxes_in_enumerator_order) {
    struct list_case {
        std::string name;
        std::vector<vorlix::port_info> ports;
        std::vector<std::string> entries;
    };
    const std::vector<list_case> cases = {
        {"vendor id only", {{"/dev/ttyACM1", 0x0483, 0x5740, "1"}}, {}},
        {"product id only", {{"/dev/ttyACM1", 0x1234, 0xA2FD, "1"}}, {}},
        {"no USB ids", {{"/dev/ttyS0", std::nullopt, std::nullopt, std::nullopt}}, {}},
        {"nothing attached", {}, {}},
        {"two boxes",
         {{"/dev/ttyACM3", 0x0483, 0xA2FD, "B-2"},
          {"/dev/ttyUSB0", 0x0403, 0x6001, "FT1"},
          {"/dev/ttyACM1", 0x0483, 0xA2FD, "A1"}},
         {"/dev/ttyACM3 SN:B-2", "/dev/ttyACM1 SN:A1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ports = c.ports;
        app->vorlix_comport.set("COM9");
        open_port_list();
        EXPECT_EQ(app->combo_vorlix_port->values(), c.entries);
        // The text is cleared only when no box is listed; no entry is chosen.
        EXPECT_EQ(app->combo_vorlix_port->get(), c.entries.empty() ? "" : "COM9");
        EXPECT_TRUE(box->writes.empty());
    }
}

TEST_F(actions_test, a_port_list_that_cannot_be_made_leaves_list_and_text_alone) {
    ports = {attached_box};
    open_port_list();
    app->vorlix_comport.set("/dev/ttyACM0 SN:512");

    ports = {{"/dev/ttyACM2", 0x0483, 0xA2FD, std::nullopt}};
    EXPECT_THROW(open_port_list(), vorlix::missing_serial_number);
    EXPECT_EQ(app->combo_vorlix_port->values(), std::vector<std::string>{"/dev/ttyACM0 SN:512"});
    EXPECT_EQ(app->combo_vorlix_port->get(), "/dev/ttyACM0 SN:512");

    ports.clear();
    enumerator_error = "ports cannot be listed";
    EXPECT_THROW(open_port_list(), vorlix::serial_error);
    EXPECT_EQ(app->combo_vorlix_port->values(), std::vector<std::string>{"/dev/ttyACM0 SN:512"});
    EXPECT_EQ(app->combo_vorlix_port->get(), "/dev/ttyACM0 SN:512");
    EXPECT_TRUE(boxes->shown.empty());
}

TEST_F(actions_test, opening_the_list_refreshes_it_every_time) {
    ports = {attached_box};
    open_port_list();
    EXPECT_EQ(app->combo_vorlix_port->values(), std::vector<std::string>{"/dev/ttyACM0 SN:512"});
    ports.clear();
    open_port_list();
    EXPECT_TRUE(app->combo_vorlix_port->values().empty());
}

TEST_F(actions_test, closing_the_window_ends_the_event_loop_and_sends_nothing) {
    std::string close_command = eval({"wm", "protocol", ".", "WM_DELETE_WINDOW"});
    ASSERT_FALSE(close_command.empty());
    eval({close_command});

    EXPECT_FALSE(interp.root_exists());
    interp.main_loop();
    EXPECT_EQ(links_made, 0);
    EXPECT_TRUE(box->writes.empty());
    EXPECT_TRUE(boxes->shown.empty());
}

}  // namespace
}  // namespace vorlix_gui::testing
