#pragma once

// Waiting until a Windows COM port has sent what was written to it.
// FlushFileBuffers has no time-out, so a stuck box would hold the program
// past the write bound; the wait polls the output queue that ClearCommError
// reports instead, and purges it when it gives up.

#include <chrono>

namespace vorlix {

// The system's calls behind the wait, so that a queue that never empties
// can be played in a test. handle is the port's HANDLE.
class comm_output_queue {
public:
    virtual ~comm_output_queue() = default;
    // Stores the count of bytes written and not yet sent (COMSTAT's
    // cbOutQue); returns 0, or the system error code of the failure.
    virtual unsigned long queued(void* handle, unsigned long& count) = 0;
    // Throws away what is still queued (PurgeComm PURGE_TXABORT | PURGE_TXCLEAR).
    virtual void discard(void* handle) = 0;
    virtual std::chrono::steady_clock::time_point now() = 0;
    virtual void pause(std::chrono::microseconds how_long) = 0;
};

comm_output_queue& system_comm_output_queue();

// Returns once the output queue of the port is empty. When it has not
// emptied within limit, discards it and throws serial_error "Write
// timeout"; any failure of the query throws serial_error with the system's
// text and code.
void drain_comm_output(void* handle, std::chrono::milliseconds limit,
                       comm_output_queue& os = system_comm_output_queue());

}  // namespace vorlix
