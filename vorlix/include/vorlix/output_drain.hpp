#pragma once

// Waiting until a POSIX serial port has sent what was written to it. The
// wait polls the output queue instead of blocking in tcdrain(), which a
// stuck device can hold forever; nothing is left behind when it gives up.

#include <chrono>

namespace vorlix {

// The operating system's calls behind the wait, so that a queue that never
// empties can be played in a test.
class output_queue {
public:
    virtual ~output_queue() = default;
    // Stores the count of bytes written and not yet sent (TIOCOUTQ);
    // returns 0, or the errno value of the failure.
    virtual int queued(int fd, int& count) = 0;
    // Throws away what is still queued (tcflush TCOFLUSH).
    virtual void discard(int fd) = 0;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds how_long) = 0;
};

output_queue& system_output_queue();

// Returns once the output queue of fd is empty. When it has not emptied
// within limit, discards it and throws serial_error "Write timeout"; an
// interrupted call is tried again; any other failure throws serial_error
// with the system's text.
void drain_output(int fd, std::chrono::milliseconds limit, output_queue& os = system_output_queue());

}  // namespace vorlix
