// vorlix.exe --list and --serial under Wine. The boxes are device keys of
// the Wine registry as the in-box USB serial driver makes them: an instance
// key below Enum\USB\VID_0483&PID_A2FD of the setup class Ports, with the
// COM port in PortName of its "Device Parameters". The tests of this
// program run one at a time: they share the prefix's registry.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include "tool_under_test.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::e2e {
namespace {

using namespace std::chrono_literals;

const std::string harness = VORLIX_WINE_HARNESS;
const std::string enum_key = "HKLM\\System\\CurrentControlSet\\Enum";
const std::string ports_class = "{4d36e978-e325-11ce-bfc1-08002be10318}";

void wine_reg(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"run", "reg"});
    auto run = run_program(harness, arguments);
    if (run.exit_status != 0) throw std::runtime_error("wine reg failed: " + run.err + run.out);
}

// Device keys added for one test and deleted again after it.
class device_keys {
public:
    device_keys() = default;
    device_keys(const device_keys&) = delete;
    device_keys& operator=(const device_keys&) = delete;
    ~device_keys() {
        for (const auto& key : added_) {
            try {
                wine_reg({"delete", key, "/f"});
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
        }
    }

    // instance_id as SetupAPI gives it, "USB\VID_0483&PID_A2FD\0042".
    void add(const std::string& instance_id, const std::string& port_name) {
        const std::string key = enum_key + "\\" + instance_id;
        added_.push_back(key);
        wine_reg({"add", key, "/v", "ClassGUID", "/t", "REG_SZ", "/d", ports_class, "/f"});
        wine_reg({"add", key + "\\Device Parameters", "/v", "PortName", "/t", "REG_SZ", "/d", port_name, "/f"});
    }

private:
    std::vector<std::string> added_;
};

std::vector<std::string> sorted_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<std::string> pins_and_file(std::vector<std::string> arguments) {
    arguments.emplace_back("tube.cfg");
    for (int pin = 1; pin <= 12; ++pin) arguments.emplace_back(pin % 2 ? "hv1" : "gnd");
    return arguments;
}

TEST(port_list_under_wine, lists_each_box_by_com_port_and_serial_number_and_nothing_else) {
    device_keys keys;
    keys.add("USB\\VID_0483&PID_A2FD\\0042", "COM12");
    keys.add("USB\\VID_0483&PID_A2FD\\B-17", "COM3");
    // Another vendor's device, a neighbouring product, a serial port not on
    // USB, a printer port of the same class.
    keys.add("USB\\VID_2341&PID_0043\\0042", "COM4");
    keys.add("USB\\VID_0483&PID_A2FE\\0043", "COM5");
    keys.add("ACPI\\PNP0501\\1", "COM1");
    keys.add("ACPI\\PNP0401\\1", "LPT1");

    auto run = run_tool({"--list"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(sorted_lines(run.out), (std::vector<std::string>{"COM12 SN:0042", "COM3 SN:B-17"}));
    EXPECT_EQ(run.err, "");
}

TEST(port_list_under_wine, without_a_box_says_so) {
    device_keys keys;
    keys.add("ACPI\\PNP0501\\1", "COM1");
    auto run = run_tool({"--list"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "no box found\n");
}

TEST(port_list_under_wine, serial_finds_the_box_and_sets_it_through_its_com_port) {
    sim::box_options options;
    options.serial_number = "0042";
    sim::box_simulator box(options);
    tool_port port(box.port_name());
    device_keys keys;
    keys.add("USB\\VID_0483&PID_A2FD\\0042", port.name());
    keys.add("USB\\VID_0483&PID_A2FD\\0043", "COM250");

    auto run = run_tool(pins_and_file({"--serial", "0042"}));
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Connecting to vorlix at  " + port.name() + "\n!SN: 0042\n", 0), 0u) << run.out;
    sim::relay_state asked;
    for (std::size_t pin = 0; pin < asked.pins.size(); ++pin)
        asked.pins[pin] = pin % 2 == 0 ? sim::source::hv1 : sim::source::gnd;
    asked.output_enabled = true;
    asked.grid_short = true;
    EXPECT_EQ(box.state(), asked) << sim::describe(box.state());
}

TEST(port_list_under_wine, serial_of_no_box_exits_2_and_sends_nothing) {
    sim::box_simulator box;
    tool_port port(box.port_name());
    device_keys keys;
    keys.add("USB\\VID_0483&PID_A2FD\\0042", port.name());
    // A composite device's function: under Wine without its parent's serial number.
    keys.add("USB\\VID_0483&PID_A2FD&MI_00\\6&2A3B4C5&0&0000", "COM251");

    auto run = run_tool(pins_and_file({"--serial", "0099"}));
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.err.find("no attached box has the serial number 0099\n"), std::string::npos) << run.err;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(box.received(), "");
}

}  // namespace
}  // namespace vorlix::e2e
