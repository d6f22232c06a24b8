#pragma once

// A change from what the box holds to what a message asks for, cold and
// minimal: the outputs off first if they are on and a relay moves, then
// each pin that changes (no reset, so the others never move), the grid
// short if it changes, and the outputs on last if asked.

#include <vector>

#include "box_model.hpp"

namespace vorlixd {

std::vector<box_command> plan_change(const box_state& from, const box_state& to);

}  // namespace vorlixd
