#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

class layout_test : public window_test {
protected:
    void SetUp() override { start(); }

    std::string grid_option(const tk::widget& w, const std::string& option) {
        tk::tcl_obj info = interp.eval({"grid", "info", w.path()});
        tk::tcl_obj value = interp.eval({"dict", "get", info, option});
        return value.str();
    }
    std::string widget_class(const tk::widget& w) { return eval({"winfo", "class", w.path()}); }
};

TEST_F(layout_test, window_is_fixed_in_size_and_titled_with_the_version) {
    EXPECT_EQ(eval({"wm", "resizable", "."}), "0 0");
    EXPECT_EQ(eval({"wm", "title", "."}), "Vorlix switching box 1.0.0");
}

TEST_F(layout_test, window_icon_is_the_largest_picture_of_the_icon_file) {
    EXPECT_EQ(eval({"image", "type", "::vorlix_window_icon"}), "photo");
    EXPECT_EQ(eval({"image", "width", "::vorlix_window_icon"}), "256");
    EXPECT_EQ(eval({"image", "height", "::vorlix_window_icon"}), "256");
}

// The socket picture stands beside the matrix; the rows below span both.
TEST_F(layout_test, ridged_frames_stack_in_one_column_with_the_picture_beside_the_matrix) {
    struct frame_case {
        int row;
        int column;
        std::string sticky;
        std::string columnspan;
    };
    const std::vector<frame_case> cases = {
        {0, 0, "", "1"}, {0, 1, "nesw", "1"}, {1, 0, "nesw", "2"}, {2, 0, "nesw", "2"}, {3, 0, "nesw", "2"}};
    for (const auto& [row, column, sticky, columnspan] : cases) {
        SCOPED_TRACE(std::to_string(row) + " " + std::to_string(column));
        tk::widget frame = cell(".", row, column);
        EXPECT_EQ(widget_class(frame), "Frame");
        EXPECT_EQ(frame.cget("-relief"), "ridge");
        EXPECT_EQ(frame.cget("-bd"), "2");
        EXPECT_EQ(grid_option(frame, "-sticky"), sticky);
        EXPECT_EQ(grid_option(frame, "-columnspan"), columnspan);
    }
    EXPECT_EQ(cell(".frame_socket", 0, 0).path(), ".frame_socket.picture");
    EXPECT_EQ(widget_class(cell(".frame_socket", 0, 0)), "Canvas");
    // The tube chooser's frame, made last, ends the port row.
    EXPECT_EQ(cell(".frame_mid", 0, 3).path(), ".frame_tube");
    EXPECT_EQ(eval({"grid", "size", "."}), "2 4");
    // The application object is a frame of its own that is never placed.
    EXPECT_EQ(eval({"winfo", "manager", app->self.path()}), "");
}

TEST_F(layout_test, matrix_has_captions_pin_numbers_and_a_radio_button_per_pin_and_source) {
    const std::vector<std::string> sources = {"NC", "HV1", "HV2", "GND", "NV1", "HTR2", "HTR1"};
    const std::string window_bg = eval({".", "cget", "-background"});
    EXPECT_EQ(eval({"grid", "size", ".frame_top"}), "13 8");

    tk::widget corner = cell(".frame_top", 0, 0);
    EXPECT_EQ(widget_class(corner), "Label");
    EXPECT_EQ(corner.cget("-text"), "Pin#");
    EXPECT_EQ(corner.cget("-width"), "8");
    EXPECT_EQ(corner.cget("-bg"), window_bg);
    EXPECT_EQ(grid_option(corner, "-sticky"), "");

    for (int column = 1; column <= 12; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        tk::widget number = cell(".frame_top", 0, column);
        EXPECT_EQ(widget_class(number), "Label");
        EXPECT_EQ(number.cget("-text"), std::to_string(column));
        EXPECT_EQ(number.cget("-width"), "5");
        EXPECT_EQ(number.cget("-bg"), window_bg);
        EXPECT_EQ(grid_option(number, "-sticky"), "nesw");
    }

    for (int row = 1; row <= 7; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        const std::string colour = row % 2 == 1 ? "white" : window_bg;
        tk::widget caption = cell(".frame_top", row, 0);
        EXPECT_EQ(widget_class(caption), "Label");
        EXPECT_EQ(caption.cget("-text"), sources[static_cast<std::size_t>(row - 1)]);
        EXPECT_EQ(caption.cget("-width"), "8");
        EXPECT_EQ(caption.cget("-bg"), colour);
        EXPECT_EQ(grid_option(caption, "-sticky"), "nesw");
        for (int column = 1; column <= 12; ++column) {
            SCOPED_TRACE("column " + std::to_string(column));
            tk::widget button = radio(column, row);
            EXPECT_EQ(widget_class(button), "Radiobutton");
            EXPECT_EQ(button.cget("-text"), "");
            EXPECT_EQ(button.cget("-value"), std::to_string(row - 1));
            EXPECT_EQ(button.cget("-variable"), app->vorlix_rb_matrix[static_cast<std::size_t>(column - 1)].name());
            EXPECT_EQ(button.cget("-bg"), colour);
            EXPECT_EQ(grid_option(button, "-sticky"), "nesw");
        }
    }
}

TEST_F(layout_test, pins_have_twelve_distinct_variables) {
    app->vorlix_rb_matrix[2].set(4);
    for (int pin = 1; pin <= 12; ++pin)
        EXPECT_EQ(app->vorlix_rb_matrix[static_cast<std::size_t>(pin - 1)].get(), pin == 3 ? 4 : 0) << pin;
}

