// A box that sends a reply's end marker twice and then loses the next
// command: the second marker fails the run before that command is sent,
// over the real serial port, for the link and for the tool.

#include <gtest/gtest.h>

#include <sstream>

#include "tool_under_test.hpp"
#include "vorlix/vorlix_comm.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::faults {
namespace {

using namespace std::chrono_literals;
using sim::fault_kind;

// The first seed whose faults, one per reply, give the kinds in this order.
sim::random_fault_options faults_in_order(const std::vector<fault_kind>& wanted) {
    sim::random_fault_options options;
    options.rate = 1.0;
    options.kinds = {fault_kind::repeated_marker, fault_kind::lost_command};
    for (options.seed = 0;; ++options.seed) {
        bool matches = true;
        for (std::size_t i = 0; i < wanted.size() && matches; ++i)
            matches = sim::draw_fault(options, i).kind == wanted[i];
        if (matches) return options;
    }
}

TEST(leftover_input_on_the_real_port, a_marker_sent_twice_fails_the_next_command_before_it_is_sent) {
    sim::box_options options;
    // The identification's marker twice, then the first command lost: the
    // second marker must not pass for its answer.
    options.random_faults = faults_in_order({fault_kind::repeated_marker, fault_kind::lost_command});
    sim::box_simulator box(options);
    std::ostringstream console;
    vorlix_comm link(open_serial_port, console);
    ASSERT_TRUE(link.connect(box.port_name()));
    EXPECT_THROW(link.setx("1 NV1"), stray_marker_error);
    EXPECT_TRUE(console.str().ends_with("!end id!\nrx==> !end id!\n")) << console.str();
    EXPECT_EQ(box.commands(), std::vector<std::string>{"id!"});
}

// The case as a user meets it: the tool set from a setup file must not end
// in success with the outputs on and a pin left unconnected.
TEST(leftover_input_on_the_real_port, the_tool_fails_instead_of_enabling_the_outputs) {
    sim::box_options options;
    sim::random_fault_options faults;
    faults.seed = 3;
    faults.rate = 0.5;
    faults.kinds = {fault_kind::repeated_marker, fault_kind::lost_command};
    options.random_faults = faults;
    sim::box_simulator box(options);
    e2e::tool_port port(box.port_name());
    const auto run = e2e::run_tool({"-p", port.name(), VORLIX_TUBES_DIR "/6SN7.toml"});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("an end marker no command asked for"), std::string::npos) << run.err;
    EXPECT_FALSE(box.state().output_enabled);
}

}  // namespace
}  // namespace vorlix::faults
