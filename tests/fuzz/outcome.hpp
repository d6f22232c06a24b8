#pragma once

// How one call into the link ended, and the abort that turns a broken
// invariant into a crash libFuzzer records.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace vorlix::fuzz {

enum class ending {
    returned_true,
    returned_false,
    serial_error,
    io_error,
    decode_error,
    encode_error,
    index_error,
    stray_marker,
    refused,
    response_timeout
};

struct outcome {
    ending how;
    std::string message;  // the exception's text
    std::chrono::nanoseconds took{};
};

std::string_view name(ending how);

// Runs the call and sorts out how it ended. Any exception outside the
// link's documented set aborts.
outcome observe(const std::function<bool()>& call);

[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

inline void check(bool holds, std::string_view what, std::string_view detail = {}) {
    if (!holds) fail(what, detail);
}

}  // namespace vorlix::fuzz
