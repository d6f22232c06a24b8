// vorlix_bench: the cost of the link, the tool and the window per round trip
// with the box, side by side with the floor (the same bytes over the same
// kind of port with plain system calls). Every path talks to the same peer:
// the box simulator on a pseudo-terminal, in this process, replying at once.
// Prints a Markdown report.
//
// Usage: vorlix_bench [--quick] [--no-window]

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "child_run.hpp"
#include "daemon_figures.hpp"
#include "plain_port.hpp"
#include "samples.hpp"
#include "vorlix/vorlix_comm.hpp"
#include "vorlix_sim/box_simulator.hpp"
#ifdef VORLIX_BENCH_WINDOW
#include "window_figures.hpp"
#endif

namespace vorlix::bench {
namespace {

struct command {
    bool grid_short;  // setgs instead of setx
    std::string argument;
    std::string frame_text() const { return (grid_short ? "sgs! " : "sx! ") + argument; }
    std::string end_marker() const { return grid_short ? "!end sgs!" : "!end sx!"; }
};

// What the tool and the window send after the identification, for the 6SN7
// of the README: outputs off first, on last.
const std::vector<std::string> tool_pins{"NEGV",    "HV1",     "GND",  "NEGV", "HV2",  "GND",
                                         "HEATER1", "HEATER2", "NULL", "NULL", "NULL", "NULL"};
const std::vector<std::string> box_pins{"NV1",  "HV1",  "GND", "NV1", "HV2", "GND",
                                        "HTR1", "HTR2", "NC",  "NC",  "NC",  "NC"};

std::vector<command> apply_commands() {
    std::vector<command> commands{{false, "od"}, {false, "reset"}, {true, "on"}};
    for (std::size_t pin = 1; pin <= box_pins.size(); ++pin)
        commands.push_back({false, std::to_string(pin) + " " + box_pins[pin - 1]});
    commands.push_back({false, "oe"});
    return commands;
}

struct settings {
    std::size_t round_trips = 4000;
    std::size_t applies = 400;
    std::size_t processes = 200;
    std::size_t clicks = 200;
    std::size_t start_ups = 12;
    std::size_t daemon_changes = 1000;
    bool window = true;
};

// Runs the measurements in turns, a block of each at a time, so that a
// change in the machine's load falls on all of them alike.
void in_turns(std::size_t runs, std::size_t block, const std::vector<std::function<void()>>& each) {
    for (std::size_t done = 0; done < runs; done += block)
        for (const auto& measure : each)
            for (std::size_t i = 0; i < std::min(block, runs - done); ++i) measure();
}

std::string ratio_text(double ratio) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

double ratio(duration a, duration b) { return static_cast<double>(a.count()) / static_cast<double>(b.count()); }

std::string mib_text(long kib) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kib) / 1024.0);
    return text;
}

std::string wire_text(std::size_t bytes) {
    // 8N1: a start bit, eight data bits and a stop bit per byte.
    const double seconds = static_cast<double>(bytes) * 10.0 / 38400.0;
    char text[64];
    std::snprintf(text, sizeof text, "%zu bytes, %.2f ms", bytes, seconds * 1e3);
    return text;
}

std::string machine_text() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string model = "unknown processor";
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " logical CPUs";
}

void row(const std::string& what, const summary& s, const std::string& ratio_cell, const std::string& target) {
    std::cout << "| " << what << " | " << s.runs << " | " << duration_text(s.median) << " | " << duration_text(s.p90)
              << " | " << ratio_cell << " | " << target << " |\n";
}

std::string verdict(double value, double limit) {
    return (value <= limit ? "≤ " : "**missed**: ≤ ") + ratio_text(limit);
}

