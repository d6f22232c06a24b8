#include "app/window_title.hpp"

#include "app/constants.hpp"
#include "app/tube_texts.hpp"
#include "environment/platform/translation.hpp"

namespace vorlix_gui {

std::string window_title(const std::optional<vorlix::tube_setup>& setup) {
    std::string title = _("Vorlix switching box ") + std::string(SW_VERSION);
    if (setup && setup->tube) title += " - " + *setup->tube;
    return setup && !setup->roles ? rules_off_title(title) : title;
}

}  // namespace vorlix_gui
