#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

// "6.3", "12.6", "0.15", "5": the shortest text that reads back as the
// figure, whatever the locale; with ',' as the decimal mark "6,3", as
// German data sheets write it.
std::string number_text(double value, char decimal_mark = '.');

// The pattern with each "%s" replaced by the next value, in order ("%%"
// gives "%"); a "%s" past the last value stays as it is.
std::string with_values(std::string_view pattern, const std::vector<std::string>& values);

}  // namespace vorlix
