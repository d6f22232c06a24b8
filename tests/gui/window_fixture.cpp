#include "window_fixture.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <stdlib.h>
#include <unistd.h>

#include "vorlix/serial_port.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix_gui::testing {

std::string identifying_reply(std::string_view command) {
    if (command == "id!") return "!SN: 512\r\n!FW: 1.7\r\n!BL: false\r\n!end id!\r\n";
    return vorlix::testing::healthy_reply(command);
}

window_test::window_test()
    : started_in_(std::filesystem::current_path()),
      audit_log_(std::filesystem::temp_directory_path() /
                 ("vorlix-gui-test-audit-" + std::to_string(::getpid()) + ".jsonl")) {
    ::setenv("VORLIX_AUDIT", audit_log_.c_str(), 1);
    box->responder = identifying_reply;
    if (const char* chosen = std::getenv("VORLIX_GUI_TEST_SCALE")) scale = parse_window_scale(chosen);
    location = {false, VORLIX_GUI_BUILD_DIR, VORLIX_GUI_BUILD_DIR, VORLIX_GUI_BUILD_DIR "/vorlix_gui"};
}

window_test::~window_test() {
    app.reset();
    std::filesystem::current_path(started_in_);
    std::error_code ignored;
    std::filesystem::remove(audit_log_, ignored);
    std::filesystem::remove(std::filesystem::path(audit_log_) += ".lock", ignored);
    ::unsetenv("VORLIX_AUDIT");
}

void window_test::start() {
    app_services services;
    // A link opens its port once, when it connects.
    services.open_port = [this](const std::string& name, const vorlix::port_settings& settings) {
        ++links_made;
        if (opener) return opener(name, settings);
        // Like the operating system, no port has an empty name.
        if (name.empty()) throw vorlix::serial_error("No such file or directory");
        return vorlix::testing::fake_opener(box)(name, settings);
    };
    services.comports = [this] {
        if (enumerator_error) throw vorlix::serial_error(*enumerator_error);
        return ports;
    };
    services.message_boxes = boxes;
    services.file_dialogs = dialogs;
    services.text_prompts = prompts;
    services.locate_bundle = [this] { return location; };
    services.console = &console;
    services.error_report = &errors;
    services.argv0 = "vorlix_gui_window_tests";
    services.time_of_day = [] { return std::string("12:34:56"); };
    services.scale = scale;
    services.tube_folders = [this] { return vorlix::tube_folders{VORLIX_GUI_BUILD_DIR "/tubes", user_tubes}; };
    app = std::make_unique<VorlixMainApp>(interp, std::move(services));
}

