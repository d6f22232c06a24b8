#include "vorlix/filament_supply.hpp"

#include <algorithm>

namespace vorlix {

bool has_filament(const socket_roles& roles) {
    return std::any_of(roles.begin(), roles.end(), [](const pin_roles& pin) {
        return std::any_of(pin.begin(), pin.end(),
                           [](const pin_role& role) { return role.kind == role_kind::filament; });
    });
}

}  // namespace vorlix
