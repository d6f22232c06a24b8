#pragma once

// What the tool's option groups ask of the parsed command line.

#include <CLI/CLI.hpp>

#include <string>

namespace vorlix {

// A mode that needs none of the run's options lifts their requirements.
inline void lift_requirements(CLI::App& app) {
    for (auto* option : app.get_options()) option->required(false);
}

inline bool given(const CLI::App& app, const std::string& name) { return app.get_option(name)->count() > 0; }

}  // namespace vorlix
