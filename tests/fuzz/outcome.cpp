#include "outcome.hpp"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "vorlix/errors.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix::fuzz {

std::string_view name(ending how) {
    switch (how) {
        case ending::returned_true:
            return "returned true";
        case ending::returned_false:
            return "returned false";
        case ending::serial_error:
            return "serial_error";
        case ending::io_error:
            return "io_error";
        case ending::decode_error:
            return "decode_error";
        case ending::encode_error:
            return "encode_error";
        case ending::index_error:
            return "index_error";
        case ending::stray_marker:
            return "stray end marker";
        case ending::refused:
            return "refused command";
        case ending::response_timeout:
            return "response time-out";
    }
    return "?";
}

outcome observe(const std::function<bool()>& call) {
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    outcome result{ending::returned_false, {}};
    try {
        result.how = call() ? ending::returned_true : ending::returned_false;
    } catch (const serial_error& e) {
        result = {ending::serial_error, e.what()};
    } catch (const io_error& e) {
        result = {ending::io_error, e.what()};
    } catch (const decode_error& e) {
        result = {ending::decode_error, e.what()};
    } catch (const encode_error& e) {
        result = {ending::encode_error, e.what()};
    } catch (const index_error& e) {
        result = {ending::index_error, e.what()};
    } catch (const stray_marker_error& e) {
        result = {ending::stray_marker, e.what()};
    } catch (const refused_command_error& e) {
        result = {ending::refused, e.what()};
    } catch (const std::runtime_error& e) {
        const std::string_view text = e.what();
        if (text != "Errorneous vorlix response" && !text.starts_with("the reply to \""))
            fail("runtime_error with another text", e.what());
        result = {ending::response_timeout, e.what()};
    } catch (const std::exception& e) {
        fail("exception outside the documented set", e.what());
    } catch (...) {
        fail("exception outside the documented set", "not a std::exception");
    }
    result.took = clock::now() - start;
    return result;
}

void fail(std::string_view what, std::string_view detail) {
    std::string report = "invariant broken: " + std::string(what);
    if (!detail.empty()) report += " (" + std::string(detail.substr(0, 300)) + ")";
    std::fprintf(stderr, "%s\n", report.c_str());
    std::abort();
}

}  // namespace vorlix::fuzz
