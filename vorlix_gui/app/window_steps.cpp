#include "app/window_steps.hpp"

#include "app/box_report.hpp"
#include "vorlix/apply_sequences.hpp"
#include "vorlix/errors.hpp"

namespace vorlix_gui {

void window_steps::send(const vorlix::box_step& step) {
    if (!step.line.empty()) say(step.line);
    busy_.check();
    record_.failed_command = step.command();
    if (step.what == vorlix::box_step::kind::grid_short)
        link_.setgs(step.argument());
    else
        link_.setx(step.argument());
}

void window_steps::make_socket_dead(const std::exception_ptr&) {
    record_.made_dead = true;
    record_.not_dead = make_dead_on(link_, busy_, print_);
}

sent_steps send_through_service(vorlix::vorlix_comm& link, tk::busy_when_slow& busy,
                                const window_steps::print_line& print, const vorlix::box_steps& steps) {
    sent_steps sent;
    window_steps out(link, busy, print, sent);
    try {
        vorlix::apply_service().run(steps, out, sent.progress);
    } catch (...) {
        sent.failure = std::current_exception();
    }
    return sent;
}

bool answers_were_out_of_step(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const vorlix::stray_marker_error&) {
        return true;
    } catch (...) {}
    return false;
}

std::string make_dead_on(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, const window_steps::print_line& print) {
    // Whatever the box still sends of earlier replies must not stop it.
    link.stray_markers_fail = false;
    sent_steps record;
    window_steps out(link, busy, print, record);
    try {
        vorlix::make_socket_dead(out);
        return {};
    } catch (const std::exception& error) {
        return reason_of(error);
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace vorlix_gui
