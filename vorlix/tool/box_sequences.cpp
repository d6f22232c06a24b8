#include "box_sequences.hpp"

#include "runner_steps.hpp"

namespace vorlix {

void make_safe(command_runner& commands, std::ostream& out) {
    runner_steps steps(commands, out);
    make_socket_dead(steps);
}

namespace {

// The dead socket's commands after a stop: straight to the link (the stop
// is why they are sent), each with its own bound for the reply, and given
// up at the first the box does not answer.
class bounded_steps : public step_hooks {
public:
    // outputs becomes disabled once the box has answered the od.
    bounded_steps(vorlix_comm& link, run_record::outputs& outputs, std::ostream& out)
        : link_(link), outputs_(outputs), out_(out) {}

    void send(const box_step& step) override {
        if (!step.line.empty()) say(step.line);
        link_.set_reply_deadline(std::chrono::steady_clock::now() + stop_reply_wait);
        const bool sent =
            step.what == box_step::kind::grid_short ? link_.setgs(step.argument()) : link_.setx(step.argument());
        if (!sent) throw std::runtime_error("the link is not connected");
        if (step.what == box_step::kind::outputs_off) outputs_ = run_record::outputs::disabled;
    }
    void say(std::string_view line) override { out_ << line << '\n'; }
    bool confirm_heater() override { return false; }
    void wait(std::chrono::milliseconds) override {}
    // Whatever still comes is no reason to stay: the run is ending anyway.
    void await_quiet() override {}

private:
    vorlix_comm& link_;
    run_record::outputs& outputs_;
    std::ostream& out_;
};

void make_dead_bounded(vorlix_comm& link, run_record::outputs& outputs, std::string& failure, std::ostream& out) {
    outputs = run_record::outputs::unknown;
    // Whatever the box still sends of earlier replies must not stop it.
    link.stray_markers_fail = false;
    try {
        if (!link.ser) throw std::runtime_error("the port is closed");
        bounded_steps steps(link, outputs, out);
        make_socket_dead(steps);
        outputs = run_record::outputs::dead;
    } catch (const std::exception& error) {
        failure = describe_error(error);
    }
}

}  // namespace

void make_dead_after_stop(vorlix_comm& link, run_record& record, std::ostream& out) {
    make_dead_bounded(link, record.after_stop, record.after_stop_error, out);
}

void make_dead_after_failure(vorlix_comm& link, run_record& record, std::ostream& out,
                             const std::exception_ptr& failure) {
    const bool out_of_step = is_stray_marker(failure);
    // A run with --off was doing this already: once more only where stray
    // markers stopped it, as they no longer will.
    if (!out_of_step && (record.off || !record.outputs_may_be_on)) return;
    make_dead_bounded(link, record.after_failure, record.after_failure_error, out);
}

void disable_outputs_after_stop(vorlix_comm& link, run_record& record, std::ostream& out) {
    record.after_stop = run_record::outputs::unknown;
    link.stray_markers_fail = false;
    try {
        out << "Disable outputs\n";
        if (!link.ser) throw std::runtime_error("the port is closed");
        link.set_reply_deadline(std::chrono::steady_clock::now() + stop_reply_wait);
        if (link.setx("od"))
            record.after_stop = run_record::outputs::disabled;
        else
            record.after_stop_error = "the link is not connected";
    } catch (const std::exception& error) {
        record.after_stop_error = describe_error(error);
    }
}

}  // namespace vorlix
