#include "app/window_steps.hpp"

namespace vorlix_gui {

void window_steps::send(const vorlix::box_step& step) {
    if (!step.line.empty()) say(step.line);
    busy_.check();
    failed_command_ = step.command();
    if (step.what == vorlix::box_step::kind::grid_short)
        link_.setgs(step.argument());
    else
        link_.setx(step.argument());
}

}  // namespace vorlix_gui
