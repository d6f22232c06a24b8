#pragma once

// Channels of the crosspoint matrix: channel 1RCC is slot 1, row R (the
// source, 1 HV1 to 6 HEATER2), column CC (the pin, 01 to 12). A list is
// "(@1103,1205)", with ranges inside a row: "(@1101:1104)".

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlixd {

struct crosspoint {
    vorlix::source row = vorlix::source::hv1;  // never null
    int pin = 1;

    bool operator==(const crosspoint&) const = default;
};

// The sources in their row order, row 1 first.
inline constexpr std::array<vorlix::source, 6> matrix_rows = {vorlix::source::hv1,     vorlix::source::hv2,
                                                              vorlix::source::gnd,     vorlix::source::negv,
                                                              vorlix::source::heater1, vorlix::source::heater2};

int channel_number(const crosspoint& point);

// In the list's order. Throws scpi_error: -102 for no channel list, -222
// for a channel that does not exist or a range across rows.
std::vector<crosspoint> parse_channel_list(std::string_view expression);

// "(@1103,1205)"; "(@)" for none.
std::string format_channel_list(const std::vector<crosspoint>& points);

}  // namespace vorlixd
