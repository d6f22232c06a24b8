#include "window_figures.hpp"

#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <thread>

#include "app/vorlix_main_app.hpp"
#include "child_run.hpp"
#include "tk/interpreter.hpp"
#include "tk/message_boxes.hpp"
#include "tk/tcl_error.hpp"
#include "tk/widget.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix::bench {

namespace {

using namespace std::chrono_literals;

class counted_message_boxes final : public tk::message_boxes {
public:
    explicit counted_message_boxes(int& shown) : shown_(shown) {}
    void show_error(const std::string&, const std::string&, const std::string&) override { ++shown_; }
    void show_info(const std::string&, const std::string&) override { ++shown_; }
    std::size_t ask(const tk::question& asked) override {
        ++shown_;
        return asked.default_answer;
    }

private:
    int& shown_;
};

// The radio button of one pin (column 1 to 12) and source (row 1 to 7).
tk::widget matrix_cell(tk::interpreter& interp, int column, int row) {
    auto slaves = interp.eval({"grid", "slaves", ".frame_top", "-row", row, "-column", column}).str();
    return tk::widget(interp, slaves);
}

}  // namespace

std::vector<duration> time_window_clicks(const std::string& port, std::size_t clicks, int& message_boxes_shown,
                                         const std::function<void()>& floor_apply,
                                         std::vector<duration>& floor_applies) {
    const auto started_in = std::filesystem::current_path();
    std::ostream console(nullptr);
    std::vector<duration> samples;
    {
        tk::interpreter interp("vorlix_bench_window");
        vorlix_gui::app_services services;
        services.open_port = open_serial_port;
        services.comports = [] { return std::vector<port_info>{}; };  // no box listed: no apply at start
        services.message_boxes = std::make_shared<counted_message_boxes>(message_boxes_shown);
        services.locate_bundle = [] {
            return vorlix_gui::bundle_location{false, VORLIX_GUI_BUILD_DIR, VORLIX_GUI_BUILD_DIR,
                                               VORLIX_GUI_BUILD_DIR "/vorlix_gui"};
        };
        services.console = &console;
        services.argv0 = "vorlix_bench";
        vorlix_gui::VorlixMainApp app(interp, std::move(services));
        app.vorlix_comport.set(port);
        interp.update();

        for (std::size_t i = 0; i < clicks; ++i) {
            auto cell = matrix_cell(interp, 1 + static_cast<int>(i % 12), 1 + static_cast<int>((i / 12) % 7));
            samples.push_back(time_one([&] { cell.call({"invoke"}); }));
            interp.update();  // the redraw, as between a user's clicks
            floor_applies.push_back(time_one(floor_apply));
        }
    }
    std::filesystem::current_path(started_in);
    return samples;
}

namespace {

// Starts the program, waits for its window to be idle and mapped, closes it.
child_end start_and_close(tk::interpreter& sender, peak_memory peak, duration& until_idle) {
    child_run gui(VORLIX_GUI_PATH, {}, peak);
    // Answered by the program's event loop once start-up is over.
    const tk::tcl_obj idle_and_mapped("update idletasks; winfo ismapped .");
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (true) {
        try {
            if (sender.eval({"send", "vorlix_gui", idle_and_mapped}).str() == "1") break;
        } catch (const tk::tcl_error&) {
            // Not yet registered under its name.
        }
        if (std::chrono::steady_clock::now() > give_up) throw std::runtime_error("vorlix_gui did not come up");
        std::this_thread::sleep_for(200us);
    }
    until_idle = std::chrono::steady_clock::now() - gui.started();
    // Answered before the window goes, so that the answer has somewhere to go.
    sender.eval({"send", "vorlix_gui", "after idle {destroy .}"});
    auto end = gui.wait();
    if (end.exit_status != 0)
        throw std::runtime_error("vorlix_gui ended with status " + std::to_string(end.exit_status));
    return end;
}

}  // namespace

std::vector<duration> time_window_start_ups(std::size_t start_ups, long& max_rss_kib) {
    tk::interpreter sender("vorlix_bench");
    sender.eval({"wm", "withdraw", "."});
    std::vector<duration> samples;
    duration until_idle{0};
    for (std::size_t i = 0; i < start_ups; ++i) {
        start_and_close(sender, peak_memory::not_measured, until_idle);
        samples.push_back(until_idle);
    }
    for (int i = 0; i < 3; ++i)
        max_rss_kib = std::max(max_rss_kib, start_and_close(sender, peak_memory::measured, until_idle).max_rss_kib);
    return samples;
}

}  // namespace vorlix::bench