TEST_F(layout_test, port_row_and_command_row_hold_their_controls) {
    struct control_case {
        std::string frame;
        int column;
        std::string kind;
        std::string text;
        std::string width;
        std::string sticky;
        std::string padx;
        std::string pady;
    };
    const std::vector<control_case> cases = {
        {".frame_mid", 0, "Label", "Vorlix COM port:", "0", "", "10", "10"},
        {".frame_mid", 1, "TCombobox", "", "30", "", "0", "0"},
        {".frame_mid", 2, "Button", "Test Vorlix connection", "20", "w", "10", "10"},
        {".frame_bottom", 0, "Button", "Reset pin matix", "15", "w", "10", "10"},
        {".frame_bottom", 1, "Button", "Refresh relays", "15", "w", "10", "10"},
        {".frame_bottom", 2, "Checkbutton", "Output enable", "0", "", "0", "0"},
        // Spacing on the right only, so that no text touches the window's edge.
        {".frame_bottom", 3, "Checkbutton", "Grid short enable", "0", "", "0 10", "0"},
    };
    EXPECT_EQ(eval({"grid", "size", ".frame_mid"}), "4 1");     // the tube chooser ends the row
    EXPECT_EQ(eval({"grid", "size", ".frame_bottom"}), "4 3");  // below them, the setup files and the warm-up
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame + " column " + std::to_string(c.column));
        tk::widget w = cell(c.frame, 0, c.column);
        EXPECT_EQ(widget_class(w), c.kind);
        if (c.kind != "TCombobox") {
            EXPECT_EQ(w.cget("-text"), c.text);
        }
        EXPECT_EQ(w.cget("-width"), c.width);
        EXPECT_EQ(grid_option(w, "-sticky"), c.sticky);
        EXPECT_EQ(grid_option(w, "-padx"), c.padx);
        EXPECT_EQ(grid_option(w, "-pady"), c.pady);
    }
    EXPECT_EQ(cell(".frame_bottom", 0, 2).cget("-variable"), app->vorlix_output_enable.name());
    EXPECT_EQ(cell(".frame_bottom", 0, 3).cget("-variable"), app->vorlix_grid_short_enable.name());
}

TEST_F(layout_test, every_column_starts_on_nc_and_both_switches_cleared) {
    for (int column = 1; column <= 12; ++column)
        for (int row = 1; row <= 7; ++row) {
            tk::widget button = radio(column, row);
            bool selected = eval({"set", button.cget("-variable")}) == button.cget("-value");
            EXPECT_EQ(selected, row == 1) << "column " << column << " row " << row;
        }
    EXPECT_EQ(app->vorlix_output_enable.get(), 0);
    EXPECT_EQ(app->vorlix_grid_short_enable.get(), 0);
}

TEST_F(layout_test, port_combo_box_is_editable_empty_and_bound_to_the_port_variable) {
    tk::widget box_widget = combo();
    EXPECT_EQ(box_widget.cget("-state"), "normal");
    EXPECT_EQ(box_widget.cget("-textvariable"), app->vorlix_comport.name());
    EXPECT_EQ(eval({"llength", box_widget.cget("-values")}), "0");
    EXPECT_EQ(box_widget.call({"get"}).str(), "");

    box_widget.call({"insert", "end", "/dev/ttyUSB1"});
    EXPECT_EQ(app->vorlix_comport.get(), "/dev/ttyUSB1");
}

TEST_F(layout_test, keyboard_focus_follows_the_creation_order) {
    show();
    std::vector<std::string> expected;
    for (int column = 1; column <= 12; ++column)
        for (int row = 1; row <= 7; ++row) expected.push_back(radio(column, row).path());
    for (int column = 0; column <= 2; ++column) expected.push_back(cell(".frame_mid", 0, column).path());
    for (int column = 0; column <= 3; ++column) expected.push_back(cell(".frame_bottom", 0, column).path());
    for (int column = 0; column <= 1; ++column) expected.push_back(cell(".frame_bottom", 1, column).path());
    expected.push_back(".frame_bottom.save_tube_type");
    expected.push_back(".frame_bottom.warm_up.seconds");
    expected.push_back(".frame_status.all_off");
    expected.push_back(".frame_tube.tube_chooser");
    expected.erase(std::find(expected.begin(), expected.end(), cell(".frame_mid", 0, 0).path()));

    std::vector<std::string> order;
    std::string current = ".";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        current = eval({"tk_focusNext", current});
        order.push_back(current);
    }
    EXPECT_EQ(order, expected);
    EXPECT_EQ(eval({"tk_focusNext", current}), expected.front());
}

TEST_F(layout_test, widgets_are_made_in_the_order_of_the_window) {
    std::vector<std::string> expected{app->self.path(), ".frame_top",    ".frame_socket", ".frame_mid",
                                      ".frame_bottom",  ".frame_status", ".frame_tube"};
    tk::tcl_obj top_level = interp.eval({"winfo", "children", "."});
    EXPECT_EQ(top_level.str(), tk::tcl_obj::list(expected).str());

    std::vector<std::string> matrix{cell(".frame_top", 0, 0).path()};
    for (int row = 1; row <= 7; ++row) matrix.push_back(cell(".frame_top", row, 0).path());
    for (int column = 1; column <= 12; ++column)
        for (int row = 0; row <= 7; ++row) matrix.push_back(cell(".frame_top", row, column).path());
    EXPECT_EQ(interp.eval({"winfo", "children", ".frame_top"}).str(), tk::tcl_obj::list(matrix).str());
}

}  // namespace
}  // namespace vorlix_gui::testing
