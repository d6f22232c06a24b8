#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "vorlix/errors.hpp"
#include "vorlix/serial_port.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

const std::string amber = "#ffd966";
const std::string red = "#b00000";
const std::string stopped = "the box may hold only part; Refresh relays sends all again\n";
const std::string silent_reason = "I/O error: the box sent an empty reply line or nothing within the read time-out";

class status_test : public window_test {
protected:
    tk::widget refresh_button() { return cell(".frame_bottom", 0, 1); }
    tk::widget output_enable() { return cell(".frame_bottom", 0, 2); }
    tk::widget test_button() { return cell(".frame_mid", 0, 2); }
    // The colours of the line in the tones of the window's own labels.
    std::string plain_bg() { return eval({".frame_mid.port_label", "cget", "-bg"}); }
    std::string plain_fg() { return eval({".frame_mid.port_label", "cget", "-fg"}); }

    void fresh_box() {
        box = std::make_shared<vorlix::testing::fake_box>();
        box->responder = identifying_reply;
    }
    // The box answers every command but this one.
    void silent_on(const std::string& silenced) {
        box->responder = [silenced](std::string_view command) {
            return command == silenced ? std::string("\r\n") : identifying_reply(command);
        };
    }
};

TEST_F(status_test, start_up_says_which_boxes_were_found) {
    start();
    EXPECT_EQ(status_text(), "No box attached: plug one in or type a port");
    EXPECT_EQ(status_line().cget("-bg"), amber);
    EXPECT_EQ(outputs_text(), "") << "nothing has reached a box yet";

    ports = {attached_box, {"/dev/ttyACM1", 0x0483, 0xA2FD, "513"}};
    open_port_list();
    EXPECT_EQ(status_text(), "2 boxes attached");
    EXPECT_EQ(status_line().cget("-bg"), plain_bg());
    ports = {attached_box};
    open_port_list();
    EXPECT_EQ(status_text(), "1 box attached");
}

TEST_F(status_test, a_box_found_at_start_gets_the_settings_and_the_line_says_so) {
    ports = {attached_box, {"/dev/ttyACM1", 0x0483, 0xA2FD, "513"}};
    start();
    EXPECT_EQ(status_text(), "Box 512, firmware 1.7: settings applied at 12:34:56");
    EXPECT_EQ(outputs_text(), "Outputs off");

    // Once the box has been set, opening the list does not hide that.
    open_port_list();
    EXPECT_EQ(status_text(), "Box 512, firmware 1.7: settings applied at 12:34:56");
}