void window_test::show() {
    for (int tries = 0; tries < 200 && eval({"winfo", "viewable", "."}) != "1"; ++tries) {
        interp.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    interp.update();
    ASSERT_EQ(eval({"winfo", "viewable", "."}), "1");
}

std::vector<std::string> window_test::switch_commands() const {
    std::vector<std::string> result;
    for (const auto& command : box->commands())
        if (command != "id!") result.push_back(command);
    return result;
}

std::vector<std::string> window_test::apply_commands(const std::array<int, 12>& sources, bool output_enable,
                                                     bool grid_short) {
    static const char* const names[] = {"NC", "HV1", "HV2", "GND", "NV1", "HTR2", "HTR1"};
    std::vector<std::string> result{"sx! od", "sx! reset"};
    for (int pin = 1; pin <= 12; ++pin)
        result.push_back("sx! " + std::to_string(pin) + " " + names[sources[static_cast<std::size_t>(pin - 1)]]);
    result.push_back(grid_short ? "sgs! on" : "sgs! off");
    if (output_enable) result.push_back("sx! oe");
    return result;
}

std::vector<std::string> window_test::console_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(console.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void window_test::clear_records() {
    box->writes.clear();
    box->events.clear();
    box->opened_names.clear();
    boxes->shown.clear();
    boxes->questions.clear();
    console.str("");
    errors.str("");
    links_made = 0;
}

tk::widget window_test::cell(const std::string& frame, int row, int column) {
    tk::tcl_obj slaves = interp.eval({"grid", "slaves", frame, "-row", row, "-column", column});
    int count = 0;
    Tcl_Obj** elements = nullptr;
    Tcl_ListObjGetElements(nullptr, slaves.get(), &count, &elements);
    EXPECT_EQ(count, 1) << frame << " row " << row << " column " << column;
    return tk::widget(interp, count > 0 ? Tcl_GetString(elements[0]) : "");
}

std::string window_test::eval(std::vector<tk::tcl_obj> words) { return interp.eval(words).str(); }

void window_test::invoke(const tk::widget& w) { w.call({"invoke"}); }

namespace {

int as_int(const std::string& text) { return std::stoi(text); }

}  // namespace

// A widget clips when it gets less room than it asks for, or when its text
// needs more than the room inside its border, highlight and padding (a
// fixed -width counts in average characters, a translation in real ones);
// a text that wraps must wrap within that room. Below the matrix, nothing
// may touch its frame's edge either, and the window must fit the screen.
std::vector<std::string> window_test::clipped_texts() {
    show();
    std::vector<std::string> problems;
    auto number = [this](std::vector<tk::tcl_obj> words) { return as_int(eval(std::move(words))); };
    if (number({"winfo", "reqwidth", "."}) > number({"winfo", "screenwidth", "."}))
        problems.push_back(". is wider than the screen");
    // A screen of 800 x 600 pixels at 96 dpi, less a window manager's frame
    // and title bar: the window must fit on it.
    double screen_dpi = 0;
    tk::tcl_obj measured = interp.eval({"winfo", "fpixels", ".", "1i"});
    Tcl_GetDoubleFromObj(nullptr, measured.get(), &screen_dpi);
    const double screen_share = screen_dpi / 96.0;
    if (number({"winfo", "reqwidth", "."}) > 792 * screen_share)
        problems.push_back(". is wider than an 800 x 600 screen leaves room for: " + eval({"winfo", "reqwidth", "."}));
    if (number({"winfo", "reqheight", "."}) > 560 * screen_share)
        problems.push_back(". is taller than an 800 x 600 screen leaves room for: " +
                           eval({"winfo", "reqheight", "."}));
    for (const std::string frame :
         {".frame_top", ".frame_socket", ".frame_mid", ".frame_bottom", ".frame_bottom.warm_up", ".frame_status"}) {
        const int frame_width = number({"winfo", "width", frame});
        const int border = number({frame, "cget", "-bd"});
        // The warm-up's row is as wide as its widgets; its own frame keeps it off the edge.
        const int edge_margin =
            frame == ".frame_top" || frame == ".frame_socket" || frame == ".frame_bottom.warm_up" ? 0 : 4;
        tk::tcl_obj children = interp.eval({"winfo", "children", frame});
        int count = 0;
        Tcl_Obj** elements = nullptr;
        Tcl_ListObjGetElements(nullptr, children.get(), &count, &elements);
        for (int i = 0; i < count; ++i) {
            const std::string w = Tcl_GetString(elements[i]);
            if (eval({"winfo", "ismapped", w}) != "1") continue;
            const int width = number({"winfo", "width", w});
            const int x = number({"winfo", "x", w});
            if (width < number({"winfo", "reqwidth", w}) ||
                number({"winfo", "height", w}) < number({"winfo", "reqheight", w}))
                problems.push_back(w + " gets less room than it asks");
            if (x + width > frame_width - border - edge_margin) problems.push_back(w + " reaches the frame's edge");
            const std::string kind = eval({"winfo", "class", w});
            if (kind != "Button" && kind != "Label") continue;
            const std::string text = eval({w, "cget", "-text"});
            if (text.empty()) continue;
            const int room = width - 2 * (number({w, "cget", "-bd"}) + number({w, "cget", "-highlightthickness"}) +
                                          number({"winfo", "pixels", w, eval({w, "cget", "-padx"})}));
            if (kind == "Label") {
                const int wrap = number({"winfo", "pixels", w, eval({w, "cget", "-wraplength"})});
                if (wrap > room) problems.push_back(w + " wraps wider than it is");
                if (wrap > 0) continue;
            }
            // A text of several lines needs the room of its widest.
            const std::string font = eval({w, "cget", "-font"});
            int widest = 0;
            for (std::size_t start = 0; start <= text.size();) {
                const std::size_t end = std::min(text.find('\n', start), text.size());
                widest = std::max(widest, number({"font", "measure", font, text.substr(start, end - start)}));
                start = end + 1;
            }
            if (widest > room) problems.push_back(w + " cuts \"" + text + "\"");
        }
    }
    for (auto& problem : picture_problems()) problems.push_back(std::move(problem));
    return problems;
}

namespace {

struct item_box {
    std::string tags;
    int left, top, right, bottom;
    bool overlaps(const item_box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool inside(const item_box& other) const {
        return left >= other.left && right <= other.right && top >= other.top && bottom <= other.bottom;
    }
    // The box as that of a circle (a pin): does the other box reach into it?
    bool circle_meets(const item_box& other) const {
        const double centre_x = (left + right) / 2.0;
        const double centre_y = (top + bottom) / 2.0;
        const double radius = (right - left) / 2.0;
        const double nearest_x = std::clamp(centre_x, double(other.left), double(other.right));
        const double nearest_y = std::clamp(centre_y, double(other.top), double(other.bottom));
        return std::hypot(nearest_x - centre_x, nearest_y - centre_y) < radius;
    }
};

}  // namespace

// Every item of the socket picture lies inside it; no text covers another
// text or a pin other than its own, and each pin's number stays in its pin.
std::vector<std::string> window_test::picture_problems() {
    const std::string picture = socket_picture_canvas().path();
    const int width = std::stoi(eval({"winfo", "width", picture}));
    const int height = std::stoi(eval({"winfo", "height", picture}));
    std::vector<item_box> texts;
    std::vector<item_box> pins;
    std::vector<std::string> problems;
    for (const auto& id : list_of(interp.eval({picture, "find", "all"}))) {
        const std::vector<std::string> corners = list_of(interp.eval({picture, "bbox", id}));
        if (corners.size() != 4) continue;
        const item_box box{eval({picture, "itemcget", id, "-tags"}), std::stoi(corners[0]), std::stoi(corners[1]),
                           std::stoi(corners[2]), std::stoi(corners[3])};
        if (box.left < 0 || box.top < 0 || box.right > width || box.bottom > height)
            problems.push_back(picture + ": " + box.tags + " leaves the picture");
        // Tk's bounding boxes err by a pixel on the large side; a pin is its
        // exact circle.
        const std::string kind = eval({picture, "type", id});
        if (kind == "text") texts.push_back({box.tags, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1});
        if (box.tags.rfind("pin_disc_", 0) == 0) {
            const auto exact = list_of(interp.eval({picture, "coords", id}));
            pins.push_back({box.tags, int(std::lround(std::stod(exact[0]))), int(std::lround(std::stod(exact[1]))),
                            int(std::lround(std::stod(exact[2]))), int(std::lround(std::stod(exact[3])))});
        }
    }
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].overlaps(texts[j]))
                problems.push_back(picture + ": " + texts[i].tags + " overlaps " + texts[j].tags);
    for (const auto& text : texts)
        for (const auto& pin : pins) {
            const std::string number = pin.tags.substr(std::string("pin_disc_").size());
            if (text.tags == "pin_number_" + number) {
                if (!text.inside(pin)) problems.push_back(picture + ": " + text.tags + " sticks out of its pin");
            } else if (pin.circle_meets(text)) {
                problems.push_back(picture + ": " + text.tags + " covers " + pin.tags);
            }
        }
    return problems;
}

std::vector<std::string> window_test::list_of(const tk::tcl_obj& list) {
    int count = 0;
    Tcl_Obj** elements = nullptr;
    Tcl_ListObjGetElements(nullptr, list.get(), &count, &elements);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.emplace_back(Tcl_GetString(elements[i]));
    return result;
}

std::string window_test::status_text() { return status_line().cget("-text"); }

std::string window_test::outputs_text() { return outputs_marker().cget("-text"); }

void window_test::open_port_list() {
    eval({"ttk::combobox::Post", combo().path()});
    eval({"ttk::combobox::Unpost", combo().path()});
}

}  // namespace vorlix_gui::testing
