#pragma once

// The daemon's figures: a relay change from a SCPI client over loopback,
// alone and beside 63 connections polling as fast as they can, side by
// side with the floor (one round trip with the box on a plain port plus one
// plain loopback TCP round trip), and the daemon's resident memory with 64
// connections open.

#include <cstddef>
#include <string>

#include "samples.hpp"

namespace vorlix::bench {

struct daemon_figures {
    summary floor_box_trip;  // one `sx!` with a box simulator, plain system calls
    summary floor_tcp_trip;  // one line out and one back on a loopback TCP connection
    summary change_alone;
    summary change_beside_pollers;
    std::size_t polls = 0;  // the other connections' answered queries meanwhile
    long resident_kib = 0;  // the daemon's peak resident memory (VmHWM)
};

// Starts the daemon at daemon_path on a box simulator of its own; throws
// std::runtime_error when it does not come up or a reply is wrong.
daemon_figures measure_daemon(const std::string& daemon_path, std::size_t changes);

}  // namespace vorlix::bench
