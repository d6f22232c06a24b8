#pragma once

// A tube setup and the wiring rules: the verdict and the errors that
// refuse a setup; and a setup put straight on a connected link through the
// apply service, for a caller without the tool's command runner (Python).

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/apply_service.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vocabulary.hpp"
#include "vorlix/vorlix_comm.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix {

// A setup with roles whose wiring breaks the rules. what() holds one line a
// violation, "LABEL: pin 2 is a heater: HV1 there would destroy the tube",
// joined by line feeds.
class wiring_refused : public setup_error {
public:
    wiring_refused(const std::string& label, std::vector<wiring_violation> violations);

    const std::vector<wiring_violation>& violations() const noexcept { return violations_; }
    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    wiring_refused(std::vector<std::string> lines, const std::vector<wiring_violation>& violations);

    std::vector<std::string> lines_;
    std::vector<wiring_violation> violations_;
};

// A setup without roles, which no wiring rule can judge: "LABEL: not
// checked: it has no [roles], so no wiring rule applies".
class roles_missing : public setup_error {
public:
    explicit roles_missing(const std::string& label);
};

// The rules' verdict on the setup's wiring; empty for a sound one and for a
// setup without roles, which the rules know nothing about.
std::vector<wiring_violation> setup_violations(const tube_setup& setup);

// The rules' warnings on the setup's wiring; empty for a setup without
// roles.
std::vector<wiring_violation> setup_warnings(const tube_setup& setup);

// Throws wiring_refused when setup_violations finds any; label stands for
// the setup in the lines (its file, or the tube's name).
void check_setup_wiring(const tube_setup& setup, const std::string& label);

// As check_setup_wiring, and roles_missing for a setup without roles: only
// a setup the rules judged sound passes.
void check_setup(const tube_setup& setup, const std::string& label);

// The steps straight on a connected link, for a caller without the tool's
// command runner (Python): check_stop is called before each command and
// during the warm-up's wait, and throws to stop; wait waits at most the
// time given (it may return sooner). Console lines go to console; nothing is
// asked (the outputs go on). A command the link refuses (not connected)
// throws std::runtime_error. The safe-off goes without stop checks, and
// what stops it is said on the console.
class link_steps : public apply_front_end {
public:
    using stop_check = std::function<void()>;
    using short_wait = std::function<void(std::chrono::milliseconds)>;

    link_steps(vorlix_comm& link, std::ostream& console, stop_check check_stop, short_wait wait);

    void send(const box_step& step) override;
    void say(std::string_view line) override;
    bool confirm_heater() override { return true; }
    void wait(std::chrono::milliseconds duration) override;
    void await_quiet() override { link_.await_quiet(); }
    void make_socket_dead(const std::exception_ptr& failure) override;

private:
    vorlix_comm& link_;
    std::ostream& console_;
    stop_check check_stop_;
    short_wait wait_;
};

// Applies a setup on a connected link through the apply service: the rules
// (check_setup's errors before anything is sent, unless ignore_roles), then
// the wiring with its warm-up. A warm-up needs the setup's roles
// (std::invalid_argument otherwise). When anything fails while the outputs
// may be on (check_stop throwing too), or the box's answers fall out of
// step with the commands (stray_marker_error), the socket is made dead
// before the exception goes on.
struct setup_application {
    bool enable = true;
    std::chrono::milliseconds warm_up{0};
    bool ignore_roles = false;
    // Said when enable is false, in the front end's words.
    std::string without_enable = {};
};
apply_outcome apply_setup(vorlix_comm& link, const tube_setup& setup, const std::string& label,
                          const setup_application& how, std::ostream& console, const link_steps::stop_check& check_stop,
                          const link_steps::short_wait& wait);

}  // namespace vorlix
