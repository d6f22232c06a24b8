#include <gtest/gtest.h>

#include "app/setup_matrix.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {
namespace {

using vorlix::source;

// Rows NC HV1 HV2 GND NV1 HTR2 HTR1: HEATER2 sits above HEATER1.
TEST(setup_matrix, each_source_shows_in_its_row_and_reads_back) {
    const vorlix::socket_sources sources = {source::heater1, source::heater2, source::null, source::hv1,
                                            source::hv2,     source::gnd,     source::negv, source::heater1,
                                            source::null,    source::null,    source::gnd,  source::heater2};
    const pin_sources rows = {6, 5, 0, 1, 2, 3, 4, 6, 0, 0, 3, 5};
    EXPECT_EQ(matrix_of(sources), rows);
    EXPECT_EQ(sources_of_matrix(rows), sources);
}

}  // namespace
}  // namespace vorlix_gui