void daemon_rows(const daemon_figures& daemon, const std::string& log_place) {
    std::cout << "\n`vorlixd` on a box simulator of its own, one client over loopback with TCP_NODELAY, " << log_place
              << "; the floor's round trip with the box runs on another simulator in the same process.\n\n"
              << "| What | Runs | Median | p90 | Ratio | Target |\n|---|---|---|---|---|---|\n";
    row("floor: one round trip with the box (`sx! 1 HV1`, plain system calls)", daemon.floor_box_trip, "", "");
    row("floor: one loopback TCP round trip (a line out, the same line back)", daemon.floor_tcp_trip, "", "");
    const duration floor = daemon.floor_box_trip.median + daemon.floor_tcp_trip.median;
    const double alone_ratio = ratio(daemon.change_alone.median, floor);
    row("`ROUT:CLOS (@1103);*OPC?` to `vorlixd`, alone", daemon.change_alone,
        ratio_text(alone_ratio) + " × (box round trip + TCP round trip)", verdict(alone_ratio, 1.2));
    const double beside_ratio = ratio(daemon.change_beside_pollers.median, daemon.change_alone.median);
    row("the same, while 63 other connections poll `ROUT:CLOS:STAT?` (" + std::to_string(daemon.polls) +
            " polls answered)",
        daemon.change_beside_pollers, ratio_text(beside_ratio) + " × alone", verdict(beside_ratio, 1.25));
    std::cout << "\nPeak memory of `vorlixd` with 64 connections: " << mib_text(daemon.resident_kib)
              << " (target < 8 MiB).\n";
}

