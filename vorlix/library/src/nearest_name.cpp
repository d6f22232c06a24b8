#include "nearest_name.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "vorlix/text.hpp"

namespace vorlix {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string_view text) { return ascii_upper(std::string(text)); }

// The type a name is a variant of: up to its last digit, before a "-"
// variant, when only letters follow (6L6GC: 6L6, 12AX7-6V3: 12AX7, 300B:
// 300). Empty when that is no type name: a lone digit or two, as in 6SN,
// or no digit at all.
std::string family_core(std::string_view name) {
    const auto base = upper(name.substr(0, name.find('-')));
    const auto last_digit = base.find_last_of("0123456789");
    if (last_digit == std::string::npos) return {};
    if (!std::all_of(base.begin() + static_cast<std::ptrdiff_t>(last_digit) + 1, base.end(), is_letter)) return {};
    auto core = base.substr(0, last_digit + 1);
    const bool has_letter = std::any_of(core.begin(), core.end(), is_letter);
    if (!has_letter && core.size() < 3) return {};
    return core;
}

}  // namespace

bool same_family(std::string_view typed, std::string_view known) {
    const auto core = family_core(typed);
    if (!core.empty() && core == family_core(known)) return true;
    // Cut short before the type's number: 6SN, 12AX, EL.
    const auto wanted = upper(typed);
    const auto name = upper(known);
    return wanted.size() >= 2 && is_letter(wanted.back()) && name.size() > wanted.size() &&
           name.compare(0, wanted.size(), wanted) == 0 && is_digit(name[wanted.size()]);
}

// Optimal string alignment distance.
std::size_t steps_between(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = ascii_upper(a[i - 1]) == ascii_upper(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && ascii_upper(a[i - 1]) == ascii_upper(b[j - 2]) &&
                ascii_upper(a[i - 2]) == ascii_upper(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace vorlix
