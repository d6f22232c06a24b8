// The simulator's random fault mode: what each fault does to a reply, that
// the choice follows the options, and that a seed replays.

#include "vorlix_sim/random_faults.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>

#include "child_process.hpp"
#include "pty_client.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "vorlix_sim/protocol_core.hpp"

namespace vorlix::sim {
namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

const std::vector<std::string> id_lines{"!SN: SIM00001\r\n", "!FW: 1.7\r\n", "!BL: false\r\n", "!end id!\r\n"};
const std::vector<std::string> switch_lines{"!end sx!\r\n"};

std::string joined(const std::vector<std::string>& lines) {
    return std::accumulate(lines.begin(), lines.end(), std::string());
}

std::string sent(const damaged_reply& reply) {
    std::string bytes;
    for (const auto& piece : reply.pieces) bytes += piece.bytes;
    return bytes;
}

random_fault_options always(fault_kind kind, std::uint64_t seed = 0) {
    random_fault_options options;
    options.seed = seed;
    options.rate = 1.0;
    options.kinds = {kind};
    return options;
}

// Each line with its "\r\n".
std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        auto end = bytes.find("\r\n", start);
        end = end == std::string::npos ? bytes.size() : end + 2;
        lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Checks one damaged reply against what its kind promises; empty: kept.
using promise_check = std::string (*)(const reply_fault&, const std::vector<std::string>&, const damaged_reply&);

struct kind_case {
    fault_kind kind;
    promise_check check;
};

void PrintTo(const kind_case& c, std::ostream* out) { *out << fault_name(c.kind); }

const kind_case kind_cases[] = {
    {fault_kind::drop,
     [](const reply_fault&, const std::vector<std::string>&, const damaged_reply& reply) -> std::string {
         return reply.pieces.empty() && !reply.hang_up ? "" : "something was sent";
     }},
    {fault_kind::delay,
     [](const reply_fault& fault, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         if (fault.delay > 4000ms) return "delay past the longest";
         if (reply.pieces.size() != 1 || reply.pieces[0].after != fault.delay) return "not one piece after the delay";
         return sent(reply) == joined(lines) ? "" : "bytes changed";
     }},
    {fault_kind::split,
     [](const reply_fault& fault, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         if (sent(reply) != joined(lines)) return "bytes changed";
         if (reply.pieces.size() < 2 || reply.pieces.size() > 5) return "not 2 to 5 pieces";
         if (fault.added_wait() > 4 * 20ms) return "gaps too long";
         for (std::size_t i = 1; i < reply.pieces.size(); ++i)
             if (reply.pieces[i].bytes.empty() || reply.pieces[i].after > 20ms) return "an empty piece or a long gap";
         return "";
     }},
    {fault_kind::non_ascii,
     [](const reply_fault&, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         std::string bytes = sent(reply);
         auto high =
             std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
         if (high == bytes.end()) return "no byte above 0x7F";
         bytes.erase(high);
         return bytes == joined(lines) ? "" : "more than one byte put in, or put in a line ending";
     }},
    {fault_kind::blank_line,
     [](const reply_fault&, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         auto got = lines_of(sent(reply));
         auto blank = std::find(got.begin(), got.end(), "\r\n");
         if (blank == got.end() || blank - got.begin() > static_cast<std::ptrdiff_t>(lines.size() - 1))
             return "no blank line before the marker";
         got.erase(blank);
         return got == lines ? "" : "more than a blank line put in";
     }},
    {fault_kind::wrong_case_marker,
     [](const reply_fault&, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         auto got = lines_of(sent(reply));
         if (got.size() != lines.size()) return "lines added or lost";
         if (!std::equal(lines.begin(), lines.end() - 1, got.begin())) return "a line other than the marker changed";
         if (got.back() == lines.back() || lower(got.back()) != lower(lines.back()))
             return "not only letter case changed";
         return "";
     }},
    {fault_kind::repeated_marker,
     [](const reply_fault&, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         auto twice = lines;
         twice.push_back(lines.back());
         return lines_of(sent(reply)) == twice ? "" : "not the reply with its marker once more";
     }},
    {fault_kind::late_marker,
     [](const reply_fault& fault, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         if (fault.delay < 1ms || fault.delay > 10ms) return "lateness outside 1 to 10 ms";
         if (reply.pieces.size() != 2 || reply.pieces[0].bytes != joined(lines)) return "not the reply, then more";
         if (reply.pieces[1].after != fault.delay || reply.pieces[1].bytes != lines.back())
             return "not the marker alone, as late as drawn";
         return "";
     }},
    {fault_kind::hang_up,
     [](const reply_fault&, const std::vector<std::string>& lines, const damaged_reply& reply) -> std::string {
         std::string bytes = sent(reply);
         if (!reply.hang_up) return "no hang-up";
         if (bytes.size() >= joined(lines).size() || joined(lines).rfind(bytes, 0) != 0)
             return "not a part of the reply";
         return "";
     }},
};

class each_fault : public ::testing::TestWithParam<kind_case> {};

TEST_P(each_fault, damages_the_reply_as_it_promises_and_says_so) {
    const auto& c = GetParam();
    for (const auto* lines : {&id_lines, &switch_lines}) {
        for (std::uint64_t seed = 0; seed < 300; ++seed) {
            auto fault = draw_fault(always(c.kind, seed), seed % 16);
            ASSERT_EQ(fault.kind, c.kind);
            auto reply = damage(fault, *lines);
            EXPECT_EQ(c.check(fault, *lines, reply), "") << "seed " << seed << " on " << joined(*lines);
            EXPECT_FALSE(reply.note.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(kinds, each_fault, ::testing::ValuesIn(kind_cases),
                         [](const ::testing::TestParamInfo<kind_case>& info) {
                             std::string name(fault_name(info.param.kind));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(random_faults, a_lost_command_is_recorded_and_neither_carried_out_nor_answered) {
    box_options options;
    options.random_faults = always(fault_kind::lost_command);
    protocol_core core(options);
    auto responses = core.feed("\x01\x01sx! oe\r");
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_TRUE(responses[0].lines.empty());
    EXPECT_FALSE(responses[0].fault.empty());
    EXPECT_FALSE(core.state().output_enabled);
    EXPECT_EQ(core.commands(), std::vector<std::string>{"sx! oe"});
}

TEST(random_faults, follow_the_rate_and_the_kinds_chosen) {
    struct rate_case {
        double rate;
        double low;
        double high;
    };
    for (auto [rate, low, high] : {rate_case{0.0, 0.0, 0.0}, rate_case{0.25, 0.22, 0.28}, rate_case{1.0, 1.0, 1.0}}) {
        random_fault_options options;
        options.seed = 42;
        options.rate = rate;
        options.kinds = {fault_kind::drop, fault_kind::hang_up};
        std::map<fault_kind, int> seen;
        const int draws = 4000;
        int faults = 0;
        for (int index = 0; index < draws; ++index) {
            auto fault = draw_fault(options, static_cast<std::size_t>(index));
            if (!fault.kind) continue;
            ++faults;
            ++seen[*fault.kind];
        }
        EXPECT_GE(faults, low * draws) << rate;
        EXPECT_LE(faults, high * draws) << rate;
        if (rate > 0) {
            EXPECT_EQ(seen.size(), 2u) << rate;
            EXPECT_GT(seen[fault_kind::drop], faults / 3) << rate;
        }
    }
}

TEST(random_faults, a_reply_fault_depends_on_seed_and_reply_number_alone) {
    random_fault_options options;
    options.rate = 0.5;
    std::vector<std::string> first;
    std::vector<std::string> again;
    std::vector<std::string> other_seed;
    for (std::size_t index = 0; index < 64; ++index) {
        auto note = [&](std::uint64_t seed) {
            options.seed = seed;
            return damage(draw_fault(options, index), id_lines).note;
        };
        first.push_back(note(7));
        other_seed.push_back(note(8));
    }
    // Backwards, so that no draw can lean on the one before.
    for (std::size_t index = 64; index-- > 0;) {
        options.seed = 7;
        again.insert(again.begin(), damage(draw_fault(options, index), id_lines).note);
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other_seed);
}

// The same seed and the same commands: the same bytes reach the client.
std::string session(const random_fault_options& faults, std::vector<std::string>* notes = nullptr) {
    box_options options;
    options.random_faults = faults;
    std::mutex notes_mutex;
    box_events events;
    events.command_handled = [&](const response& reply) {
        std::lock_guard lock(notes_mutex);
        if (notes) notes->push_back(reply.fault);
    };
    box_simulator box(options, events);
    testing::pty_client client(box.port_name());
    std::string seen;
    for (const char* command : {"id!", "sx! reset", "sgs! on", "sx! 1 HV1", "sx! 2 GND", "sx! oe"}) {
        if (!client.send_command(command)) break;
        seen += client.read_for(150ms);
        if (client.hung_up()) break;
    }
    box.stop();
    return seen;
}

TEST(box_simulator_random_faults, a_seed_replays_the_same_bytes_and_notes_each_fault) {
    random_fault_options faults;
    faults.seed = 11;
    faults.rate = 0.6;
    faults.kinds = {fault_kind::non_ascii, fault_kind::blank_line, fault_kind::wrong_case_marker, fault_kind::split};
    std::vector<std::string> notes;
    std::string first = session(faults, &notes);
    EXPECT_EQ(session(faults), first);

    std::string expected;
    const std::vector<std::vector<std::string>> replies{id_lines,     switch_lines, {"!end sgs!\r\n"},
                                                        switch_lines, switch_lines, switch_lines};
    ASSERT_EQ(notes.size(), replies.size());
    int damaged = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        auto reply = damage(draw_fault(faults, i), replies[i]);
        expected += sent(reply);
        EXPECT_EQ(notes[i], reply.note) << i;
        damaged += !notes[i].empty();
    }
    EXPECT_EQ(first, expected);
    EXPECT_GT(damaged, 0);
}

TEST(box_simulator_random_faults, carries_out_the_command_whose_reply_it_loses) {
    box_options options;
    options.random_faults = always(fault_kind::drop);
    box_simulator box(options);
    testing::pty_client client(box.port_name());
    ASSERT_TRUE(client.send_command("sx! 5 HTR2"));
    EXPECT_EQ(client.read_for(300ms), "");
    EXPECT_EQ(box.state().pins[4], source::htr2);
}

TEST(box_simulator_random_faults, delays_and_hangs_up_on_time) {
    box_options options;
    options.random_faults = always(fault_kind::delay, 3);
    options.random_faults->max_delay = 600ms;
    const auto delay = draw_fault(*options.random_faults, 0).delay;
    {
        box_simulator box(options);
        testing::pty_client client(box.port_name());
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(client.send_command("sx! oe"));
        EXPECT_EQ(client.read_until("!end sx!\r\n", 3s), "!end sx!\r\n");
        EXPECT_GE(std::chrono::steady_clock::now() - start, delay - 5ms);
    }

    options.random_faults = always(fault_kind::hang_up);
    box_simulator box(options);
    testing::pty_client client(box.port_name());
    ASSERT_TRUE(client.send_command("sx! oe"));
    client.read_for(1s);
    EXPECT_TRUE(client.hung_up());
    EXPECT_TRUE(box.hung_up());
}

TEST(vorlix_sim_program_random_faults, prints_each_fault_in_its_state_line_and_replays_a_seed) {
    auto one_run = [](std::vector<std::string>& lines) {
        vorlix::testing::child_process box(VORLIX_SIM_PATH, {"--seed", "5", "--fault-rate", "0.5", "--faults",
                                                             "split,blank-line,non-ascii,wrong-case"});
        auto port = box.read_line(5s).value_or("");
        EXPECT_EQ(port.rfind("port: /dev/pts/", 0), 0u) << port;
        auto run =
            vorlix::testing::run_program(VORLIX_TOOL_PATH, {"-p", port.substr(6), "t.cfg", "GND", "GND", "GND", "GND",
                                                            "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND"});
        for (auto line = box.read_line(300ms); line; line = box.read_line(300ms)) lines.push_back(*line);
        box.send_signal(SIGTERM);
        EXPECT_EQ(box.wait(3s), 0);
        return run.exit_status;
    };
    std::vector<std::string> first;
    std::vector<std::string> again;
    int status = one_run(first);
    EXPECT_EQ(one_run(again), status);
    EXPECT_EQ(first, again);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                            [](const std::string& line) { return line.find("\" (fault: ") != std::string::npos; }));
    for (const auto& line : first) EXPECT_EQ(line.rfind("after \"", 0), 0u) << line;
}

}  // namespace
}  // namespace vorlix::sim