int run(const settings& config) {
    sim::box_simulator box;
    const std::string port = box.port_name();
    const auto commands = apply_commands();
    std::ostream console(nullptr);  // the link's echo of the replies goes nowhere

    // The floor and setx in turns of an apply's round trips each, as it
    // sends them, so that both meet the same conditions; both ports stay
    // open throughout.
    std::vector<duration> floor_trips;
    std::vector<duration> setx_trips;
    {
        plain_port plain(port);
        vorlix_comm link(open_serial_port, console);
        link.connect(port);
        auto floor_trip = [&] { return time_one([&] { plain.exchange("sx! 1 HV1", "!end sx!"); }); };
        auto setx_trip = [&] { return time_one([&] { link.setx("1 HV1"); }); };
        for (int i = 0; i < 200; ++i) floor_trip(), setx_trip();
        in_turns(config.round_trips, commands.size(),
                 {[&] { floor_trips.push_back(floor_trip()); }, [&] { setx_trips.push_back(setx_trip()); }});
    }

    // Whole applies: connect and the commands, port opened and let go.
    std::size_t trip_bytes = 0;
    std::size_t apply_bytes = 0;
    std::vector<duration> floor_connects;
    std::vector<duration> floor_applies;
    std::vector<duration> library_applies;
    std::vector<duration> library_connects;
    auto floor_connect = [&] {
        plain_port plain(port);
        plain.exchange("id!", "!end id!");
    };
    auto floor_apply = [&] {
        plain_port plain(port);
        plain.exchange("id!", "!end id!");
        for (const auto& c : commands) plain.exchange(c.frame_text(), c.end_marker());
        apply_bytes = plain.bytes_sent() + plain.bytes_received();
    };
    auto library_connect = [&] {
        vorlix_comm link(open_serial_port, console);
        link.connect(port);
    };
    auto library_apply = [&] {
        vorlix_comm link(open_serial_port, console);
        link.connect(port);
        for (const auto& c : commands) c.grid_short ? link.setgs(c.argument) : link.setx(c.argument);
    };
    {
        plain_port plain(port);
        plain.exchange("sx! 1 HV1", "!end sx!");
        trip_bytes = plain.bytes_sent() + plain.bytes_received();
    }
    for (int i = 0; i < 20; ++i) floor_connect(), floor_apply(), library_connect(), library_apply();
    in_turns(config.applies, 1,
             {[&] { floor_connects.push_back(time_one(floor_connect)); },
              [&] { floor_applies.push_back(time_one(floor_apply)); },
              [&] { library_connects.push_back(time_one(library_connect)); },
              [&] { library_applies.push_back(time_one(library_apply)); }});

    // Whole programs and the window. Their audit log goes to a folder of
    // the benchmark's own, so that the user's log neither grows nor shapes
    // the figures.
    const auto audit_folder =
        std::filesystem::temp_directory_path() / ("vorlix-bench-audit-" + std::to_string(::getpid()));
    std::filesystem::create_directories(audit_folder);
    ::setenv("VORLIX_AUDIT", (audit_folder / "audit.jsonl").c_str(), 1);
    std::vector<std::string> tool_arguments{"-p", port, "6SN7.cfg"};
    tool_arguments.insert(tool_arguments.end(), tool_pins.begin(), tool_pins.end());
    std::vector<std::string> floor_arguments{port, "id!", "!end id!"};
    for (const auto& c : commands) floor_arguments.insert(floor_arguments.end(), {c.frame_text(), c.end_marker()});
    std::vector<duration> true_runs;
    std::vector<duration> floor_program_runs;
    std::vector<duration> tool_runs;
    std::vector<duration> version_runs;
    long true_rss = 0;
    long tool_rss = 0;
    auto tool_run = [&](peak_memory peak) {
        auto end = run_to_end(VORLIX_TOOL_PATH, tool_arguments, peak);
        if (end.exit_status != 0)
            throw std::runtime_error("vorlix failed with status " + std::to_string(end.exit_status));
        return end;
    };
    auto run_true = [&] { true_runs.push_back(run_to_end(VORLIX_BENCH_TRUE_PATH, {}).elapsed); };
    auto run_tool = [&] { tool_runs.push_back(tool_run(peak_memory::not_measured).elapsed); };
    auto run_floor_program = [&] {
        auto end = run_to_end(VORLIX_BENCH_FLOOR_PATH, floor_arguments);
        if (end.exit_status != 0)
            throw std::runtime_error("the floor program failed with status " + std::to_string(end.exit_status));
        floor_program_runs.push_back(end.elapsed);
    };
    for (int i = 0; i < 10; ++i) {
        true_rss = std::max(true_rss, run_to_end(VORLIX_BENCH_TRUE_PATH, {}, peak_memory::measured).max_rss_kib);
        tool_rss = std::max(tool_rss, tool_run(peak_memory::measured).max_rss_kib);
    }
    auto run_version = [&] { version_runs.push_back(run_to_end(VORLIX_TOOL_PATH, {"--version"}).elapsed); };
    // The library's 6SN7 has the pins above; no user folder of tubes joins in.
    ::setenv("XDG_DATA_HOME", "/nonexistent/vorlix-bench", 1);
    std::vector<duration> tube_runs;
    auto run_tube = [&] {
        auto end = run_to_end(VORLIX_TOOL_PATH, {"-p", port, "--tube", "6SN7"});
        if (end.exit_status != 0)
            throw std::runtime_error("vorlix --tube failed with status " + std::to_string(end.exit_status));
        tube_runs.push_back(end.elapsed);
    };
    in_turns(config.processes, 1, {run_true, run_floor_program, run_tool, run_version, run_tube});

    // The same run with its audit log written, and with a log that cannot
    // be (its folder is a file): what the lines cost beyond the rest.
    std::ofstream(audit_folder / "not-a-folder") << "\n";
    std::vector<duration> logged_runs;
    std::vector<duration> unlogged_runs;
    auto run_logged = [&] {
        ::setenv("VORLIX_AUDIT", (audit_folder / "audit.jsonl").c_str(), 1);
        logged_runs.push_back(tool_run(peak_memory::not_measured).elapsed);
    };
    auto run_unlogged = [&] {
        ::setenv("VORLIX_AUDIT", (audit_folder / "not-a-folder" / "audit.jsonl").c_str(), 1);
        unlogged_runs.push_back(tool_run(peak_memory::not_measured).elapsed);
    };
    in_turns(config.processes, 1, {run_logged, run_unlogged});
    ::setenv("VORLIX_AUDIT", (audit_folder / "audit.jsonl").c_str(), 1);

    const auto floor_trip = summarize(floor_trips);
    const auto setx = summarize(setx_trips);
    const auto floor_connect_time = summarize(floor_connects);
    const auto floor_apply_time = summarize(floor_applies);
    const auto library_apply_time = summarize(library_applies);
    const auto library_connect_time = summarize(library_connects);
    const auto version_time = summarize(version_runs);
    const auto true_time = summarize(true_runs);
    const auto floor_program_time = summarize(floor_program_runs);
    const auto tool_time = summarize(tool_runs);
    const auto tube_time = summarize(tube_runs);
    const auto logged_time = summarize(logged_runs);
    const auto unlogged_time = summarize(unlogged_runs);
    const duration composed_floor =
        floor_connect_time.median + static_cast<duration::rep>(commands.size()) * floor_trip.median;
    const std::string count = std::to_string(commands.size());
    const std::string composed_text = " × (floor connect + " + count + " floor round trips)";

    std::cout << "Machine: " << machine_text() << ".\n"
              << "Peer of every path: the box simulator on a pseudo-terminal in the benchmark's process, no reply "
                 "delay. Programs run with their output on /dev/null. The trivial program loads the shared C++ "
                 "run-time; `vorlix` carries its own.\n\n"
              << "| What | Runs | Median | p90 | Ratio | Target |\n|---|---|---|---|---|---|\n";
    row("floor: one round trip (`sx! 1 HV1`: three writes, tcdrain, poll and read to the end marker)", floor_trip,
        "1.00", "");
    const double setx_ratio = ratio(setx.median, floor_trip.median);
    row("`setx(\"1 HV1\")` on a connected `vorlix_comm`", setx, ratio_text(setx_ratio) + " × floor round trip",
        verdict(setx_ratio, 1.3));
    row("floor: connect (open, raw mode, `id!` round trip, close)", floor_connect_time, "", "");
    row("floor: apply (connect and the " + count + " commands)", floor_apply_time,
        ratio_text(ratio(floor_apply_time.median, composed_floor)) + composed_text, "");
    row("connect through `vorlix_comm` (open, `id!`, release)", library_connect_time,
        ratio_text(ratio(library_connect_time.median, floor_connect_time.median)) + " × floor connect", "");
    const double apply_ratio = ratio(library_apply_time.median, composed_floor);
    row("apply through `vorlix_comm` (connect, the " + count + " commands, release)", library_apply_time,
        ratio_text(apply_ratio) + composed_text + "; " +
            ratio_text(ratio(library_apply_time.median, floor_apply_time.median)) + " × floor apply",
        verdict(apply_ratio, 1.5));
    row("start of a trivial C++ program (posix_spawn, wait4)", true_time, "", "");
    row("`vorlix --version`: start, parse, exit", version_time,
        ratio_text(ratio(version_time.median, true_time.median)) + " × trivial program", "");
    row("floor program: the trivial program with the floor apply inside, whole program", floor_program_time,
        ratio_text(ratio(floor_program_time.median, true_time.median + floor_apply_time.median)) +
            " × (trivial program + floor apply)",
        "");
    // The target is held against the sum; the floor program, whose bytes
    // cross between processes as the tool's do, is shown beside it.
    const double tool_ratio = ratio(tool_time.median, true_time.median + floor_apply_time.median);
    row("`vorlix -p PORT 6SN7.cfg` + 12 pins, whole program", tool_time,
        ratio_text(tool_ratio) + " × (trivial program + floor apply); " +
            ratio_text(ratio(tool_time.median, floor_program_time.median)) + " × floor program",
        verdict(tool_ratio, 1.0));
    const double tube_ratio = ratio(tube_time.median, tool_time.median);
    row("`vorlix -p PORT --tube 6SN7`: the same pins from the tube library, whole program", tube_time,
        ratio_text(tube_ratio) + " × the 12 pins typed", verdict(tube_ratio, 1.1));
    row("the 12 pins typed, the audit log unwritable (one warning, no line)", unlogged_time, "", "");
    const double audit_ratio = ratio(logged_time.median, unlogged_time.median);
    row("the 12 pins typed, with the audit log's two lines written", logged_time,
        ratio_text(audit_ratio) + " × the log unwritable", verdict(audit_ratio, 1.1));

#ifdef VORLIX_BENCH_WINDOW
    if (config.window && std::getenv("DISPLAY")) {
        int shown = 0;
        long gui_rss = 0;
        std::vector<duration> floor_applies_beside;
        const auto clicks =
            summarize(time_window_clicks(port, config.clicks, shown, floor_apply, floor_applies_beside));
        const auto floor_beside = summarize(floor_applies_beside);
        const auto start_ups = summarize(time_window_start_ups(config.start_ups, gui_rss));
        const double click_ratio = ratio(clicks.median, floor_beside.median);
        row("floor: apply, in turns with the window's clicks", floor_beside, "", "");
        row("window: `apply_vorlix_settings` from a click on the matrix to its return", clicks,
            ratio_text(click_ratio) + " × floor apply in turns with it", verdict(click_ratio, 1.2));
        row("window: `vorlix_gui` start to an idle, mapped window (Xvfb)", start_ups,
            ratio_text(ratio(start_ups.median, true_time.median)) + " × trivial program", "");
        std::cout << "\nPeak memory (largest of all runs): `vorlix` " << mib_text(tool_rss) << " (target ≤ 8 MiB), "
                  << "`vorlix_gui` " << mib_text(gui_rss) << " (target ≤ 40 MiB), trivial C++ program "
                  << mib_text(true_rss) << ".";
        if (shown > 0) std::cout << " The window showed " << shown << " message boxes during its clicks.";
        std::cout << "\n";
    } else
#endif
    {
        std::cout << "\nPeak memory (largest of all runs): `vorlix` " << mib_text(tool_rss)
                  << " (target ≤ 8 MiB), trivial C++ program " << mib_text(true_rss)
                  << ". Window figures: not measured.\n";
    }
    // Each change's two audit lines are flushed to the disk; on a memory
    // file system the flush costs nothing, which shows the daemon's own part.
    daemon_rows(measure_daemon(VORLIX_DAEMON_PATH, config.daemon_changes),
                "its audit log in the temporary folder (each line flushed to the disk)");
    if (std::filesystem::is_directory("/dev/shm")) {
        const auto memory_log = std::filesystem::path("/dev/shm") / audit_folder.filename();
        std::filesystem::create_directories(memory_log);
        ::setenv("VORLIX_AUDIT", (memory_log / "audit.jsonl").c_str(), 1);
        daemon_rows(measure_daemon(VORLIX_DAEMON_PATH, config.daemon_changes),
                    "its audit log on /dev/shm (memory: the flush is free)");
        std::filesystem::remove_all(memory_log);
        ::setenv("VORLIX_AUDIT", (audit_folder / "audit.jsonl").c_str(), 1);
    }
    std::cout << "\nWire time at 38400 baud 8N1 (10 bits a byte) for the same bytes: one round trip "
              << wire_text(trip_bytes) << "; a whole apply " << wire_text(apply_bytes) << ".\n";
    ::unsetenv("VORLIX_AUDIT");
    std::filesystem::remove_all(audit_folder);
    return 0;
}

}  // namespace
}  // namespace vorlix::bench

int main(int argc, char** argv) {
    vorlix::bench::settings config;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--quick") {
            config.round_trips = 400;
            config.applies = 40;
            config.processes = 20;
            config.clicks = 24;
            config.start_ups = 3;
            config.daemon_changes = 100;
        } else if (option == "--no-window") {
            config.window = false;
        } else {
            std::cerr << "usage: vorlix_bench [--quick] [--no-window]\n";
            return 2;
        }
    }
    try {
        return vorlix::bench::run(config);
    } catch (const std::exception& error) {
        std::cerr << "vorlix_bench: " << error.what() << std::endl;
        return 1;
    }
}
