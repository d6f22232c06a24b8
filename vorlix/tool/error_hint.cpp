#include "error_hint.hpp"

#include <system_error>

#include "interruption.hpp"
#include "vorlix/daemon_record.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix {

namespace {

const char* const no_access =
    "you may not use this port: join the group that owns it (sudo usermod -aG dialout \"$USER\", "
    "then log in again) or install the udev rule 70-vorlix.rules (README, \"Access to the box: the udev rule\")";
const char* const held_elsewhere = "another program has the box open; close it (vorlix_gui, say) and try again";
const char* const no_port = "there is no such port; \"vorlix --list\" shows the attached boxes";
const char* const no_box =
    "nothing on this port answered as the box does: is it the box's port (\"vorlix --list\" shows the attached "
    "boxes), and is the box powered?";
const char* const part_set = "the box may hold only part of the setup; vorlix --off makes the socket dead";
const char* const not_yet_dead = "the socket may not be dead; run vorlix --off again once the box answers";

bool any_of(const std::error_code& code, std::initializer_list<std::errc> conditions) {
    for (auto condition : conditions)
        if (code == condition) return true;
    return false;
}

std::optional<std::string> port_error_hint(const std::exception& error) {
    const auto* serial = dynamic_cast<const serial_error*>(&error);
    if (!serial || !serial->code()) return std::nullopt;
    // Its text says where to go instead.
    if (dynamic_cast<const port_held_by_daemon*>(serial)) return std::nullopt;
    const auto& code = serial->code();
#ifdef _WIN32
    // Windows refuses a COM port that another program holds with "access denied".
    if (any_of(code, {std::errc::permission_denied, std::errc::device_or_resource_busy})) return held_elsewhere;
#else
    if (any_of(code, {std::errc::permission_denied, std::errc::operation_not_permitted})) return no_access;
    // flock() answers "would block" for a port locked by another program.
    if (any_of(code, {std::errc::device_or_resource_busy, std::errc::resource_unavailable_try_again,
                      std::errc::operation_would_block}))
        return held_elsewhere;
#endif
    if (any_of(code,
               {std::errc::no_such_file_or_directory, std::errc::no_such_device, std::errc::no_such_device_or_address}))
        return no_port;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> error_hint(const std::exception* error, const run_record& record) {
    // After a stop that left the socket dead there is nothing to mend.
    if (record.after_stop == run_record::outputs::dead) return std::nullopt;
    if (record.after_failure == run_record::outputs::dead) return std::nullopt;
    if (record.after_failure == run_record::outputs::unknown) return not_yet_dead;
    if (record.connected) return record.off ? not_yet_dead : part_set;
    if (!error || !record.box_contacted) return std::nullopt;
    if (dynamic_cast<const serial_error*>(error)) return port_error_hint(*error);
    if (dynamic_cast<const interrupted*>(error)) return std::nullopt;
    return no_box;
}

}  // namespace vorlix
