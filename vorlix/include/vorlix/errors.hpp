#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace vorlix {

// An empty reply line: the box stayed silent for a whole read time-out, or
// sent a blank line. Carries no message.
class io_error : public std::runtime_error {
public:
    io_error() : std::runtime_error("") {}
};

// A reply line with a byte outside 7-bit ASCII.
class decode_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command text with a character outside 7-bit ASCII.
class encode_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An identification line that lacks the field its tag needs.
class index_error : public std::out_of_range {
public:
    index_error() : std::out_of_range("list index out of range") {}
};

// One line naming the kind of a link error and its text, for an error
// stream or a report.
std::string describe_error(const std::exception& error);

}  // namespace vorlix
