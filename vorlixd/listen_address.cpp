#include "listen_address.hpp"

#include <charconv>
#include <stdexcept>

namespace vorlixd {

asio::ip::tcp::endpoint parse_listen_address(std::string_view text) {
    const auto colon = text.rfind(':');
    if (colon == std::string_view::npos) throw std::invalid_argument("\"" + std::string(text) + "\" is no ADDR:PORT");
    auto host = text.substr(0, colon);
    const auto port_text = text.substr(colon + 1);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    unsigned port = 0;
    const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    if (port_text.empty() || error != std::errc{} || end != port_text.data() + port_text.size() || port > 65535)
        throw std::invalid_argument("\"" + std::string(port_text) + "\" is no port number");
    asio::error_code parse_error;
    const auto address = asio::ip::make_address(std::string(host), parse_error);
    if (parse_error) throw std::invalid_argument("\"" + std::string(host) + "\" is no IP address");
    return {address, static_cast<unsigned short>(port)};
}

std::string endpoint_text(const asio::ip::tcp::endpoint& endpoint) {
    const auto address = endpoint.address();
    const auto host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(endpoint.port());
}

}  // namespace vorlixd
