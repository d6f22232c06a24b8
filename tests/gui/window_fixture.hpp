#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/vorlix_main_app.hpp"
#include "fake_port.hpp"
#include "recording_message_boxes.hpp"
#include "scripted_file_dialogs.hpp"
#include "scripted_text_prompts.hpp"
#include "tk/interpreter.hpp"
#include "tk/widget.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix_gui::testing {

inline const vorlix::port_info attached_box{"/dev/ttyACM0", 0x0483, 0xA2FD, "512"};

// The real window under the test's X server, with a fake box behind every
// link the window makes, a listed set of ports and recorded message boxes.
class window_test : public ::testing::Test {
protected:
    window_test();
    ~window_test() override;

    // Runs the constructor (the whole start-up).
    void start();
    // Lets the window appear on the screen.
    void show();

    // What the box received, without the identification.
    std::vector<std::string> switch_commands() const;
    // The commands of one apply: fifteen, and oe last when the outputs are enabled.
    static std::vector<std::string> apply_commands(const std::array<int, 12>& sources, bool output_enable,
                                                   bool grid_short);
    static std::vector<std::string> apply_commands_all_nc() { return apply_commands({}, false, false); }

    std::vector<std::string> console_lines() const;
    void clear_records();

    // The one widget at a grid cell of a frame.
    tk::widget cell(const std::string& frame, int row, int column);
    tk::widget radio(int column, int row) { return cell(".frame_top", row, column); }
    tk::widget combo() { return tk::widget(interp, ".frame_mid.combo_vorlix_port"); }
    std::string eval(std::vector<tk::tcl_obj> words);
    void invoke(const tk::widget& w);
    // Opens the port list as a user does (it runs the post command) and closes it again.
    void open_port_list();

    tk::widget status_line() { return tk::widget(interp, ".frame_status.status"); }
    tk::widget outputs_marker() { return tk::widget(interp, ".frame_status.outputs"); }
    tk::widget all_off_button() { return tk::widget(interp, ".frame_status.all_off"); }
    // The widgets whose text the window cuts off, each with what is wrong;
    // empty when every text fits. Shows the window first.
    std::vector<std::string> clipped_texts();

    // The socket picture's items that leave it or cover each other; part of clipped_texts.
    std::vector<std::string> picture_problems();
    tk::widget socket_picture_canvas() { return tk::widget(interp, ".frame_socket.picture"); }
    static std::vector<std::string> list_of(const tk::tcl_obj& list);

    // What the status line and the outputs marker show.
    std::string status_text();
    std::string outputs_text();

    tk::interpreter interp{"vorlix_gui_window_tests"};
    std::shared_ptr<vorlix::testing::fake_box> box = std::make_shared<vorlix::testing::fake_box>();
    std::vector<vorlix::port_info> ports;
    std::optional<std::string> enumerator_error;  // the enumerator throws serial_error with it
    vorlix::port_opener opener;                   // set: the links open their ports with it instead
    std::shared_ptr<recording_message_boxes> boxes = std::make_shared<recording_message_boxes>();
    std::shared_ptr<scripted_file_dialogs> dialogs = std::make_shared<scripted_file_dialogs>();
    std::shared_ptr<scripted_text_prompts> prompts = std::make_shared<scripted_text_prompts>();
    std::ostringstream console;
    std::ostringstream errors;
    bundle_location location;
    // The window's --scale; VORLIX_GUI_TEST_SCALE sets it for a whole run
    // (the runs on a 192-dpi screen).
    std::optional<window_scale> scale;
    int links_made = 0;
    // The user's own tube folder; none unless a test sets it before start.
    std::optional<std::filesystem::path> user_tubes;
    std::unique_ptr<VorlixMainApp> app;

private:
    std::filesystem::path started_in_;
    // Each test's own audit log, so that what one test left on no other
    // start reports.
    std::filesystem::path audit_log_;
};

// Answers the identification with a serial number and firmware version,
// every other command with its end marker.
std::string identifying_reply(std::string_view command);

}  // namespace vorlix_gui::testing
