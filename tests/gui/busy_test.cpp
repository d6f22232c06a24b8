#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include <tcl.h>

#include "vorlix/serial_port.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

// The real port, telling of each write before it goes out.
class spying_port : public vorlix::serial_port {
public:
    spying_port(std::unique_ptr<vorlix::serial_port> port, std::function<void(std::string_view)> before_write)
        : port_(std::move(port)), before_write_(std::move(before_write)) {}
    void write(std::string_view bytes) override {
        before_write_(bytes);
        port_->write(bytes);
    }
    void flush() override { port_->flush(); }
    std::string read_until(std::size_t max_size) override { return port_->read_until(max_size); }
    void close() override { port_->close(); }

private:
    std::unique_ptr<vorlix::serial_port> port_;
    std::function<void(std::string_view)> before_write_;
};

// What the window showed when the first byte of a command left.
struct seen_at_first_write {
    bool seen = false;
    std::string busy;
    std::string cursor;
    std::string status;
    bool drawing_pending = false;
};

class busy_test : public window_test {
protected:
    void SetUp() override {
        vorlix::sim::box_options slow;
        slow.reply_delay = std::chrono::milliseconds(30);
        sim = std::make_unique<vorlix::sim::box_simulator>(slow);
        opener = [this](const std::string& name, const vorlix::port_settings& settings) {
            return std::make_unique<spying_port>(vorlix::open_serial_port(name, settings),
                                                 [this](std::string_view bytes) { on_write(bytes); });
        };
        start();
        show();
        app->vorlix_comport.set(sim->port_name());
    }

    void on_write(std::string_view) {
        if (first.seen) return;
        first.seen = true;
        first.busy = eval({"tk", "busy", "status", "."});
        first.cursor = eval({"tk", "busy", "cget", ".", "-cursor"});
        first.status = status_text();
        // Anything still waiting to be drawn would only appear after the action.
        first.drawing_pending = Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0;
    }

    std::unique_ptr<vorlix::sim::box_simulator> sim;
    seen_at_first_write first;
};

TEST_F(busy_test, the_window_is_busy_and_says_where_it_sends_before_the_first_byte) {
    for (const std::string control : {"refresh", "test"}) {
        SCOPED_TRACE(control);
        first = {};
        invoke(control == "refresh" ? cell(".frame_bottom", 0, 1) : cell(".frame_mid", 0, 2));

        ASSERT_TRUE(first.seen);
        EXPECT_EQ(first.busy, "1");
        EXPECT_EQ(first.cursor, "watch");
        EXPECT_EQ(first.status, "Sending to " + sim->port_name() + "...");
        EXPECT_FALSE(first.drawing_pending) << "the status line was not drawn before the first byte";
        EXPECT_EQ(eval({"tk", "busy", "status", "."}), "0") << "the window stays busy after the action";
    }
    EXPECT_EQ(status_text(), "Box SIM00001, firmware 1.7: settings applied at 12:34:56");
    EXPECT_EQ(sim->commands().size(), 1u + 15u + 1u);
    EXPECT_EQ(boxes->shown.size(), 1u) << "the test's information box";
}

TEST_F(busy_test, a_failed_connection_releases_the_window_before_its_box) {
    sim->stop();
    invoke(cell(".frame_bottom", 0, 1));
    EXPECT_EQ(eval({"tk", "busy", "status", "."}), "0");
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].message, "No Vorlix detected or connection to Vorlix error.");
}

}  // namespace
}  // namespace vorlix_gui::testing
