#pragma once

// The texts of the status line below the window's controls, translated:
// what the program last did with the box, and what the box's outputs are as
// far as the program knows.

#include <cstddef>
#include <string>

#include "app/box_report.hpp"
#include "controller/box_outputs.hpp"
#include "vorlix/box_steps.hpp"

namespace vorlix_gui {

enum class status_tone {
    plain,
    trouble,  // something failed
    notice,   // done, with something the user should know
    danger,   // the outputs may carry voltage
};

struct status_text {
    std::string text;
    status_tone tone = status_tone::plain;
    bool operator==(const status_text&) const = default;
};

status_text boxes_found(std::size_t count);
status_text sending_to(const std::string& port);
status_text settings_applied(const box_report& box, const std::string& time_of_day);
// At start, when the audit log's last state of the box had the outputs on:
// the tube (empty: none), the local time of that change ("14:02") and its
// program.
status_text outputs_were_on(const std::string& tube, const std::string& clock, const std::string& program);
status_text nothing_sent(const std::string& port, const std::string& reason);
// The first command failed: the box has acknowledged nothing.
status_text nothing_acknowledged(const std::string& port, const std::string& reason);

// od alone, sent to switch the outputs off, failed.
status_text outputs_not_switched_off(const std::string& reason);

// What may differ between the window and the box once an apply stopped
// after the box had acknowledged part of it.
enum class uncertain_part {
    from_pin,    // the outputs, the grid short and the pins from a pin on
    grid_short,  // the outputs and the grid short
    outputs,     // whether the outputs are on
};

status_text stopped_at(const std::string& failed_command, uncertain_part part, int first_pin,
                       const std::string& reason);

// The same, for the step at failed of the list sent.
status_text stopped_at(const std::string& failed_command, const vorlix::box_steps& steps, std::size_t failed,
                       const std::string& reason);

// A failure while the outputs may have been on (the first od, the oe): the
// socket made dead after it. not_dead is empty when that ran, else why it
// stopped short.
status_text made_dead_after(const std::string& failed_command, const std::string& reason, const std::string& not_dead);

// The box sent an end marker no command asked for (reason): whatever it
// acknowledged may have answered another command. not_dead is empty when the
// socket was made dead after it, else why that failed.
status_text answers_out_of_step(const std::string& reason, const std::string& not_dead);

status_text outputs_marker(outputs_state state);

}  // namespace vorlix_gui
