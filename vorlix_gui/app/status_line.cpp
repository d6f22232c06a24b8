#include "app/status_line.hpp"

#include "environment/platform/translation.hpp"

namespace vorlix_gui {

status_text boxes_found(std::size_t count) {
    if (count == 0) return {_("No box attached: plug one in or type a port"), status_tone::trouble};
    return {with_values(n_("%s box attached", "%s boxes attached", count), {std::to_string(count)})};
}

status_text sending_to(const std::string& port) { return {with_values(_("Sending to %s..."), {port})}; }

status_text settings_applied(const box_report& box, const std::string& time_of_day) {
    const std::string unknown = _("not reported");
    return {with_values(_("Box %s, firmware %s: settings applied at %s"),
                        {box.serial_number.value_or(unknown), box.firmware.value_or(unknown), time_of_day})};
}

status_text outputs_were_on(const std::string& tube, const std::string& clock, const std::string& program) {
    if (tube.empty())
        return {with_values(_("Before this start: outputs ON, %s by %s; the start turned them off."), {clock, program}),
                status_tone::trouble};
    return {with_values(_("Before this start: outputs ON, %s, %s by %s; the start turned them off."),
                        {tube, clock, program}),
            status_tone::trouble};
}

status_text nothing_sent(const std::string& port, const std::string& reason) {
    if (port.empty()) return {_("Nothing sent: no port given"), status_tone::trouble};
    return {with_values(_("Nothing sent to %s: %s"), {port, reason}), status_tone::trouble};
}

status_text nothing_acknowledged(const std::string& port, const std::string& reason) {
    return {with_values(_("Nothing acknowledged by %s (%s): the box keeps its pins and grid short; its outputs may "
                          "have gone off"),
                        {port, reason}),
            status_tone::trouble};
}

status_text answers_out_of_step(const std::string& reason, const std::string& not_dead) {
    if (not_dead.empty())
        return {with_values(_("%s: the socket was made dead (od, reset, every pin NC), but the box's answers cannot "
                              "be trusted"),
                            {reason}),
                status_tone::danger};
    return {with_values(_("%s; the socket could not be made dead (%s): switch the box off"), {reason, not_dead}),
            status_tone::danger};
}

status_text stopped_at(const std::string& failed_command, uncertain_part part, int first_pin,
                       const std::string& reason) {
    std::string uncertain;
    switch (part) {
        case uncertain_part::from_pin:
            uncertain = with_values(_("Uncertain: the outputs, the grid short and every pin from %s on (%s)"),
                                    {std::to_string(first_pin), reason});
            break;
        case uncertain_part::grid_short:
            uncertain = with_values(_("Uncertain: the outputs and the grid short (%s)"), {reason});
            break;
        case uncertain_part::outputs:
            uncertain = with_values(_("Uncertain: whether the outputs are on (%s)"), {reason});
            break;
    }
    return {with_values(_("Stopped at \"%s\": the box may hold only part; Refresh relays sends all again"),
                        {failed_command}) +
                "\n" + uncertain,
            status_tone::trouble};
}

status_text stopped_at(const std::string& failed_command, const vorlix::box_steps& steps, std::size_t failed,
                       const std::string& reason) {
    const auto uncertain = vorlix::uncertain_after(steps, failed);
    const uncertain_part part = uncertain.first_pin    ? uncertain_part::from_pin
                                : uncertain.grid_short ? uncertain_part::grid_short
                                                       : uncertain_part::outputs;
    return stopped_at(failed_command, part, uncertain.first_pin.value_or(1), reason);
}

status_text made_dead_after(const std::string& failed_command, const std::string& reason, const std::string& not_dead) {
    if (!not_dead.empty())
        return {with_values(_("%s; the socket could not be made dead (%s): switch the box off"), {reason, not_dead}),
                status_tone::danger};
    return {with_values(_("Stopped at \"%s\" (%s): the socket was made dead (od, reset, every pin NC)"),
                        {failed_command, reason}),
            status_tone::trouble};
}

status_text outputs_not_switched_off(const std::string& reason) {
    return {with_values(_("The outputs could not be switched off (%s): switch the box off"), {reason}),
            status_tone::danger};
}

status_text outputs_marker(outputs_state state) {
    switch (state) {
        case outputs_state::disabled:
            return {_("Outputs off")};
        case outputs_state::enabled:
            return {_("OUTPUTS ENABLED"), status_tone::danger};
        case outputs_state::unknown:
            return {_("OUTPUTS UNKNOWN"), status_tone::danger};
        case outputs_state::nothing_sent:
            break;
    }
    return {};
}

}  // namespace vorlix_gui
