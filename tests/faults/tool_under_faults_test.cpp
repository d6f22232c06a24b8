// The vorlix program, run a few hundred times as a child process, each run
// against a box simulator of its own whose replies meet seeded random
// faults. Every run must end either with exit 0 and the box set exactly as
// asked, or with exit 1 and a one-line report within the time the link's
// time-outs allow; never a hang, a crash or a success with a wrong state,
// but where late end markers stood in for the answers of as many lost
// commands, which no host can tell without an echo in the box's protocol.
//
// A failing case prints its seed. Replay it, with its transcript, by
//   VORLIX_FAULT_SEED=<seed> vorlix_fault_tests --gtest_filter='*/<mix>'
// or by hand with vorlix-sim and the same --seed, --fault-rate, --faults
// (and --reply-delay).

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <sstream>

#include "parallel_runs.hpp"
#include "run_expectation.hpp"
#include "tool_under_test.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::faults {
namespace {

using namespace std::chrono_literals;
using sim::fault_kind;

constexpr std::size_t runs_at_once = 8;
constexpr std::chrono::seconds hard_cap{30};

struct fault_mix {
    std::string name;
    std::vector<fault_kind> kinds;
    double rate;  // per reply
    std::uint64_t first_seed;
    std::size_t seeds;
    // Before each reply: a run's replies then take long enough for the
    // link's quiet wait to see a marker that comes a little late.
    std::chrono::milliseconds reply_delay{0};
};

void PrintTo(const fault_mix& mix, std::ostream* out) { *out << mix.name; }

struct tool_pin {
    const char* name;  // as typed on the command line
    sim::source wired_to;
};

constexpr tool_pin tool_pins[] = {
    {"HV1", sim::source::hv1},      {"hv2", sim::source::hv2},      {"NEGV", sim::source::nv1},
    {"Heater1", sim::source::htr1}, {"HEATER2", sim::source::htr2}, {"gnd", sim::source::gnd},
    {"NULL", sim::source::nc},
};

// Each seed asks for its own wiring, so that a reply taken for the wrong
// command shows in the state.
std::vector<tool_pin> wiring_for(std::uint64_t seed) {
    std::vector<tool_pin> pins;
    std::uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (std::size_t pin = 0; pin < sim::pin_count; ++pin) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        pins.push_back(tool_pins[(x >> 32) % std::size(tool_pins)]);
    }
    return pins;
}

sim::relay_state state_asked(const std::vector<tool_pin>& pins) {
    sim::relay_state state;
    for (std::size_t i = 0; i < pins.size(); ++i) state.pins[i] = pins[i].wired_to;
    state.output_enabled = true;
    state.grid_short = true;
    return state;
}

sim::random_fault_options faults_of(const fault_mix& mix, std::uint64_t seed) {
    sim::random_fault_options options;
    options.seed = seed;
    options.rate = mix.rate;
    options.kinds = mix.kinds;
    return options;
}

std::string replay_hint(const fault_mix& mix, std::uint64_t seed) {
    std::string kinds;
    for (auto kind : mix.kinds) {
        if (!kinds.empty()) kinds += ',';
        kinds += sim::fault_name(kind);
    }
    std::ostringstream text;
    text << "replay: VORLIX_FAULT_SEED=" << seed << " vorlix_fault_tests --gtest_filter='*/" << mix.name << "'\n"
         << "    or: vorlix-sim --seed " << seed << " --fault-rate " << mix.rate << " --faults " << kinds;
    if (mix.reply_delay.count() > 0) text << " --reply-delay " << mix.reply_delay.count();
    text << ", then vorlix -p PORT tube.cfg";
    for (const auto& pin : wiring_for(seed)) text << ' ' << pin.name;
    return text.str();
}

// One line "vorlix: ...", and one more "vorlix: hint: ..." on what to do.
bool is_one_report_line(const std::string& err) {
    if (err.rfind(e2e::tool_name + ": ", 0) != 0) return false;
    const auto end = err.find('\n');
    if (end == err.size() - 1) return true;
    const auto hint = err.substr(end + 1);
    return hint.rfind(e2e::tool_name + ": hint: ", 0) == 0 && hint.find('\n') == hint.size() - 1;
}

struct run_report {
    std::uint64_t seed = 0;
    bool succeeded = false;
    std::string problem;  // empty: the run kept the invariant
    std::string transcript;
};

// What is wrong with how the run ended; empty when nothing is.
std::string judge(const run_expectation& expected, const testing::run_result& run, const sim::relay_state& state,
                  const sim::relay_state& asked) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(run.elapsed);
    if (run.timed_out) return "hung: killed after " + std::to_string(took.count()) + " ms";
    if (run.exit_status < 0) return "ended by a signal";
    if (took > expected.time_bound) return "took " + std::to_string(took.count()) + " ms, past its bound";
    if (run.exit_status == 0) {
        if (state != asked && !expected.state_may_differ)
            return "exit 0 with the box in a state not asked for: " + sim::describe(state);
        if (expected.end == expected_end::failure) return "exit 0 although a command or its reply was lost or spoilt";
        return "";
    }
    if (expected.end == expected_end::success)
        return "exit " + std::to_string(run.exit_status) + " although every fault was harmless";
    if (run.exit_status != 1) return "exit " + std::to_string(run.exit_status) + " instead of 1";
    if (!is_one_report_line(run.err)) return "the error report is not one line \"vorlix: ...\"";
    for (const auto& text : expected.error_texts)
        if (run.err.find(text) != std::string::npos) return "";
    return "the error report names none of the expected errors";
}