// Each event, from a window that has just applied with its outputs
// enabled: what the line and the marker say afterwards. The marker tells
// what the box holds as far as the program knows: a failed connection
// sent nothing, so it keeps what it said; an unanswered first command (od)
// may have turned the outputs off; after part of an apply they are unknown.
TEST_F(status_test, each_event_leaves_its_text_on_the_line) {
    struct event_case {
        std::string name;
        std::function<void()> act;
        std::string status;
        std::string status_bg;  // empty: the window's own
        std::string outputs;
    };
    const std::vector<event_case> cases = {
        {"apply with outputs enabled", [this] { invoke(refresh_button()); },
         "Box 512, firmware 1.7: settings applied at 12:34:56", "", "OUTPUTS ENABLED"},
        {"apply with outputs disabled", [this] { invoke(output_enable()); },
         "Box 512, firmware 1.7: settings applied at 12:34:56", "", "Outputs off"},
        {"port busy",
         [this] {
             box->fail_open = "Device or resource busy";
             invoke(refresh_button());
         },
         "Nothing sent to /dev/ttyUSB7: Device or resource busy", amber, "OUTPUTS ENABLED"},
        {"box gives no identification",
         [this] {
             box->responder = [](std::string_view) { return std::string("hello\r\n"); };
             invoke(refresh_button());
         },
         "Nothing sent to /dev/ttyUSB7: Errorneous vorlix response", amber, "OUTPUTS ENABLED"},
        {"no port given",
         [this] {
             app->vorlix_comport.set("  ");
             invoke(refresh_button());
         },
         "Nothing sent: no port given", amber, "OUTPUTS ENABLED"},
        // Connect takes writes 0 to 2, each command three more: write 15 is
        // the first byte of pin 3's command.
        {"failure in mid-apply",
         [this] {
             fresh_box();
             box->fail_write_at = 15;
             EXPECT_THROW(invoke(refresh_button()), vorlix::serial_error);
         },
         "Stopped at \"sx! 3 NC\": " + stopped +
             "Uncertain: the outputs, the grid short and every pin from 3 on (Write timeout)",
         amber, "OUTPUTS UNKNOWN"},
        {"box silent on the first command",
         [this] {
             silent_on("sx! od");
             EXPECT_THROW(invoke(refresh_button()), vorlix::io_error);
         },
         // The safe-off's od goes unanswered too.
         silent_reason + "; the socket could not be made dead (" + silent_reason + "): switch the box off", amber,
         "OUTPUTS UNKNOWN"},
        {"box silent on the first od only",
         [this] {
             auto ods = std::make_shared<int>(0);
             box->responder = [ods](std::string_view command) {
                 if (command == "sx! od" && ++*ods == 1) return std::string("\r\n");
                 return identifying_reply(command);
             };
             EXPECT_THROW(invoke(refresh_button()), vorlix::io_error);
             EXPECT_EQ(*ods, 2) << "the safe-off follows the unanswered od";
             EXPECT_EQ(app->vorlix_output_enable.get(), 0);
         },
         "Stopped at \"sx! od\" (" + silent_reason + "): the socket was made dead (od, reset, every pin NC)", amber,
         "Outputs off"},
        {"box silent on reset",
         [this] {
             silent_on("sx! reset");
             EXPECT_THROW(invoke(refresh_button()), vorlix::io_error);
         },
         "Stopped at \"sx! reset\": " + stopped + "Uncertain: the outputs, the grid short and every pin from 1 on (" +
             silent_reason + ")",
         amber, "OUTPUTS UNKNOWN"},
        {"box silent on the grid short",
         [this] {
             silent_on("sgs! off");
             EXPECT_THROW(invoke(refresh_button()), vorlix::io_error);
         },
         "Stopped at \"sgs! off\": " + stopped + "Uncertain: the outputs and the grid short (" + silent_reason + ")",
         amber, "OUTPUTS UNKNOWN"},
        {"box silent on output enable",
         [this] {
             silent_on("sx! oe");
             EXPECT_THROW(invoke(refresh_button()), vorlix::io_error);
         },
         "Stopped at \"sx! oe\" (" + silent_reason + "): the socket was made dead (od, reset, every pin NC)", amber,
         "Outputs off"},
        {"box refuses a pin",
         [this] {
             box->responder = [](std::string_view command) {
                 return command == "sx! 3 NC" ? "ERR bad argument\r\n!end sx!\r\n" : identifying_reply(command);
             };
             EXPECT_THROW(invoke(refresh_button()), vorlix::refused_command_error);
         },
         "Stopped at \"sx! 3 NC\": " + stopped +
             "Uncertain: the outputs, the grid short and every pin from 3 on (the box refused \"sx! 3 NC\": ERR bad "
             "argument)",
         amber, "OUTPUTS UNKNOWN"},
        // Pin 2's marker twice: the second is left over before pin 3.
        {"box answers out of step",
         [this] {
             box->responder = [](std::string_view command) {
                 return identifying_reply(command) + (command == "sx! 2 NC" ? "!end sx!\r\n" : "");
             };
             const auto before = static_cast<std::ptrdiff_t>(box->commands().size());
             EXPECT_THROW(invoke(refresh_button()), vorlix::stray_marker_error);
             const auto all = box->commands();
             const std::vector<std::string> commands(all.begin() + before, all.end());
             // id, od, reset, pins 1 and 2; then the safe-off.
             std::vector<std::string> expected{"id!",      "sx! od", "sx! reset", "sx! 1 NC",
                                               "sx! 2 NC", "sx! od", "sx! reset"};
             for (int pin = 1; pin <= 12; ++pin) expected.push_back("sx! " + std::to_string(pin) + " NC");
             EXPECT_EQ(commands, expected);
             EXPECT_EQ(app->vorlix_output_enable.get(), 0);
         },
         "the box sent an end marker no command asked for (after \"sx! 2 NC\"); its answers cannot be matched to "
         "the commands: the socket was made dead (od, reset, every pin NC), but the box's answers cannot be trusted",
         amber, "OUTPUTS UNKNOWN"},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_box();
        app->vorlix_comport.set("/dev/ttyUSB7");
        app->vorlix_output_enable.set(1);
        invoke(refresh_button());
        ASSERT_EQ(outputs_text(), "OUTPUTS ENABLED");
        c.act();
        EXPECT_EQ(status_text(), c.status);
        EXPECT_EQ(status_line().cget("-bg"), c.status_bg.empty() ? plain_bg() : c.status_bg);
        EXPECT_EQ(outputs_text(), c.outputs);
        const bool danger = c.outputs.starts_with("OUTPUTS");  // in capitals: enabled or unknown
        EXPECT_EQ(outputs_marker().cget("-bg"), danger ? red : plain_bg());
        EXPECT_EQ(outputs_marker().cget("-fg"), danger ? "white" : plain_fg());
    }
}

