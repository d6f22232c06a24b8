// The link over the real serial port, against the box simulator.

#include <gtest/gtest.h>

#include <sstream>

#include "vorlix/vorlix_comm.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using clock = std::chrono::steady_clock;
using sim::box_options;
using sim::box_simulator;
using sim::source;

template <class Change>
box_options with(Change change) {
    box_options options;
    change(options);
    return options;
}

// Times a call that must throw E, and returns how long it took.
template <class E, class Call>
clock::duration throws_after(Call call, const char* expected_text = nullptr) {
    auto start = clock::now();
    try {
        call();
        ADD_FAILURE() << "no exception";
    } catch (const E& error) {
        if (expected_text) {
            EXPECT_STREQ(error.what(), expected_text);
        }
    } catch (const std::exception& error) {
        ADD_FAILURE() << "unexpected exception: " << error.what();
    }
    return clock::now() - start;
}

TEST(vorlix_comm_on_simulator, connect_reads_the_identification_and_switches) {
    box_simulator box(with([](box_options& o) {
        o.serial_number = "VX-0815";
        o.firmware = "2.13";
        o.bootloader = true;
    }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    EXPECT_TRUE(link.connect(box.port_name()));
    EXPECT_EQ(link.connected, true);
    EXPECT_EQ(link.sn, "VX-0815");
    EXPECT_EQ(link.fw_major, "2");
    EXPECT_EQ(link.fw_minor, "13");
    EXPECT_EQ(link.bootloader_state, true);

    EXPECT_TRUE(link.setx("3 HTR2"));
    EXPECT_TRUE(link.setgs("on"));
    EXPECT_EQ(box.state().pins[2], source::htr2);
    EXPECT_TRUE(box.state().grid_short);

    // A second connect replaces the port; the box keeps its state.
    EXPECT_TRUE(link.connect(box.port_name()));
    EXPECT_TRUE(link.setx("oe"));
    EXPECT_TRUE(box.state().output_enabled);
    EXPECT_EQ(box.state().pins[2], source::htr2);
}

TEST(vorlix_comm_on_simulator, silent_box_fails_connect_and_leaves_the_port_closed) {
    box_simulator box(with([](box_options& o) { o.silent_after = 0; }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    auto waited =
        throws_after<std::runtime_error>([&] { link.connect(box.port_name()); }, "Errorneous vorlix response");
    EXPECT_GE(waited, 2500ms);
    EXPECT_LE(waited, 6s);
    EXPECT_EQ(link.connected, false);
    EXPECT_NO_THROW(open_serial_port(box.port_name(), port_settings{}));  // not held any more
}

TEST(vorlix_comm_on_simulator, box_silent_after_a_few_commands_gives_io_error) {
    box_simulator box(with([](box_options& o) { o.silent_after = 2; }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    ASSERT_TRUE(link.connect(box.port_name()));
    ASSERT_TRUE(link.setx("reset"));
    auto waited = throws_after<io_error>([&] { link.setx("1 HV1"); });
    EXPECT_LE(waited, 6s);
}

TEST(vorlix_comm_on_simulator, reply_that_never_ends_is_bounded) {
    box_simulator box(with([](box_options& o) { o.endless_after = 1; }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    ASSERT_TRUE(link.connect(box.port_name()));
    auto waited = throws_after<std::runtime_error>(
        [&] { link.setx("reset"); }, "the reply to \"sx! reset\" did not end with \"!end sx!\" within 10 s");
    EXPECT_GE(waited, 9s);
    EXPECT_LE(waited, 15s);
}

TEST(vorlix_comm_on_simulator, hang_up_mid_run_throws_serial_error_without_hanging) {
    box_simulator box(with([](box_options& o) { o.hang_up_after = 3; }));
    std::ostringstream console;
    auto link = std::make_unique<vorlix_comm>(open_serial_port, console);
    ASSERT_TRUE(link->connect(box.port_name()));
    ASSERT_TRUE(link->setx("reset"));
    ASSERT_TRUE(link->setgs("on"));
    auto waited = throws_after<serial_error>([&] { link->setx("1 HV1"); });
    EXPECT_LE(waited, 2500ms);  // no read time-out
    EXPECT_TRUE(box.hung_up());
    EXPECT_THROW(link->setx("2 HV1"), serial_error);
    EXPECT_NO_THROW(link.reset());
}

TEST(vorlix_comm_on_simulator, non_ascii_reply_gives_decode_error) {
    box_simulator box(with([](box_options& o) { o.non_ascii_after = 1; }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    ASSERT_TRUE(link.connect(box.port_name()));
    EXPECT_THROW(link.setx("1 HV1"), decode_error);
}

TEST(vorlix_comm_on_simulator, extra_lines_and_slow_lines_within_the_time_outs_are_taken) {
    box_simulator box(with([](box_options& o) {
        o.lines_before_end = {"!note: relays settling"};
        o.lines_after_end = {"!note: done"};
        o.reply_delay = 250ms;
        o.delay_each_line = true;
    }));
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    ASSERT_TRUE(link.connect(box.port_name()));
    EXPECT_EQ(link.sn, "SIM00001");
    EXPECT_TRUE(link.setx("12 NV1"));
    EXPECT_EQ(box.state().pins[11], source::nv1);
    EXPECT_NE(console.str().find("rx==> !note: relays settling\n"), std::string::npos) << console.str();
}

}  // namespace
}  // namespace vorlix
