#include "box_changes.hpp"

#include <sstream>

#include "vorlix/step_executor.hpp"

namespace vorlixd {

namespace {

// The planner's command as a step of the shared list, so that the executor
// checks the change as it checks every other sequence.
vorlix::box_step step_of(const box_command& command) {
    if (command.type == box_command::kind::setgs) return vorlix::grid_short_step(command.argument == "on");
    if (command.argument == "od") return vorlix::outputs_off_step();
    if (command.argument == "oe") return vorlix::outputs_on_step();
    if (command.argument == "reset") return vorlix::reset_step();
    const auto blank = command.argument.find(' ');
    const auto to =
        blank == std::string::npos ? std::nullopt : vorlix::parse_box_name(command.argument.substr(blank + 1));
    if (!to) throw std::logic_error("not a box command: " + command.argument);
    return vorlix::pin_step(std::stoi(command.argument.substr(0, blank)), *to);
}

box_command command_of(const vorlix::box_step& step) {
    return {step.what == vorlix::box_step::kind::grid_short ? box_command::kind::setgs : box_command::kind::setx,
            step.argument()};
}

// The link's echo of every reply line is no log line of the daemon's.
class discarding_buffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
};

class link_box_changes : public box_changes {
public:
    link_box_changes(port_locator locate, std::ostream& log, std::optional<std::filesystem::path> audit_file,
                     vorlix::port_opener open)
        : locate_(std::move(locate)), log_(log), audit_(std::move(audit_file), log), link_(std::move(open), quiet_) {
        link_.debug = false;
        link_.on_sent = [this](const std::string& command, bool answered) { audit_.sent(command, answered); };
    }

    ~link_box_changes() override {
        audit_.settle();
        try {
            link_.disc();
        } catch (const std::exception&) {}
    }

    bool ensure_present() override {
        std::unique_lock guard(mutex_);
        if (!link_.connected.value_or(false)) {
            const auto port = locate_();
            if (!port) throw box_missing("no box found");
            bool connected = false;
            try {
                connected = link_.connect(*port);
            } catch (const std::exception& error) {
                throw box_missing("no box answers on " + *port);
            }
            if (!connected) throw box_missing("no box answers on " + *port);
            identity_ = {link_.sn.value_or(""),
                         link_.fw_major.value_or("") + (link_.fw_minor ? "." + *link_.fw_minor : "")};
            log_ << "box connected on " << *port << '\n';
            port_ = *port;
            if (connected_on) connected_on(*port);
            known_ = false;
        }
        if (known_) return false;
        run_dead(guard);
        return true;
    }

    bool connected() const override {
        std::lock_guard guard(mutex_);
        return link_.connected.value_or(false);
    }

    box_identity identity() const override {
        std::lock_guard guard(mutex_);
        return identity_;
    }

    std::optional<box_state> acknowledged() const override {
        std::lock_guard guard(mutex_);
        if (!known_) return std::nullopt;
        return state_;
    }

    void request(change_request request) override {
        std::lock_guard guard(mutex_);
        asked_ = request;
        if (!warming_up_) audit_.request(std::move(request));
    }

    void settle() override {
        std::lock_guard guard(mutex_);
        asked_.reset();
        if (!warming_up_) audit_.settle();
    }

    void change(const std::vector<box_command>& commands) override {
        std::unique_lock guard(mutex_);
        vorlix::box_steps steps;
        for (const auto& command : commands) steps.push_back(step_of(command));
        // A cold change sends no od when the box has acknowledged its outputs off.
        const auto start =
            known_ && !state_.output ? vorlix::outputs_before::acknowledged_off : vorlix::outputs_before::may_be_on;
        run(guard, [&](vorlix::step_hooks& hooks) { vorlix::run_steps(steps, hooks, start); });
    }

    void make_dead() override {
        std::unique_lock guard(mutex_);
        run_dead(guard);
    }

    void wire(const vorlix::matrix_settings& settings) override {
        std::unique_lock guard(mutex_);
        run(guard, [&](vorlix::step_hooks& hooks) { vorlix::run_steps(vorlix::matrix_steps(settings), hooks); });
    }

    void warm_up(const vorlix::apply_plan& plan, const warm_up_wait& wait, change_request request) override {
        std::unique_lock guard(mutex_);
        // The messages that come meanwhile send nothing (a change stops
        // the warm-up first), so they leave the warm-up's change open.
        audit_.request(std::move(request));
        warming_up_ = true;
        try {
            run(
                guard, [&](vorlix::step_hooks& hooks) { vorlix::apply_wiring(hooks, plan); }, &wait);
        } catch (...) {
            // A box failure has given its reason already.
            audit_.failed("the warm-up was stopped before its end");
            end_warm_up();
            throw;
        }
        end_warm_up();
    }

private:
    void end_warm_up() {
        warming_up_ = false;
        audit_.settle();
        if (asked_) audit_.request(*asked_);
    }

