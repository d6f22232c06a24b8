#include "run_expectation.hpp"

#include <algorithm>

#include "vorlix/serial_port.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix::faults {

namespace {

using namespace std::chrono_literals;
using sim::fault_kind;
using std::chrono::milliseconds;

// Room for a loaded machine around every time-out the run meets.
constexpr milliseconds margin = 500ms;
constexpr milliseconds slack = 3s;

const milliseconds read_timeout = port_settings{}.read_timeout;
constexpr milliseconds identification_window = vorlix_comm::identification_window;
constexpr milliseconds reply_bound = vorlix_comm::reply_bound;

const char* const no_identification = "Errorneous vorlix response";
const char* const silent_read = "I/O error";
const char* const stray_marker = "an end marker no command asked for";

// A reply that arrives `delay` late is read in time below the first figure,
// too late above the second.
struct race {
    milliseconds in_time;
    milliseconds too_late;
};

race delay_race(bool identification) {
    // The identification must be complete within its window; a switch
    // reply only needs its first line within one read time-out.
    milliseconds limit = identification ? identification_window : read_timeout;
    return {limit - margin, limit + margin};
}

// The end that one reply's fault forces, and how a failure is reported.
std::pair<expected_end, std::string> verdict(const sim::reply_fault& fault, bool identification) {
    const std::string lost_reply = identification ? no_identification : silent_read;
    if (!fault.kind) return {expected_end::success, ""};
    switch (*fault.kind) {
        case fault_kind::split:
            return {expected_end::success, ""};
        case fault_kind::delay: {
            auto [in_time, too_late] = delay_race(identification);
            if (fault.delay <= in_time) return {expected_end::success, ""};
            return {fault.delay >= too_late ? expected_end::failure : expected_end::either, lost_reply};
        }
        case fault_kind::blank_line:
            // The identification skips blank lines; a switch reply may not hold one.
            if (identification) return {expected_end::success, ""};
            return {expected_end::failure, silent_read};
        case fault_kind::drop:
        case fault_kind::wrong_case_marker:
        case fault_kind::lost_command:
            return {expected_end::failure, lost_reply};
        case fault_kind::repeated_marker:
            // The second marker came before the next command was sent, or
            // after the last: no command asked for it.
            return {expected_end::failure, stray_marker};
        case fault_kind::late_marker:
            // Worked out over the whole run (expect_run).
            return {expected_end::either, stray_marker};
        case fault_kind::non_ascii:
            return {expected_end::failure, "decoding error"};
        case fault_kind::hang_up:
            return {expected_end::failure, "serial port error"};
    }
    return {expected_end::either, ""};
}

const char* end_name(expected_end end) {
    switch (end) {
        case expected_end::success:
            return "success";
        case expected_end::failure:
            return "failure";
        case expected_end::either:
            return "success or failure";
    }
    return "?";
}

}  // namespace

run_expectation expect_run(const sim::random_fault_options& options) {
    run_expectation expectation;
    bool may_succeed = true;
    bool may_fail = false;
    milliseconds waited{0};
    milliseconds failing_wait{0};
    std::size_t late_markers = 0;
    std::size_t stood_in_for = 0;  // lost commands that a late marker may have answered
    for (std::size_t reply = 0; reply < replies_per_run && may_succeed; ++reply) {
        auto fault = sim::draw_fault(options, reply);
        waited += fault.added_wait();
        if (fault.kind == fault_kind::late_marker) {
            ++late_markers;
            may_fail = true;
            expectation.error_texts.push_back(stray_marker);
            if (!expectation.deciding_reply) expectation.deciding_reply = reply;
            failing_wait = std::max(failing_wait, read_timeout);
            continue;
        }
        if (fault.kind == fault_kind::lost_command && late_markers > stood_in_for) {
            ++stood_in_for;
            expectation.error_texts.push_back(silent_read);
            failing_wait = std::max(failing_wait, reply_bound + read_timeout);
            continue;
        }
        auto [end, error_text] = verdict(fault, reply == 0);
        if (end == expected_end::success) continue;
        // A delay read in time lets the run go on to the next fault.
        may_fail = true;
        may_succeed = end == expected_end::either;
        if (!expectation.deciding_reply) expectation.deciding_reply = reply;
        expectation.error_texts.push_back(error_text);
        failing_wait =
            std::max(failing_wait, reply == 0 ? identification_window + read_timeout : reply_bound + read_timeout);
    }
    // A late marker that stood in for no lost command is found, after the
    // last command at the latest.
    if (late_markers > 0 && may_succeed) {
        may_succeed = stood_in_for == late_markers;
        expectation.state_may_differ = may_succeed && stood_in_for > 0;
    }
    expectation.end = !may_fail ? expected_end::success : may_succeed ? expected_end::either : expected_end::failure;
    expectation.time_bound = waited + failing_wait + slack;
    return expectation;
}

std::string describe(const run_expectation& expectation) {
    std::string text = std::string("expected ") + end_name(expectation.end);
    if (expectation.deciding_reply) text += ", decided at reply " + std::to_string(*expectation.deciding_reply);
    if (!expectation.error_texts.empty()) {
        text += ", error naming";
        for (std::size_t i = 0; i < expectation.error_texts.size(); ++i)
            text += (i == 0 ? " \"" : " or \"") + expectation.error_texts[i] + "\"";
    }
    if (expectation.state_may_differ) text += ", a late marker may stand in for a lost command's";
    return text + ", within " + std::to_string(expectation.time_bound.count()) + " ms";
}

}  // namespace vorlix::faults
