#include "vorlix/setup_apply.hpp"

#include <exception>
#include <stdexcept>

namespace vorlix {

namespace {

std::vector<std::string> lines_of(const std::string& label, const std::vector<wiring_violation>& violations) {
    std::vector<std::string> lines;
    for (const auto& violation : violations) lines.push_back(label + ": " + violation_line(violation));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

void console_line_of(std::ostream& console, const std::string& line) { console << line << '\n'; }

}  // namespace

wiring_refused::wiring_refused(const std::string& label, std::vector<wiring_violation> violations)
    : wiring_refused(lines_of(label, violations), violations) {}

wiring_refused::wiring_refused(std::vector<std::string> lines, const std::vector<wiring_violation>& violations)
    : setup_error(joined(lines)), lines_(std::move(lines)), violations_(violations) {}

roles_missing::roles_missing(const std::string& label)
    : setup_error(label + ": not checked: it has no [roles], so no wiring rule applies") {}

std::vector<wiring_violation> setup_violations(const tube_setup& setup) {
    if (!setup.roles) return {};
    return check_wiring(setup.pins, *setup.roles);
}

std::vector<wiring_violation> setup_warnings(const tube_setup& setup) {
    if (!setup.roles) return {};
    return wiring_warnings(setup.pins, *setup.roles);
}

void check_setup_wiring(const tube_setup& setup, const std::string& label) {
    auto violations = setup_violations(setup);
    if (!violations.empty()) throw wiring_refused(label, std::move(violations));
}

void check_setup(const tube_setup& setup, const std::string& label) {
    if (!setup.roles) throw roles_missing(label);
    check_setup_wiring(setup, label);
}

link_steps::link_steps(vorlix_comm& link, std::ostream& console, stop_check check_stop, short_wait wait)
    : link_(link), console_(console), check_stop_(std::move(check_stop)), wait_(std::move(wait)) {}

void link_steps::send(const box_step& step) {
    if (check_stop_) check_stop_();
    if (!step.line.empty()) say(step.line);
    const bool sent =
        step.what == box_step::kind::grid_short ? link_.setgs(step.argument()) : link_.setx(step.argument());
    if (!sent) throw std::runtime_error("the link is not connected");
}

void link_steps::say(std::string_view line) { console_ << line << '\n'; }

void link_steps::wait(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        if (check_stop_) check_stop_();
        wait_(std::chrono::ceil<std::chrono::milliseconds>(end - now));
    }
}

void link_steps::make_socket_dead(const std::exception_ptr&) {
    // Whatever the box still sends of earlier replies must not stop it.
    const bool strict = link_.stray_markers_fail;
    link_.stray_markers_fail = false;
    try {
        link_steps unchecked(link_, console_, {}, wait_);
        vorlix::make_socket_dead(unchecked);
    } catch (const std::exception& error) {
        // The first failure is the one to pass on; the box may be why.
        console_line_of(console_, "the socket could not be made dead: " + std::string(error.what()));
    }
    link_.stray_markers_fail = strict;
}

apply_outcome apply_setup(vorlix_comm& link, const tube_setup& setup, const std::string& label,
                          const setup_application& how, std::ostream& console, const link_steps::stop_check& check_stop,
                          const link_steps::short_wait& wait) {
    apply_request request;
    request.enable = how.enable;
    request.warm_up = how.warm_up;
    request.without_enable = how.without_enable;
    link_steps steps(link, console, check_stop, wait);
    return apply_service().apply(setup, label, how.ignore_roles, request, steps);
}

}  // namespace vorlix