    // The sequences' commands on the link, each acknowledged one noted.
    class steps : public vorlix::step_hooks {
    public:
        steps(link_box_changes& owner, std::unique_lock<std::mutex>& guard, const warm_up_wait* wait)
            : owner_(owner), guard_(guard), wait_(wait) {}

        void send(const vorlix::box_step& step) override { send(command_of(step)); }
        void say(std::string_view line) override { owner_.log_ << line << '\n'; }
        bool confirm_heater() override { return true; }
        void wait(std::chrono::milliseconds duration) override {
            if (!wait_) return;
            // Queries read what the box acknowledged meanwhile.
            guard_.unlock();
            try {
                (*wait_)(duration);
            } catch (...) {
                guard_.lock();
                throw;
            }
            guard_.lock();
        }
        // The link stays open, and every command first takes what came
        // since the last one, a stray answer with it: a quiet wait at the
        // end of a change would only hold back the client's reply. Before
        // a warm-up's waits it still tells the box's state first.
        void await_quiet() override {
            if (wait_) owner_.link_.await_quiet();
        }

        const std::optional<box_command>& failing() const { return current_; }

    private:
        void send(const box_command& command) {
            current_ = command;
            owner_.audit_.sending(owner_.identity_.serial, owner_.identity_.firmware, owner_.port_);
            const std::string prefix = command.type == box_command::kind::setgs ? "sgs! " : "sx! ";
            const bool answered = command.type == box_command::kind::setgs ? owner_.link_.setgs(command.argument)
                                                                           : owner_.link_.setx(command.argument);
            if (!answered) throw std::runtime_error("the link is not connected");
            owner_.state_ = after(owner_.state_, command);
            current_.reset();
        }

        link_box_changes& owner_;
        std::unique_lock<std::mutex>& guard_;
        const warm_up_wait* wait_;
        std::optional<box_command> current_;
    };

    template <typename sequence>
    void run(std::unique_lock<std::mutex>& guard, const sequence& body, const warm_up_wait* wait = nullptr) {
        if (!link_.connected.value_or(false)) throw box_missing("the box is not connected");
        steps sending(*this, guard, wait);
        try {
            body(sending);
        } catch (const std::exception& error) {
            if (!sending.failing()) throw;  // stopped between commands: nothing failed
            const auto& command = *sending.failing();
            const std::string wire = (command.type == box_command::kind::setgs ? "sgs! " : "sx! ") + command.argument;
            const bool may_be_on = state_.output || command.argument == "oe";
            known_ = false;
            std::string text = "the box failed \"" + wire + "\": " + error.what();
            log_ << "box failure: " << text << '\n';
            if (may_be_on && safe_off(guard)) {
                text += "; the socket was made dead";
            } else {
                // The next command connects afresh and makes the socket dead.
                drop_link();
                text += "; " + what_may_differ(command);
            }
            audit_.failed(text);
            throw box_failed(text);
        }
        known_ = true;
    }

    void run_dead(std::unique_lock<std::mutex>& guard) {
        run(guard, [](vorlix::step_hooks& hooks) { vorlix::make_socket_dead(hooks); });
    }

    // The socket dead after a failure, through whatever the box still
    // sends of earlier replies; on failure the link is dropped, so that
    // the next command connects afresh.
    bool safe_off(std::unique_lock<std::mutex>& guard) {
        link_.stray_markers_fail = false;
        bool done = false;
        try {
            steps sending(*this, guard, nullptr);
            vorlix::make_socket_dead(sending);
            done = true;
            known_ = true;
        } catch (const std::exception& error) {
            log_ << "box failure: the safe-off failed too: " << error.what() << '\n';
        }
        link_.stray_markers_fail = true;
        if (!done) drop_link();
        return done;
    }

    void drop_link() {
        try {
            link_.disc();
        } catch (const std::exception&) {}
        link_.connected = false;
    }

    static std::string what_may_differ(const box_command& command) {
        if (command.type == box_command::kind::setgs) return "the grid short may differ";
        if (command.argument == "od") return "the outputs may be on";
        if (command.argument == "reset") return "any pin may differ";
        return "pin " + command.argument.substr(0, command.argument.find(' ')) + " may differ";
    }

    port_locator locate_;
    std::ostream& log_;
    box_audit audit_;
    std::optional<change_request> asked_;
    bool warming_up_ = false;
    std::string port_;
    discarding_buffer discard_;
    std::ostream quiet_{&discard_};
    vorlix::vorlix_comm link_;
    mutable std::mutex mutex_;
    box_state state_{};
    bool known_ = false;
    box_identity identity_;
};

}  // namespace

std::unique_ptr<box_changes> make_link_box_changes(port_locator locate, std::ostream& log,
                                                   std::optional<std::filesystem::path> audit_file,
                                                   vorlix::port_opener open) {
    return std::make_unique<link_box_changes>(std::move(locate), log, std::move(audit_file), std::move(open));
}

}  // namespace vorlixd
