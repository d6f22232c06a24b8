#include "terminal.hpp"

#include <iostream>

#ifdef _WIN32
#include "vorlix/windows_api.hpp"
#else
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace vorlix {

#ifdef _WIN32

// A console only: _isatty holds NUL and every other character device for
// a terminal, so "< NUL" in a script would be asked the heater question.
bool is_terminal(standard_stream stream) {
    const DWORD which = stream == standard_stream::in    ? STD_INPUT_HANDLE
                        : stream == standard_stream::out ? STD_OUTPUT_HANDLE
                                                         : STD_ERROR_HANDLE;
    const HANDLE handle = GetStdHandle(which);
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

bool standard_output_closed() { return false; }

// The console's line reading ends on Ctrl+C too, with nothing read.
std::optional<std::string> read_input_line(const std::function<void()>& stop) {
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    stop();
    if (!read) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

#else

bool is_terminal(standard_stream stream) {
    const int fd = stream == standard_stream::in    ? STDIN_FILENO
                   : stream == standard_stream::out ? STDOUT_FILENO
                                                    : STDERR_FILENO;
    return ::isatty(fd) == 1;
}

bool standard_output_closed() {
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    // A pipe without reader tells POLLERR, a socket shut down POLLHUP.
    return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

// Byte by byte, so that nothing after the line is taken from the input; the
// wait is polled so that a stop asked for meanwhile is heard.
std::optional<std::string> read_input_line(const std::function<void()>& stop) {
    constexpr int poll_ms = 50;
    std::string line;
    for (;;) {
        stop();
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, poll_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        char byte = 0;
        const auto got = ready < 0 ? -1 : ::read(STDIN_FILENO, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
        if (byte == '\n') return line;
        line += byte;
    }
}

#endif

}  // namespace vorlix
