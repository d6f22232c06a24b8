// The first input byte picks the command (bit 0: setgs instead of setx),
// the echo (bit 1: debug on) and whether the reply's first line had come
// before the command went out (bit 2), left over from an earlier reply; the
// rest is what the box sends on a connected link.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_port.hpp"
#include "outcome.hpp"
#include "reply_stream.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace {

using namespace vorlix::fuzz;

struct command_reply {
    std::string_view command;
    std::string_view end_marker;
    std::string_view echo_prefix;
};

constexpr command_reply setx_reply{"sx! 1 g1", "!end sx!", "rx==> "};
constexpr command_reply setgs_reply{"sgs! on", "!end sgs!", ""};

// Every command's end marker: one that answers no command breaks the run.
bool is_end_marker(std::string_view text) {
    return text == "!end id!" || text == setx_reply.end_marker || text == setgs_reply.end_marker;
}

// The identification was the last command answered before this one.
const std::string stray_marker_text =
    "the box sent an end marker no command asked for (after \"id!\"); its answers cannot be matched to the commands";

struct expected_command {
    ending how = ending::serial_error;
    std::string message = "device disconnected";
    std::size_t consumed = 0;
    std::string console;
};

// Up to and including the first line feed, or all of it.
std::size_t first_line_length(std::string_view text) {
    auto lf = text.find('\n');
    return lf == std::string_view::npos ? text.size() : lf + 1;
}

expected_command predict(std::string_view reply, std::size_t leftover, const command_reply& kind, bool debug) {
    expected_command want;
    want.consumed = reply.size();
    if (leftover > 0) {
        // Dropped before the command with its echo, and never its answer.
        const auto line = reply.substr(0, leftover);
        if (auto at = first_non_ascii(line)) {
            want.how = ending::decode_error;
            want.message = decode_error_text(static_cast<unsigned char>(line[*at]), *at);
            want.consumed = leftover;
            return want;
        }
        if (debug) want.console.append(kind.echo_prefix).append(without_trailing_space(line)).push_back('\n');
        if (is_end_marker(without_trailing_space(line))) {
            // Not sent: its answer could no longer be told from the stray one.
            want.how = ending::stray_marker;
            want.message = stray_marker_text;
            want.consumed = leftover;
            return want;
        }
        reply.remove_prefix(leftover);
    }
    std::optional<std::string> refusal;
    for (const auto& line : lines_as_read(reply)) {
        want.consumed = leftover + line.end;
        if (auto at = first_non_ascii(line.raw)) {
            want.how = ending::decode_error;
            want.message = decode_error_text(static_cast<unsigned char>(line.raw[*at]), *at);
            return want;
        }
        auto text = without_trailing_space(line.raw);
        if (debug) want.console.append(kind.echo_prefix).append(text).push_back('\n');
        if (line.continues_cut_line) continue;
        // Blank up to a cut is an overlong line, not an empty one.
        const bool cut = line.raw.size() == line_cap && line.raw.back() != '\n';
        if (text.empty() && !cut) {
            want.how = ending::io_error;
            want.message.clear();
            return want;
        }
        if (text == kind.end_marker) {
            if (refusal) {
                want.how = ending::refused;
                want.message = "the box refused \"" + std::string(kind.command) + "\": " + *refusal;
                // An exception's text ends at its first NUL byte.
                want.message.resize(std::min(want.message.size(), want.message.find('\0')));
                return want;
            }
            want.how = ending::returned_true;
            want.message.clear();
            return want;
        }
        if (is_end_marker(text)) {
            want.how = ending::stray_marker;
            want.message = stray_marker_text;
            return want;
        }
        if (!refusal && text.starts_with("ERR")) refusal = std::string(text);
    }
    return want;
}

bool every_line_starts_with(std::string_view text, std::string_view prefix) {
    while (!text.empty()) {
        auto lf = text.find('\n');
        if (lf == std::string_view::npos || !text.starts_with(prefix)) return false;
        text.remove_prefix(lf + 1);
    }
    return true;
}

std::string mismatch(ending got, ending want) {
    return "got " + std::string(name(got)) + ", expected " + std::string(name(want));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool use_setgs = (data[0] & 1) != 0;
    const bool debug = (data[0] & 2) != 0;
    const bool first_line_left_over = (data[0] & 4) != 0;
    const command_reply& kind = use_setgs ? setgs_reply : setx_reply;
    const std::string_view reply(reinterpret_cast<const char*>(data) + 1, size - 1);

    constexpr std::string_view identification = "!SN: 1\r\n!end id!\r\n";
    played_stream stream;
    stream.bytes.append(identification).append(reply);
    const std::size_t leftover = first_line_left_over ? first_line_length(reply) : 0;
    stream.arrived = identification.size() + leftover;
    std::ostringstream console;
    vorlix::vorlix_comm link(fuzz_opener(stream), console);
    check(link.connect("fuzz"), "connect on a healthy identification");
    check(stream.read_pos == identification.size(), "connect read into the command reply");
    link.debug = debug;
    console.str("");

    const outcome got = observe([&] { return use_setgs ? link.setgs("on") : link.setx("1 g1"); });
    if (got.how == ending::response_timeout && got.took >= vorlix::vorlix_comm::reply_bound) return 0;

    const expected_command want = predict(reply, leftover, kind, debug);
    check(got.how == want.how, "command outcome", mismatch(got.how, want.how));
    check(got.message == want.message, "error text", "got '" + got.message + "', expected '" + want.message + "'");
    check(stream.read_pos - identification.size() == want.consumed,
          "command read beyond the line that decided its outcome");
    check(every_line_starts_with(console.str(), kind.echo_prefix), "echo line without its prefix");
    check(console.str() == want.console, "console transcript");
    check(link.connected == true, "a reply changed the connection state");
    return 0;
}
