#pragma once

#include <string>
#include <string_view>

namespace vorlix {

// The name with each letter that only looks like an ASCII one (a Cyrillic
// or Greek capital, a full-width digit, a no-break space) written as that
// ASCII letter: "12АХ7" with Cyrillic А and Х gives 12AX7. Bytes that are
// no UTF-8 stay as they are.
std::string ascii_look_alike(std::string_view utf8);

}  // namespace vorlix