TEST_F(status_test, port_names_and_reasons_reach_the_line_and_the_box_as_they_are) {
    start();
    app->vorlix_comport.set("$x[exit]{ SN:1");
    box->fail_open = "busy [exit 3] {$env(HOME)}";
    invoke(refresh_button());
    EXPECT_TRUE(interp.root_exists());
    EXPECT_EQ(status_text(), "Nothing sent to $x[exit]{: busy [exit 3] {$env(HOME)}");
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].detail, "Port: $x[exit]{\nReason: busy [exit 3] {$env(HOME)}");
}

TEST_F(status_test, the_connection_test_leaves_the_line_as_it_was) {
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    invoke(refresh_button());
    const std::string before = status_text();
    invoke(test_button());
    EXPECT_EQ(status_text(), before);
    box->fail_open = "No such file or directory";
    invoke(test_button());
    EXPECT_EQ(status_text(), before);
    EXPECT_EQ(status_line().cget("-bg"), plain_bg());
}

TEST_F(status_test, message_boxes_carry_the_port_and_the_reason) {
    struct detail_case {
        std::string name;
        std::function<void()> arrange;
        bool from_test;  // else from "Refresh relays"
        shown_box expected;
    };
    const std::vector<detail_case> cases = {
        {"port busy",
         [this] { box->fail_open = "Device or resource busy"; },
         false,
         {"error", "Error", "No Vorlix detected or connection to Vorlix error.",
          "Port: /dev/ttyUSB7\nReason: Device or resource busy"}},
        {"silent box on test",
         [this] { box->responder = [](std::string_view) { return std::string(); }; },
         true,
         {"error", "Error", "No Vorlix detected or connection to Vorlix error.",
          "Port: /dev/ttyUSB7\nReason: Errorneous vorlix response"}},
        // Connect takes writes 0 to 2, od 3 to 5: write 6 begins "sx! reset".
        {"write time-out in mid-apply",
         [this] { box->fail_write_at = 6; },
         false,
         {"error", "Error", "Sending the settings to Vorlix failed.",
          "Port: /dev/ttyUSB7\nFailed command: sx! reset\nReason: Write timeout"}},
        {"box silent on a pin",
         [this] {
             box->responder = [](std::string_view command) {
                 return command == "sx! 5 NC" ? std::string("\r\n") : identifying_reply(command);
             };
         },
         false,
         {"error", "Error", "Sending the settings to Vorlix failed.",
          "Port: /dev/ttyUSB7\nFailed command: sx! 5 NC\n"
          "Reason: I/O error: the box sent an empty reply line or nothing within the read time-out"}},
        {"box refuses a pin",
         [this] {
             box->responder = [](std::string_view command) {
                 return command == "sx! 5 NC" ? "ERR bad argument\r\n!end sx!\r\n" : identifying_reply(command);
             };
         },
         false,
         {"error", "Error", "Sending the settings to Vorlix failed.",
          "Port: /dev/ttyUSB7\nFailed command: sx! 5 NC\nReason: the box refused \"sx! 5 NC\": ERR bad argument"}},
        {"test of a box that reports everything",
         [] {},
         true,
         {"info", "", "Vorlix test ok.", "Port: /dev/ttyUSB7\nSerial number: 512\nFirmware: 1.7\nBoot loader: no"}},
        {"test of a box in its boot loader",
         [this] {
             box->responder = [](std::string_view) {
                 return std::string("!SN: 77\r\n!FW: 2.10.3\r\n!BL: TRUE\r\n!end id!\r\n");
             };
         },
         true,
         {"info", "", "Vorlix test ok.", "Port: /dev/ttyUSB7\nSerial number: 77\nFirmware: 2.10\nBoot loader: yes"}},
        {"test of a box that reports nothing",
         [this] { box->responder = [](std::string_view) { return std::string("!end id!\r\n"); }; },
         true,
         {"info", "", "Vorlix test ok.",
          "Port: /dev/ttyUSB7\nSerial number: not reported\nFirmware: not reported\nBoot loader: not reported"}},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_box();
        c.arrange();
        app->vorlix_comport.set("/dev/ttyUSB7");
        clear_records();
        try {
            invoke(c.from_test ? test_button() : refresh_button());
        } catch (const std::exception&) {
            // A failure in mid-apply passes on after its box; its report is tested elsewhere.
        }
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0], c.expected);
        EXPECT_EQ(boxes->shown[0].detail, c.expected.detail);
    }
}

}  // namespace
}  // namespace vorlix_gui::testing
