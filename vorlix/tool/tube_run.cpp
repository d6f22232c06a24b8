#include "tube_run.hpp"

#include "interruption.hpp"
#include "runner_steps.hpp"
#include "terminal.hpp"
#include "tube_table.hpp"
#include "vorlix/filament_supply.hpp"
#include "vorlix/library_agreement.hpp"
#include "vorlix/setup_apply.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"
#include "warm_up.hpp"

namespace vorlix {

namespace {

struct loaded_setup {
    tube_setup setup;
    std::string label;   // the file, as the lines about it name it
    std::string origin;  // with --tube: what the card says of where the type comes from
};

loaded_setup load_run_setup(const std::string& fname, const tube_options& options, const tube_catalogue& tubes) {
    if (!options.tube) return {load_setup(path_from_utf8(fname)), fname, {}};
    auto tube = tubes.find(*options.tube);
    return {std::move(tube.setup), utf8_from_path(tube.file), origin_note(tube)};
}

// The tool's side of a sequence: the heater question on a terminal, the
// countdown on standard error.
class tool_steps : public runner_steps {
public:
    tool_steps(command_runner& commands, std::optional<std::string> question, std::ostream& out, std::ostream& err,
               dead_socket_maker make_dead, audit::link_audit* audit)
        : runner_steps(commands, out, std::move(make_dead)), question_(std::move(question)), err_(err), audit_(audit) {}

    bool confirm_heater() override {
        if (!question_) return true;
        out() << *question_ << " [y/N] " << std::flush;
        const auto answer = read_input_line(stop_if_interrupted);
        if (!answer) out() << '\n';
        const auto word = ascii_lower(strip_trailing_space(answer.value_or("")));
        return word == "y" || word == "yes";
    }

    void wait(std::chrono::milliseconds duration) override {
        out().flush();
        if (audit_) audit_->end("ok");
        count_down(duration, is_terminal(standard_stream::err) ? countdown_style::bar : countdown_style::lines, err_,
                   wait_or_stop);
        if (audit_) audit_->begin("warm-up wiring");
    }

private:
    std::optional<std::string> question_;
    std::ostream& err_;
    audit::link_audit* audit_;
};

// On a terminal, before the outputs go on, for a setup that says its
// heater voltage for the wiring sent: "Heater supply set to 6.3 V?"; for a
// filament, whose plate current returns through that supply, "... 5 V and
// referred to GND?".
std::optional<std::string> heater_question(const tube_setup* setup, const socket_sources& wiring,
                                           const tube_options& options, bool enable) {
    if (!setup || options.yes || !enable) return std::nullopt;
    const auto volts = wired_heater(*setup, wiring).volts;
    if (!volts) return std::nullopt;
    if (!is_terminal(standard_stream::in) || !is_terminal(standard_stream::out)) return std::nullopt;
    const bool filament = setup->roles && has_filament(*setup->roles);
    return "Heater supply set to " + heater_text(heater_figures{volts, {}}) +
           (filament ? " and referred to GND?" : "?");
}

}  // namespace

std::optional<tube_setup> prepare_run_setup(const std::string& fname, const tube_options& options,
                                            const tube_catalogue& tubes, const std::string& prog, std::ostream& out,
                                            std::ostream& err) {
    const auto error = [&](const std::string& line) { err << prog << ": error: " << one_line(line) << '\n'; };
    try {
        auto [setup, label, origin] = load_run_setup(fname, options, tubes);
        if (!options.tube) {
            if (auto unread = library_unread(setup, path_from_utf8(fname), label, tubes)) {
                err << prog << ": warning: " << label << ": " << *unread << '\n';
                err.flush();
            }
        }
        if (options.tube && !setup.roles && !options.ignore_roles) {
            error(*options.tube + " (" + label + ") has no [roles]; --ignore-roles sends it anyway");
            err.flush();
            return std::nullopt;
        }
        if (options.warm_up_seconds && !setup.roles) {
            error(label + ": --warm-up needs the roles of the pins ([roles]) to know which are the heater's");
            err.flush();
            return std::nullopt;
        }
        const wiring_refused refusal(label, setup_violations(setup));
        if (!refusal.lines().empty() && !options.ignore_roles) {
            for (const auto& line : refusal.lines()) error(line);
            err.flush();
            return std::nullopt;
        }
        for (const auto& warning : setup_warnings(setup))
            err << prog << ": warning: " << label << ": " << violation_line(warning) << '\n';
        // Setups from before roles still work, but not unseen.
        if (!setup.roles) {
            err << prog << ": " << label << " has no [roles]: no wiring rule was applied\n";
            err.flush();
        }
        if (setup.roles && options.ignore_roles) {
            err << prog << ": warning: the wiring rules were skipped (--ignore-roles)\n";
            for (const auto& line : refusal.lines()) err << prog << ": warning: " << one_line(line) << '\n';
            err.flush();
        }
        if (options.tube)
            print_tube_card(setup, out, origin);
        else if (setup.notes)
            out << "Notes: " << *setup.notes << '\n';
        return std::move(setup);
    } catch (const library_disagreement& disagreement) {
        for (const auto& line : disagreement.lines()) error(line);
        err.flush();
        return std::nullopt;
    } catch (const setup_error& failure) {
        error(failure.what());
        if (!failure.hint().empty()) err << prog << ": hint: " << one_line(failure.hint()) << '\n';
        err.flush();
        return std::nullopt;
    }
}

std::optional<int> run_wiring(command_runner& commands, const socket_sources& wiring, const tube_setup* setup,
                              const tube_options& options, bool enable, const std::string& prog, std::ostream& out,
                              std::ostream& err, const runner_steps::dead_socket_maker& make_dead,
                              audit::link_audit* audit) {
    apply_request request;
    request.wiring = wiring;
    request.enable = enable;
    request.without_enable = "Output enable not sent (--no-enable)";
    request.warm_up = options.warm_up();
    if (setup) request.roles = setup->roles;
    tool_steps steps(commands, heater_question(setup, wiring, options, enable), out, err, make_dead, audit);
    std::optional<closed_output_stops> blind_run_stops;
    if (request.warm_up.count() > 0) blind_run_stops.emplace();
    if (apply_service().apply(request, steps) != apply_outcome::declined) return std::nullopt;
    out.flush();
    err << prog << ": outputs left off: the heater supply was not confirmed; the pins are wired (vorlix --off "
        << "makes the socket dead)\n";
    err.flush();
    return 1;
}

}  // namespace vorlix