run_report run_seed(const fault_mix& mix, std::uint64_t seed) {
    run_report report;
    report.seed = seed;
    try {
        const auto faults = faults_of(mix, seed);
        auto expected = expect_run(faults);
        expected.time_bound += mix.reply_delay * replies_per_run;
        const auto pins = wiring_for(seed);

        std::mutex notes_mutex;
        std::string notes;
        sim::box_events events;
        events.command_handled = [&](const sim::response& reply) {
            std::lock_guard lock(notes_mutex);
            notes += "  box: \"" + reply.command + "\"";
            if (!reply.fault.empty()) notes += " (" + reply.fault + ")";
            notes += '\n';
        };
        sim::box_options options;
        options.random_faults = faults;
        options.reply_delay = mix.reply_delay;
        sim::box_simulator box(options, events);

        e2e::tool_port port(box.port_name());
        std::vector<std::string> arguments{"-p", port.name(), "tube.cfg"};
        for (const auto& pin : pins) arguments.emplace_back(pin.name);
        const auto limit =
            std::max(hard_cap, std::chrono::ceil<std::chrono::seconds>(expected.time_bound) + std::chrono::seconds(5));
        auto run = e2e::run_tool(arguments, limit);
        auto state = box.state();
        box.stop();

        report.succeeded = run.exit_status == 0;
        report.problem = judge(expected, run, state, state_asked(pins));
        std::lock_guard lock(notes_mutex);
        report.transcript = describe(expected) + "\n" + notes + "  tool: exit " + std::to_string(run.exit_status) +
                            " after " +
                            std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(run.elapsed).count()) +
                            " ms\n  tool stderr: " + run.err + "\n  tool stdout:\n" + run.out;
    } catch (const std::exception& error) {
        report.problem = std::string("the run could not be made: ") + error.what();
    }
    return report;
}

std::optional<std::uint64_t> replayed_seed() {
    const char* text = std::getenv("VORLIX_FAULT_SEED");
    if (!text || !*text) return std::nullopt;
    return std::stoull(text);
}

class tool_under_random_faults : public ::testing::TestWithParam<fault_mix> {};

TEST_P(tool_under_random_faults, ends_in_success_with_the_asked_state_or_in_a_prompt_clear_error) {
    const auto& mix = GetParam();
    std::vector<std::uint64_t> seeds;
    if (auto replay = replayed_seed()) {
        seeds.push_back(*replay);
    } else {
        for (std::size_t i = 0; i < mix.seeds; ++i) seeds.push_back(mix.first_seed + i);
    }

    auto reports =
        run_in_parallel<run_report>(seeds.size(), runs_at_once, [&](std::size_t i) { return run_seed(mix, seeds[i]); });
    std::size_t succeeded = 0;
    for (const auto& report : reports) {
        if (!report.problem.empty()) {
            ADD_FAILURE() << "seed " << report.seed << " (" << mix.name << "): " << report.problem << "\n"
                          << report.transcript << replay_hint(mix, report.seed);
        } else if (seeds.size() == 1) {
            std::cout << "seed " << report.seed << " (" << mix.name << ") kept the invariant\n"
                      << report.transcript << std::flush;
        }
        succeeded += report.succeeded;
    }
    RecordProperty("runs", static_cast<int>(reports.size()));
    RecordProperty("succeeded", static_cast<int>(succeeded));
    // A tool that always gave up would keep the invariant too.
    if (seeds.size() > 1) {
        EXPECT_GT(succeeded, 0u) << "no run of the mix " << mix.name << " succeeded";
    }
}

const std::vector<fault_kind> reply_faults{fault_kind::drop,      fault_kind::delay,      fault_kind::split,
                                           fault_kind::non_ascii, fault_kind::blank_line, fault_kind::wrong_case_marker,
                                           fault_kind::hang_up};
const std::vector<fault_kind> garbling{fault_kind::non_ascii, fault_kind::blank_line, fault_kind::wrong_case_marker};
// A marker sent twice, and the command after it lost: the second marker
// must not pass for that command's answer.
const std::vector<fault_kind> twice_then_lost{fault_kind::repeated_marker, fault_kind::lost_command};
// A marker sent once more after the next command went out, and commands
// lost: it may pass for a lost command's answer only where no other marker
// is left over to give it away.
const std::vector<fault_kind> late_and_lost{fault_kind::late_marker, fault_kind::lost_command};

// Rates are such that most runs meet a fault or two, and the slow ones (a
// lost reply costs a read time-out) stay few enough for a short suite.
INSTANTIATE_TEST_SUITE_P(mixes, tool_under_random_faults,
                         ::testing::Values(fault_mix{"split", {fault_kind::split}, 0.5, 1000, 60},
                                           fault_mix{"garbled", garbling, 0.08, 2000, 60},
                                           fault_mix{"dropped", {fault_kind::drop}, 0.05, 3000, 50},
                                           fault_mix{"delayed", {fault_kind::delay}, 0.1, 4000, 60},
                                           fault_mix{"hang_up", {fault_kind::hang_up}, 0.05, 5000, 60},
                                           fault_mix{"mixed_1", reply_faults, 0.08, 6000, 60},
                                           fault_mix{"mixed_2", reply_faults, 0.08, 7000, 60},
                                           fault_mix{"mixed_3", reply_faults, 0.08, 8000, 60},
                                           fault_mix{"mixed_4", reply_faults, 0.08, 9000, 60},
                                           fault_mix{"repeated_then_lost", twice_then_lost, 0.25, 10000, 40},
                                           fault_mix{"late_and_lost", late_and_lost, 0.1, 11000, 40, 20ms}),
                         [](const ::testing::TestParamInfo<fault_mix>& info) { return info.param.name; });

}  // namespace
}  // namespace vorlix::faults
