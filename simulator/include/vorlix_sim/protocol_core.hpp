#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix_sim/box_options.hpp"
#include "vorlix_sim/relay_state.hpp"

namespace vorlix::sim {

// What the box does about one received command. Timing is left to the
// caller: the core only says which lines to send.
struct response {
    std::string command;             // the command text as received
    std::vector<std::string> lines;  // each ends in "\r\n"
    bool endless = false;            // after the lines, keep sending endless_line()
    bool hang_up = false;            // close the port instead of answering
    relay_state state;               // once the command is done
    std::string fault;               // what the random fault mode did; empty: nothing
};

// The box's protocol without any port: bytes from the host in, responses
// out, relay state kept.
//
// Framing: a command ends at a carriage return; a lead-in byte 0x01 drops
// whatever came before it, and line feeds and blanks around the text are
// dropped. A frame longer than max_frame_length is cut there; an empty frame
// is ignored. A command word the box does not know gets "ERR unknown
// command" and no end marker; an argument it does not understand gets
// "ERR bad argument" and the end marker, with the state unchanged.
// Commands that meet the silent or hang-up fault, or are lost (named, or in
// the random fault mode), are recorded but switch nothing; a command that meets the
// endless fault is carried out. Once hung up or endless, the box answers no
// further command.
class protocol_core {
public:
    // Longest command text kept while waiting for its carriage return.
    static constexpr std::size_t max_frame_length = 4096;

    explicit protocol_core(box_options options = {});

    std::vector<response> feed(std::string_view bytes);

    const relay_state& state() const { return state_; }
    const std::vector<std::string>& commands() const { return commands_; }

    // A line of a reply that never ends.
    static std::string endless_line();

private:
    response handle(std::string command);
    // The reply lines before the end marker; empty for an unknown word.
    std::optional<std::vector<std::string>> execute(std::string_view word, std::string_view arguments);
    bool apply_switch(std::string_view arguments);
    bool apply_grid_short(std::string_view arguments);
    std::vector<std::string> identification() const;
    static bool from(const std::optional<unsigned>& after, std::size_t index);

    box_options options_;
    relay_state state_;
    std::vector<std::string> commands_;
    std::string frame_;
    bool stuck_ = false;
};

}  // namespace vorlix::sim
