#pragma once

// The daemon's changes of the box in the audit log: each message that sends
// commands is one change, its intent before the first command and its
// outcome once the message is done. Each line is on the disk before the
// daemon goes on; a log that cannot be written warns once in the daemon's
// log and the box's work goes on.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "vorlix/audit/audit_log.hpp"
#include "vorlix/audit/audit_recorder.hpp"

namespace vorlixd {

// Who asks for the changes that follow: the SCPI message and the peer it
// came from, or what the daemon does of itself (no peer).
struct change_request {
    std::string action;
    std::optional<std::string> client;
    std::optional<std::string> tube;
};

class box_audit {
public:
    // Without a file every line fails, which warns once.
    box_audit(std::optional<std::filesystem::path> file, std::ostream& log);

    void request(change_request request);
    // Before a command: the change's intent, the first time.
    void sending(const std::string& box, const std::string& firmware, const std::string& port);
    void sent(const std::string& command, bool answered);
    void failed(const std::string& reason);
    // The open change's outcome; what follows needs a request of its own.
    void settle();

private:
    vorlix::audit::audit_log log_;
    vorlix::audit::audit_recorder recorder_;
    std::optional<change_request> request_;
    bool open_ = false;
    std::optional<std::string> failure_;
};

}  // namespace vorlixd
