#pragma once

// vorlixd leaves a small record beside its lock while it holds a box's port:
// its process id, the port and the addresses it listens on. A program that
// finds the port held reads it to name the daemon instead of "another
// program". One file a daemon, named after its process id, in a runtime
// folder: $RUNTIME_DIRECTORY (a systemd service), /run/vorlixd, or
// $XDG_RUNTIME_DIR/vorlixd.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vorlix/serial_port.hpp"

namespace vorlix {

struct daemon_record {
    long pid = 0;
    std::string port;
    std::vector<std::string> listen;  // "127.0.0.1:5025"
};

// "pid 42\nport /dev/ttyACM0\nlisten 127.0.0.1:5025\n"
std::string record_text(const daemon_record& record);
// Nothing for a text that is no record.
std::optional<daemon_record> parse_record(const std::string& text);

// Where a daemon writes its record: the first that exists or can be made.
std::optional<std::filesystem::path> daemon_record_folder();
// Where a program looks, in order.
std::vector<std::filesystem::path> daemon_record_folders();

// The record of a running daemon that holds the port, from the folders.
std::optional<daemon_record> daemon_holding(const std::string& port, const std::vector<std::filesystem::path>& folders);

// The refusal of a port the daemon holds: "PORT is held by vorlixd (pid
// N); send SCPI to it on ADDR".
class port_held_by_daemon : public serial_error {
public:
    port_held_by_daemon(const std::string& port, const daemon_record& holder, std::error_code code);
};

long this_process_id();
bool process_running(long pid);

}  // namespace vorlix
