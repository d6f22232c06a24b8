#include "vorlix/errors.hpp"

#include "vorlix/serial_port.hpp"
#include "vorlix/text.hpp"

namespace vorlix {

namespace {

std::string kind_and_text(const std::exception& error) {
    if (dynamic_cast<const serial_error*>(&error)) return std::string("serial port error: ") + error.what();
    if (dynamic_cast<const io_error*>(&error))
        return "I/O error: the box sent an empty reply line or nothing within the read time-out";
    if (dynamic_cast<const overlong_line_error*>(&error)) return std::string("I/O error: ") + error.what();
    // These name their command and what the box did; a kind adds nothing.
    if (dynamic_cast<const stray_marker_error*>(&error) || dynamic_cast<const refused_command_error*>(&error))
        return error.what();
    if (dynamic_cast<const decode_error*>(&error)) return std::string("decoding error: ") + error.what();
    if (dynamic_cast<const encode_error*>(&error)) return std::string("encoding error: ") + error.what();
    if (dynamic_cast<const index_error*>(&error))
        return std::string("index error: malformed identification line: ") + error.what();
    if (dynamic_cast<const std::runtime_error*>(&error)) return std::string("runtime error: ") + error.what();
    return std::string("unexpected error: ") + error.what();
}

}  // namespace

std::string describe_error(const std::exception& error) { return one_line(kind_and_text(error)); }

bool is_stray_marker(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const stray_marker_error&) {
        return true;
    } catch (...) {}
    return false;
}

}  // namespace vorlix
