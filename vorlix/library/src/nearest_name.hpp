#pragma once

#include <cstddef>
#include <string_view>

namespace vorlix {

// Whether a name that is not in the library plausibly means a tube of the
// same family as a known name, ignoring letter case: the two differ only
// in what follows the type's last digit (6L6 and 6L6GC, 6SN7GTB and
// 6SN7GT, ECL82 and ECL82-triode), or the typed name stops short of a digit
// the known one goes on with (6SN for 6SN7). A name one letter away is
// often another tube (6CA7 and 6CG7, 6AQ5 and 6BQ5), so nearness alone
// never counts.
bool same_family(std::string_view typed, std::string_view known);

// How many letters must change, go or come (or two swap) to turn one name
// into the other, ignoring letter case.
std::size_t steps_between(std::string_view a, std::string_view b);

}  // namespace vorlix
