#pragma once

// How a run of the tool must end against a box whose replies meet seeded
// random faults, worked out beforehand from the faults planned for its
// replies (the identification, then the sixteen switch commands).

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vorlix_sim/random_faults.hpp"

namespace vorlix::faults {

inline constexpr std::size_t replies_per_run = 17;

enum class expected_end {
    success,  // exit 0 and the box set as asked
    failure,  // a non-zero exit with a one-line report
    either,   // a delay close to a time-out: both are right
};

struct run_expectation {
    expected_end end = expected_end::success;
    // The first reply whose fault decides the run (or may): the tool stops
    // there when it fails.
    std::optional<std::size_t> deciding_reply;
    // On failure the report names one of these.
    std::vector<std::string> error_texts;
    // No run, failing or not, may take longer.
    std::chrono::milliseconds time_bound{0};
    // Each late end marker may stand in for the answer of a lost command
    // after it, and as many came as were lost: the link cannot tell, and an
    // exit 0 may leave the box short of those commands.
    bool state_may_differ = false;
};

run_expectation expect_run(const sim::random_fault_options& options);

std::string describe(const run_expectation& expectation);

}  // namespace vorlix::faults
