#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::sim {

// What can go wrong with one command and its reply. The command is carried
// out unless it is lost.
enum class fault_kind {
    drop,               // the reply never arrives
    delay,              // the reply arrives late
    split,              // the reply arrives in several writes with short gaps
    non_ascii,          // one byte above 0x7F put into a line
    blank_line,         // an empty line before the end marker
    wrong_case_marker,  // the end marker with some letters in the other case
    hang_up,            // part of the reply, then the port closes
    repeated_marker,    // the end marker line twice
    lost_command,       // the command never reaches the box: nothing done, nothing said
    late_marker,        // the end marker once more, a little later: after the next command went out
};

inline constexpr fault_kind all_fault_kinds[] = {
    fault_kind::drop,        fault_kind::delay,           fault_kind::split,
    fault_kind::non_ascii,   fault_kind::blank_line,      fault_kind::wrong_case_marker,
    fault_kind::hang_up,     fault_kind::repeated_marker, fault_kind::lost_command,
    fault_kind::late_marker,
};

// "drop", "delay", "split", "non-ascii", "blank-line", "wrong-case",
// "hang-up", "repeated-marker", "lost-command", "late-marker".
std::string_view fault_name(fault_kind kind);
std::optional<fault_kind> parse_fault_kind(std::string_view name);

struct random_fault_options {
    std::uint64_t seed = 0;
    double rate = 0.1;  // chance that a reply meets a fault
    std::vector<fault_kind> kinds{std::begin(all_fault_kinds), std::end(all_fault_kinds)};  // equally likely
    std::chrono::milliseconds max_delay{4000};
    std::chrono::milliseconds max_split_gap{20};
    // How much later than its reply a late marker comes, at most.
    std::chrono::milliseconds max_marker_lateness{10};
};

// The fault that reply number `index` (counting every received command from
// 0) meets. It depends on the options and the index alone, so a seed replays
// the same faults for the same commands.
struct reply_fault {
    std::optional<fault_kind> kind;               // empty: the reply goes out intact
    std::chrono::milliseconds delay{0};           // delay; late_marker: its lateness
    std::vector<std::chrono::milliseconds> gaps;  // split: before each later piece
    std::uint64_t detail = 0;                     // where the damage goes

    // At most this much later than usual the last byte is sent.
    std::chrono::milliseconds added_wait() const;
};

reply_fault draw_fault(const random_fault_options& options, std::size_t index);

// The bytes of a damaged reply, each piece sent `after` the previous one. A
// lost command has no reply to damage: the protocol core leaves it undone.
struct damaged_reply {
    struct piece {
        std::chrono::milliseconds after{0};
        std::string bytes;
    };
    std::vector<piece> pieces;
    bool hang_up = false;  // close the port after the pieces
    std::string note;      // what happened, for a person: "reply delayed 1200 ms"
};

// `lines` each end in "\r\n"; the end marker is the line starting "!end ".
damaged_reply damage(const reply_fault& fault, const std::vector<std::string>& lines);

}  // namespace vorlix::sim
