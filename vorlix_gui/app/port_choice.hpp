#pragma once

#include <string>
#include <string_view>

namespace vorlix_gui {

// The first word of a combo box text, words being separated by runs of
// Unicode white space (a pasted no-break space separates too); empty when
// there is none. The text is UTF-8; a byte that starts no valid sequence
// counts as part of a word.
std::string port_name_from(std::string_view text);

}  // namespace vorlix_gui
