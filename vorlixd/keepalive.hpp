#pragma once

// TCP keepalive on a client's socket, with probes soon enough that a lock
// holder whose machine vanished is noticed in well under a minute rather
// than after the system's two hours.

#include <asio/ip/tcp.hpp>

namespace vorlixd {

void keep_alive(asio::ip::tcp::socket& socket);

}  // namespace vorlixd
