#pragma once

// "ADDR:PORT" of --listen: 127.0.0.1:5025, [::1]:5025, 0.0.0.0:0 (any free
// port).

#include <string>
#include <string_view>

#include <asio/ip/tcp.hpp>

namespace vorlixd {

// Throws std::invalid_argument with what is wrong.
asio::ip::tcp::endpoint parse_listen_address(std::string_view text);

std::string endpoint_text(const asio::ip::tcp::endpoint& endpoint);

}  // namespace vorlixd
