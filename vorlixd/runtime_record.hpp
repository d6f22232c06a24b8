#pragma once

// The daemon's record beside its lock on the box's port (see
// vorlix/daemon_record.hpp), written once both the port and the listen
// addresses are known, rewritten when the port changes, removed at the end.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <asio/ip/tcp.hpp>

#include "vorlix/daemon_record.hpp"

namespace vorlixd {

class runtime_record {
public:
    // Logs, and writes no record, when no runtime folder can be had.
    explicit runtime_record(std::ostream& log);
    ~runtime_record();
    runtime_record(const runtime_record&) = delete;
    runtime_record& operator=(const runtime_record&) = delete;

    void box_port(const std::string& port);
    void listening(const std::vector<asio::ip::tcp::endpoint>& endpoints);

private:
    void write();

    std::ostream& log_;
    std::optional<std::filesystem::path> file_;
    vorlix::daemon_record record_;
};

}  // namespace vorlixd
