#pragma once

// The TCP side: listeners, one connection object a client, lines in and
// replies out. Everything runs on one io_context, so the messages of all
// connections reach the instrument one at a time, in the order they came.

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "instrument.hpp"

namespace vorlixd {

struct server_limits {
    std::size_t max_connections = 64;
    std::size_t longest_line = 4096;
    std::chrono::milliseconds authentication_deadline{5000};
    std::chrono::milliseconds wrong_token_pause{1000};
};

class server {
public:
    // Binds every endpoint; throws std::system_error for one that cannot be.
    server(asio::io_context& io, instrument& box, const std::vector<asio::ip::tcp::endpoint>& endpoints,
           server_limits limits, std::ostream& log);
    ~server();

    // The bound endpoints, with the port a port 0 got.
    std::vector<asio::ip::tcp::endpoint> endpoints() const;
    void stop();

private:
    class connection;
    friend class connection;

    void accept(asio::ip::tcp::acceptor& acceptor);
    // When the address may try its token next.
    std::chrono::steady_clock::time_point next_try(const std::string& address) const;
    void wrong_token(const std::string& address);

    asio::io_context& io_;
    instrument& box_;
    server_limits limits_;
    std::ostream& log_;
    std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors_;
    std::vector<std::shared_ptr<connection>> connections_;
    void forget(const connection* gone);
    std::map<std::string, std::chrono::steady_clock::time_point> pauses_;
};

}  // namespace vorlixd
