#pragma once

// The tool's options about tubes: --check, --tubes, --new-tube (with
// --like and --replace), --tube, --warm-up, --yes and --ignore-roles, declared beside the others and checked against
// them after parsing.

#include <CLI/CLI.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

struct tube_options {
    std::vector<std::string> check;  // --check: setup files and library names
    bool list = false;               // --tubes
    std::string list_pattern;        // its PATTERN; empty: every type
    std::optional<std::string> new_tube;
    std::optional<std::string> like;
    bool replace = false;
    std::optional<std::string> tube;
    std::optional<double> warm_up_seconds;
    bool yes = false;
    bool ignore_roles = false;

    bool checking() const { return !check.empty(); }
    // --check, --tubes or --new-tube: work on the library alone, no box.
    bool library_only() const { return checking() || list || new_tube; }
    std::chrono::milliseconds warm_up() const;
};

// The usage lines of the tube options, each after "       ".
std::string tube_usage_lines(const std::string& prog);

void declare_tube_options(CLI::App& app, tube_options& options);

// Before parsing: with --check, --tubes or --new-tube among the arguments nothing else
// is required, so that the parser hands them every word after them.
void relax_for_tube_listing(CLI::App& app, const std::vector<std::string>& args);

// What the other options of a run are, for the checks.
struct run_kind {
    bool off = false;
    bool no_enable = false;
    bool setup_file = false;  // fname given without pins
    bool pins = false;        // the twelve pins given
};

// Throws the parser's errors for options that do not go together.
void check_tube_options(const CLI::App& app, const tube_options& options, const run_kind& run);

}  // namespace vorlix
