#include "tube_options.hpp"

#include <cmath>

#include "option_checks.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix {

std::chrono::milliseconds tube_options::warm_up() const {
    if (!warm_up_seconds) return std::chrono::milliseconds(0);
    return warm_up_duration(*warm_up_seconds);
}

std::string tube_usage_lines(const std::string& prog) {
    const std::string indent = "       " + prog;
    return indent + " (-p PORT | -s SN) [--no-enable | --warm-up SECONDS] [--yes] [--ignore-roles] (--tube NAME | " +
           "SETUP_FILE)\n" + indent + " --check FILE|NAME...\n" + indent + " --tubes [PATTERN]\n" + indent +
           " --new-tube NAME [--like TYPE] [--replace]\n";
}

void declare_tube_options(CLI::App& app, tube_options& options) {
    app.add_option_function<std::vector<std::string>>(
           "--check",
           [&app, &options](const std::vector<std::string>& items) {
               options.check = items;
               lift_requirements(app);
           },
           "Check each setup file or library tube type against its tube's wiring rules and print FILE: ok, "
           "what is wrong, or that a setup without [roles] was not checked; needs no port and sends nothing")
        ->type_name("FILE|NAME")
        ->expected(1, -1)
        ->allow_extra_args();
    app.add_option_function<std::string>(
           "--tubes",
           [&app, &options](const std::string& pattern) {
               options.list = true;
               options.list_pattern = pattern;
               lift_requirements(app);
           },
           "List the tube library, one type a line (name, aliases, base, heater), or the types whose name or an "
           "alias contains PATTERN in any letter case")
        ->type_name("[PATTERN]")
        ->expected(0, 1)
        ->allow_extra_args();
    app.add_option_function<std::string>(
           "--new-tube",
           [&app, &options](const std::string& name) {
               options.new_tube = name;
               lift_requirements(app);
           },
           "Write NAME.toml, a tube type of your own, into your tube folder (made if missing): from TYPE with "
           "--like, else blank; never over a file that is there")
        ->type_name("NAME")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--like", options.like,
                   "With --new-tube: start from this library type (name or alias), without its sources, aliases "
                   "and notes")
        ->type_name("TYPE")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--replace", options.replace,
                 "With --new-tube: let NAME be a shipped type's name, so that your file takes its place");
    app.add_option_function<std::string>(
           "--tube",
           [&app, &options](const std::string& name) {
               options.tube = name;
               app.get_option("fname")->required(false);
           },
           "Wire the socket for this tube type of the library (name or alias, any letter case) instead of a "
           "setup file")
        ->type_name("NAME")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_option("--warm-up", options.warm_up_seconds,
                   "Heaters first: the heater pins alone with the outputs enabled for SECONDS, then the whole "
                   "wiring; needs --tube or a setup file with [roles]")
        ->type_name("SECONDS")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.add_flag("--yes", options.yes, "Answer yes to the heater supply question asked on a terminal");
    app.add_flag("--ignore-roles", options.ignore_roles,
                 "Send a setup whose wiring breaks its tube's rules, or a library type without [roles], anyway "
                 "(experts only: it can destroy the tube)");
}

void relax_for_tube_listing(CLI::App& app, const std::vector<std::string>& args) {
    for (const auto& word : args) {
        if (word == "--") return;
        // --like and --replace too, so that their check says what they lack.
        for (const char* option : {"--check", "--tubes", "--new-tube", "--like", "--replace"}) {
            if (word != option && !word.starts_with(std::string(option) + "=")) continue;
            lift_requirements(app);
            return;
        }
    }
}

void check_tube_options(const CLI::App& app, const tube_options& options, const run_kind& run) {
    // Taken in full first, so that this says what is wrong.
    if (app.get_option("--tube")->count() > 1)
        throw CLI::ValidationError("--tube", "was given twice; a run wires one tube");
    if (app.get_option("--warm-up")->count() > 1)
        throw CLI::ValidationError("--warm-up", "was given twice; a run has one warm-up");
    if (app.get_option("--new-tube")->count() > 1)
        throw CLI::ValidationError("--new-tube", "was given twice; it writes one file");
    if (app.get_option("--like")->count() > 1)
        throw CLI::ValidationError("--like", "was given twice; a new type starts from one");
    for (const char* companion : {"--like", "--replace"})
        if (!options.new_tube && given(app, companion)) throw CLI::ValidationError(companion, "needs --new-tube");
    const bool sets_pins = !run.off;
    if (options.library_only()) {
        const char* mode = options.checking() ? "--check" : options.list ? "--tubes" : "--new-tube";
        for (const char* other : {"--port", "--serial", "--off", "--no-enable", "--tube", "--warm-up", "--yes",
                                  "--ignore-roles", "fname", "--check", "--tubes", "--new-tube"}) {
            if (std::string(other) == mode || !given(app, other)) continue;
            const std::string what = other == std::string("fname") ? "setup file or pins" : other;
            throw CLI::ValidationError(mode, "takes no " + what + "; it needs no box");
        }
        return;
    }
    if (options.tube) {
        if (run.off) throw CLI::ValidationError("--tube", "does not go with --off");
        if (given(app, "fname")) throw CLI::ValidationError("--tube", "takes no setup file and no pins");
    }
    if (options.warm_up_seconds) {
        const double seconds = *options.warm_up_seconds;
        if (!std::isfinite(seconds) || seconds <= 0 || seconds > longest_warm_up_seconds)
            throw CLI::ValidationError("--warm-up", "SECONDS must be above 0 and at most 600");
        if (warm_up_too_short(seconds))
            throw CLI::ValidationError("--warm-up", "SECONDS must be at least 0.001: a shorter one is no warm-up");
        if (!sets_pins) throw CLI::ValidationError("--warm-up", "does not go with --off");
        if (run.no_enable)
            throw CLI::ValidationError("--warm-up", "does not go with --no-enable: a warm-up enables the outputs");
        if (run.pins)
            throw CLI::ValidationError("--warm-up",
                                       "needs --tube or a setup file with [roles]: it must know the heater pins");
    }
    if (!sets_pins && options.yes) throw CLI::ValidationError("--yes", "does not go with --off");
    if (!sets_pins && options.ignore_roles) throw CLI::ValidationError("--ignore-roles", "does not go with --off");
}

}  // namespace vorlix
