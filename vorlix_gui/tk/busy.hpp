#pragma once

#include "tk/widget.hpp"

namespace tk {

// While it lives, the window shows the busy cursor and takes no input (tk
// busy). Made, it draws everything pending first, so that what was set
// before it is on the screen while the caller blocks the event loop.
class busy_window {
public:
    explicit busy_window(const widget& window);
    ~busy_window();

    busy_window(const busy_window&) = delete;
    busy_window& operator=(const busy_window&) = delete;

private:
    widget window_;
};

// True while the window is held busy.
bool is_busy(const widget& window);

// Draws what is pending (update idletasks) without handling input events.
void draw_pending(interpreter& interp);

}  // namespace tk
