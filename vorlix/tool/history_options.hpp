#pragma once

// The tool's options that read the audit log: --history[=N] with --json,
// --status and --verify-history. They need no setup and send nothing but
// the identification (--status -p).

#include <CLI/CLI.hpp>

#include <optional>
#include <string>

namespace vorlix {

struct history_options {
    std::optional<int> history;  // --history: how many changes
    bool json = false;
    bool status = false;
    bool verify = false;

    bool reading_log() const { return history || status || verify; }
};

inline constexpr int default_history_length = 20;

std::string history_usage_lines(const std::string& prog);

void declare_history_options(CLI::App& app, history_options& options);

// Throws the parser's errors for options that do not go with them.
void check_history_options(const CLI::App& app, const history_options& options);

}  // namespace vorlix
