#include "vorlix_sim/protocol_core.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "box_options_with.hpp"

namespace vorlix::sim {
namespace {

relay_state wired(std::initializer_list<std::pair<int, source>> pins, bool output = false, bool grid = false) {
    relay_state state;
    for (auto [pin, to] : pins) state.pins[static_cast<std::size_t>(pin - 1)] = to;
    state.output_enabled = output;
    state.grid_short = grid;
    return state;
}

std::string frame(const std::string& text) { return "\x01\x01" + text + "\r"; }

std::string frames(std::initializer_list<std::string> texts) {
    std::string bytes;
    for (const auto& text : texts) bytes += frame(text);
    return bytes;
}

struct exchange_case {
    std::string name;
    std::string input;
    std::string output;  // every reply line, in order
    relay_state state;
    std::vector<std::string> commands;
    box_options options = {};
};

void PrintTo(const exchange_case& c, std::ostream* out) { *out << c.name; }

std::string replies(const std::vector<response>& responses) {
    std::string bytes;
    for (const auto& reply : responses)
        for (const auto& line : reply.lines) bytes += line;
    return bytes;
}

class exchange : public ::testing::TestWithParam<exchange_case> {};

TEST_P(exchange, replies_and_state) {
    const auto& c = GetParam();
    protocol_core whole(c.options);
    EXPECT_EQ(replies(whole.feed(c.input)), c.output);
    EXPECT_EQ(whole.state(), c.state) << describe(whole.state());
    EXPECT_EQ(whole.commands(), c.commands);

    // The port delivers bytes in arbitrary pieces.
    protocol_core piecewise(c.options);
    std::string output;
    for (char byte : c.input) output += replies(piecewise.feed(std::string(1, byte)));
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(piecewise.state(), c.state);
}

const std::string end_sx = "!end sx!\r\n";

INSTANTIATE_TEST_SUITE_P(
    commands, exchange,
    ::testing::Values(
        exchange_case{
            "identification", frame("id!"), "!SN: SIM00001\r\n!FW: 1.7\r\n!BL: false\r\n!end id!\r\n", {}, {"id!"}},
        exchange_case{"identification_configured",
                      frame("id!"),
                      "!SN: X-42\r\n!FW: 17\r\n!BL: true\r\n!end id!\r\n",
                      {},
                      {"id!"},
                      with([](box_options& o) {
                          o.serial_number = "X-42";
                          o.firmware = "17";
                          o.bootloader = true;
                      })},
        exchange_case{"identification_without_bootloader",
                      frame("id!"),
                      "!SN: SIM00001\r\n!FW: 1.7\r\n!end id!\r\n",
                      {},
                      {"id!"},
                      with([](box_options& o) { o.bootloader = std::nullopt; })},
        exchange_case{
            "every_source",
            frames({"sx! 1 NC", "sx! 2 HV1", "sx! 3 HV2", "sx! 4 GND", "sx! 5 NV1", "sx! 6 HTR1", "sx! 12 HTR2"}),
            end_sx + end_sx + end_sx + end_sx + end_sx + end_sx + end_sx,
            wired({{2, source::hv1},
                   {3, source::hv2},
                   {4, source::gnd},
                   {5, source::nv1},
                   {6, source::htr1},
                   {12, source::htr2}}),
            {"sx! 1 NC", "sx! 2 HV1", "sx! 3 HV2", "sx! 4 GND", "sx! 5 NV1", "sx! 6 HTR1", "sx! 12 HTR2"}},
        exchange_case{"later_assignment_wins",
                      frames({"sx! 7 HV1", "sx! 7 GND"}),
                      end_sx + end_sx,
                      wired({{7, source::gnd}}),
                      {"sx! 7 HV1", "sx! 7 GND"}},
        exchange_case{"output_enable_and_disable",
                      frames({"sx! oe", "sx! od", "sx! oe"}),
                      end_sx + end_sx + end_sx,
                      wired({}, true),
                      {"sx! oe", "sx! od", "sx! oe"}},
        exchange_case{"reset_clears_pins_and_output",
                      frames({"sgs! on", "sx! 1 HV1", "sx! oe", "sx! reset"}),
                      "!end sgs!\r\n" + end_sx + end_sx + end_sx,
                      wired({}, false, true),
                      {"sgs! on", "sx! 1 HV1", "sx! oe", "sx! reset"}},
        exchange_case{"reset_that_keeps_outputs_clears_only_pins",
                      frames({"sx! oe", "sx! 1 HV1", "sx! reset", "sx! od", "sx! reset"}),
                      end_sx + end_sx + end_sx + end_sx + end_sx,
                      wired({}, false),
                      {"sx! oe", "sx! 1 HV1", "sx! reset", "sx! od", "sx! reset"},
                      with([](box_options& o) { o.reset_keeps_outputs = true; })},
        exchange_case{"reset_that_keeps_outputs_enabled",
                      frames({"sx! oe", "sx! 1 HV1", "sx! reset"}),
                      end_sx + end_sx + end_sx,
                      wired({}, true),
                      {"sx! oe", "sx! 1 HV1", "sx! reset"},
                      with([](box_options& o) { o.reset_keeps_outputs = true; })},
        exchange_case{"grid_short_on_off",
                      frames({"sgs! on", "sgs! off"}),
                      "!end sgs!\r\n!end sgs!\r\n",
                      {},
                      {"sgs! on", "sgs! off"}},
        exchange_case{"stray_bytes_before_lead_in_and_line_feeds",
                      "zz\n\x01\x01sx! 1 GND\r\n\n\x01\x01sx! 2 HV2\r\n",
                      end_sx + end_sx,
                      wired({{1, source::gnd}, {2, source::hv2}}),
                      {"sx! 1 GND", "sx! 2 HV2"}},
        exchange_case{"empty_frames_ignored", std::string("\r\r\n\x01\x01\r  \r"), "", {}, {}},
        exchange_case{"unfinished_frame_waits", "\x01\x01sx! 1 HV1", "", {}, {}},
        exchange_case{"unknown_command",
                      frames({"xx! 1", "hello", "id"}),
                      "ERR unknown command\r\nERR unknown command\r\nERR unknown command\r\n",
                      {},
                      {"xx! 1", "hello", "id"}},
        exchange_case{"extra_lines_around_end_marker",
                      frames({"id!", "sx! 1 HV1"}),
                      "!SN: SIM00001\r\n!FW: 1.7\r\n!BL: false\r\n#a\r\n#b\r\n!end id!\r\n#z\r\n"
                      "#a\r\n#b\r\n!end sx!\r\n#z\r\n",
                      wired({{1, source::hv1}}),
                      {"id!", "sx! 1 HV1"},
                      with([](box_options& o) {
                          o.lines_before_end = {"#a", "#b"};
                          o.lines_after_end = {"#z"};
                      })},
        exchange_case{"silent_after_one_answers_first_only",
                      frames({"id!", "sx! 1 HV1", "sx! oe"}),
                      "!SN: SIM00001\r\n!FW: 1.7\r\n!BL: false\r\n!end id!\r\n",
                      {},
                      {"id!", "sx! 1 HV1", "sx! oe"},
                      with([](box_options& o) { o.silent_after = 1; })},
        exchange_case{
            "silent_from_start", frames({"id!"}), "", {}, {"id!"}, with([](box_options& o) { o.silent_after = 0; })},
        exchange_case{"named_commands_lost",
                      frames({"sx! 1 HV1", "sx! 2 GND", "sx! 3 HV2"}),
                      end_sx + end_sx,
                      wired({{1, source::hv1}, {3, source::hv2}}),
                      {"sx! 1 HV1", "sx! 2 GND", "sx! 3 HV2"},
                      with([](box_options& o) { o.lost_commands = {1}; })},
        exchange_case{"non_ascii_from_second_reply",
                      frames({"id!", "sx! 1 HV1"}),
                      "!SN: SIM00001\r\n!FW: 1.7\r\n!BL: false\r\n!end id!\r\n!note: caf\xE9\r\n!end sx!\r\n",
                      wired({{1, source::hv1}}),
                      {"id!", "sx! 1 HV1"},
                      with([](box_options& o) { o.non_ascii_after = 1; })},
        exchange_case{"endless_carries_out_then_answers_nothing",
                      frames({"id!", "sx! 1 HV1", "sx! oe"}),
                      "!SN: SIM00001\r\n!FW: 1.7\r\n!BL: false\r\n!end id!\r\n",
                      wired({{1, source::hv1}}),
                      {"id!", "sx! 1 HV1", "sx! oe"},
                      with([](box_options& o) { o.endless_after = 1; })},
        exchange_case{"hang_up_switches_nothing",
                      frames({"sx! 1 HV1", "sx! 2 HV1", "sx! 3 HV1"}),
                      end_sx,
                      wired({{1, source::hv1}}),
                      {"sx! 1 HV1", "sx! 2 HV1", "sx! 3 HV1"},
                      with([](box_options& o) { o.hang_up_after = 1; })}),
    [](const auto& info) { return info.param.name; });

class bad_argument : public ::testing::TestWithParam<std::string> {};

TEST_P(bad_argument, is_rejected_with_end_marker_and_changes_nothing) {
    protocol_core core;
    core.feed(frames({"sx! 5 HV2", "sgs! on"}));
    const relay_state before = core.state();
    const std::string& command = GetParam();
    std::string word = command.substr(0, command.find('!'));
    EXPECT_EQ(replies(core.feed(frame(command))), "ERR bad argument\r\n!end " + word + "!\r\n");
    EXPECT_EQ(core.state(), before);
}

INSTANTIATE_TEST_SUITE_P(switch_and_grid_short, bad_argument,
                         ::testing::Values("sx! 0 HV1", "sx! 13 HV1", "sx! 03 HV1", "sx! +3 HV1", "sx! 3x HV1",
                                           "sx! 3 hv1", "sx! 3 NEGV", "sx! 3", "sx! 3 HV1 GND", "sx! OE", "sx! reset 1",
                                           "sx!", "sgs! On", "sgs! 1", "sgs!", "sgs! on off"),
                         [](const auto& info) {
                             std::string name = std::to_string(info.index) + "_";
                             for (char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(protocol_core, fault_flags_and_state_after_each_command) {
    protocol_core endless(with([](box_options& o) { o.endless_after = 0; }));
    auto first = endless.feed(frame("sx! 2 GND"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].endless);
    EXPECT_TRUE(first[0].lines.empty());
    EXPECT_FALSE(endless.feed(frame("sx! 3 GND"))[0].endless);  // one stream is enough

    protocol_core hang(with([](box_options& o) { o.hang_up_after = 1; }));
    auto replies = hang.feed(frames({"sx! 1 HV1", "sx! 2 HV1", "sx! 3 HV1"}));
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].state, wired({{1, source::hv1}}));
    EXPECT_FALSE(replies[0].hang_up);
    EXPECT_TRUE(replies[1].hang_up);
    EXPECT_FALSE(replies[2].hang_up);  // already gone
}

TEST(protocol_core, flood_without_carriage_return_is_bounded_and_next_frame_served) {
    protocol_core core;
    std::string flood(1 << 20, 'x');
    EXPECT_TRUE(core.feed(flood).empty());
    auto cut = core.feed("\r");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].command.size(), protocol_core::max_frame_length);

    EXPECT_TRUE(core.feed(flood).empty());
    EXPECT_EQ(replies(core.feed(frame("sx! oe"))), "!end sx!\r\n");
}

TEST(relay_state, describe_names_every_pin_output_and_grid_short) {
    EXPECT_EQ(describe(wired({{1, source::hv1}, {12, source::gnd}}, true, true)),
              "pins: 1=HV1 2=NC 3=NC 4=NC 5=NC 6=NC 7=NC 8=NC 9=NC 10=NC 11=NC 12=GND | output: enabled | "
              "grid short: on");
    EXPECT_EQ(describe({}).substr(describe({}).find('|')), "| output: disabled | grid short: off");
}

}  // namespace
}  // namespace vorlix::sim
