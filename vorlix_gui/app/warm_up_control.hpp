#pragma once

// The warm-up time of the window: a spin box of whole seconds, 0 (off) to
// the tool's longest warm-up, kept for as long as the window is open.

#include <string>

#include "tk/interpreter.hpp"
#include "tk/variable.hpp"
#include "tk/widget.hpp"
#include "vorlix/box_steps.hpp"

namespace vorlix_gui {

inline constexpr int longest_warm_up_seconds = static_cast<int>(vorlix::longest_wait.count());

class warm_up_control {
public:
    // Makes the row's frame, a child of parent named warm_up, with its
    // label, spin box and unit; the caller places the frame.
    warm_up_control(tk::interpreter& interp, const tk::widget& parent);

    const tk::widget& frame() const { return frame_; }
    const tk::widget& spinbox() const { return spinbox_; }
    // The time set; 0 for none.
    int seconds() const;
    void set_seconds(int seconds) const;

private:
    tk::string_var text_;
    tk::widget frame_;
    tk::widget spinbox_;
};

}  // namespace vorlix_gui
