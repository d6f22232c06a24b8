#include "app/box_report.hpp"

#include "environment/platform/translation.hpp"
#include "vorlix/errors.hpp"

namespace vorlix_gui {

namespace {

std::string reported(const std::optional<std::string>& value) { return value ? *value : _("not reported"); }

std::string port_line(const std::string& port) { return with_values(_("Port: %s"), {port}); }

}  // namespace

const char* const connection_error = N_("No Vorlix detected or connection to Vorlix error.");

box_report report_of(const vorlix::vorlix_comm& link) {
    box_report report;
    report.serial_number = link.sn;
    if (link.fw_major && link.fw_minor) report.firmware = *link.fw_major + "." + *link.fw_minor;
    report.bootloader = link.bootloader_state;
    return report;
}

std::string reason_of(const std::exception& error) {
    const std::string text = error.what();
    return text.empty() ? vorlix::describe_error(error) : text;
}

std::string reason_of_failure(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return reason_of(error);
    } catch (...) {
        return "unknown error";
    }
}

std::string connection_detail(const std::string& port, const std::string& reason) {
    return port_line(port) + "\n" + with_values(_("Reason: %s"), {reason});
}

std::string sending_detail(const std::string& port, const std::string& failed_command, const std::string& reason) {
    return port_line(port) + "\n" + with_values(_("Failed command: %s"), {failed_command}) + "\n" +
           with_values(_("Reason: %s"), {reason});
}

std::string test_detail(const std::string& port, const box_report& box) {
    const std::string bootloader = !box.bootloader ? _("not reported") : *box.bootloader ? _("yes") : _("no");
    return port_line(port) + "\n" + with_values(_("Serial number: %s"), {reported(box.serial_number)}) + "\n" +
           with_values(_("Firmware: %s"), {reported(box.firmware)}) + "\n" +
           with_values(_("Boot loader: %s"), {bootloader});
}

}  // namespace vorlix_gui
