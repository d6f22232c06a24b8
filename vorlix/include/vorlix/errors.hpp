#pragma once

#include <cstddef>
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

// A reply line longer than the link keeps, and no end marker after it
// before the box fell silent: the marker, if sent, was inside that line.
// Told apart from the empty-line error, which it would look like.
class overlong_line_error : public std::runtime_error {
public:
    explicit overlong_line_error(std::size_t longest_line)
        : std::runtime_error("the box sent a reply line longer than " + std::to_string(longest_line) +
                             " bytes and no end marker after it") {}
};

// An end marker that answers no command: one among the lines left over
// before a command, one of another command inside a reply, or one after the
// last command of a run. From there on the box's answers cannot be matched
// to the commands. after_command is the last command answered before it.
class stray_marker_error : public std::runtime_error {
public:
    explicit stray_marker_error(const std::string& after_command)
        : std::runtime_error("the box sent an end marker no command asked for (after \"" + after_command +
                             "\"); its answers cannot be matched to the commands"),
          after_command_(after_command) {}

    const std::string& after_command() const noexcept { return after_command_; }

private:
    std::string after_command_;
};

// Whether the failure in flight is a stray_marker_error.
bool is_stray_marker(const std::exception_ptr& failure);

// A reply line that starts with "ERR", the box's word for a command it
// refused (its simulator's "ERR bad argument").
class refused_command_error : public std::runtime_error {
public:
    refused_command_error(const std::string& command, const std::string& line)
        : std::runtime_error("the box refused \"" + command + "\": " + line) {}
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
