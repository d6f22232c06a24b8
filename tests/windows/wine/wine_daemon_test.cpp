// vorlixd.exe under Wine: Winsock on loopback for a client of this machine,
// the box on a COM port that leads to the simulator.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <thread>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "wine_com_port.hpp"

namespace vorlix::e2e {
namespace {

using namespace std::chrono_literals;
using testing::child_process;

const std::string token = "0123456789abcdef0123456789abcdef";

// The daemon with its error stream on standard output, read line by line
// until it names the port it listens on.
class daemon_under_wine {
public:
    explicit daemon_under_wine(const std::string& com_port)
        : folder_(std::filesystem::path(::testing::TempDir()) / ("vorlixd_wine_" + com_port)) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "token", std::ios::binary) << token << "\r\n";
        std::filesystem::current_path(folder_);
        process_.emplace("/bin/sh",
                         std::vector<std::string>{"-c", "exec \"$0\" \"$@\" 2>&1", VORLIXD_WRAPPER, "-p", com_port,
                                                  "--listen", "127.0.0.1:0", "--token-file", "token"});
        const std::regex listening(R"(^listening on 127\.0\.0\.1:(\d+)\r?$)");
        while (auto line = process_->read_line(60s)) {
            log_ += *line + "\n";
            std::smatch found;
            if (std::regex_match(*line, found, listening)) {
                port_ = found[1];
                return;
            }
        }
    }
    ~daemon_under_wine() {
        process_.reset();
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::string& port() const { return port_; }
    const std::string& log() const { return log_; }
    child_process& process() { return *process_; }

private:
    std::filesystem::path folder_;
    std::optional<child_process> process_;
    std::string port_;
    std::string log_;
};

sim::relay_state hv1_on_pin_3() {
    sim::relay_state state;
    state.pins[2] = sim::source::hv1;
    return state;
}

TEST(wine_daemon, serves_a_socket_client_on_loopback_and_refuses_a_conflicting_change) {
    sim::box_simulator box;
    wine_com_port port(box.port_name(), 20);
    daemon_under_wine daemon(port.name());
    ASSERT_FALSE(daemon.port().empty()) << daemon.log();

    const auto client = testing::run_program("/usr/bin/python3", {SOCKET_SESSION, "127.0.0.1", daemon.port(), token});
    EXPECT_EQ(client.exit_status, 0) << client.out << client.err << daemon.log();
    EXPECT_EQ(box.state(), hv1_on_pin_3()) << sim::describe(box.state());
}

TEST(wine_daemon, a_wrong_token_is_refused_and_ctrl_c_makes_the_socket_dead) {
    sim::box_simulator box;
    wine_com_port port(box.port_name(), 20);
    daemon_under_wine daemon(port.name());
    ASSERT_FALSE(daemon.port().empty()) << daemon.log();

    const auto refused =
        testing::run_program("/usr/bin/python3", {SOCKET_SESSION, "127.0.0.1", daemon.port(), "wrong"});
    EXPECT_NE(refused.exit_status, 0) << refused.out;
    EXPECT_NE(refused.err.find("-203,\"Command protected; wrong token\""), std::string::npos) << refused.err;
    std::this_thread::sleep_for(1500ms);  // the address's wait after a wrong token
    const auto client = testing::run_program("/usr/bin/python3", {SOCKET_SESSION, "127.0.0.1", daemon.port(), token});
    ASSERT_EQ(client.exit_status, 0) << client.out << client.err << daemon.log();
    ASSERT_EQ(box.state(), hv1_on_pin_3()) << sim::describe(box.state());

    daemon.process().send_signal(SIGINT);
    EXPECT_EQ(daemon.process().wait(30s), 0);
    EXPECT_EQ(box.state(), sim::relay_state{}) << sim::describe(box.state());
}

}  // namespace
}  // namespace vorlix::e2e
