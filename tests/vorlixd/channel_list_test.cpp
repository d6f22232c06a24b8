#include <gtest/gtest.h>

#include "channel_list.hpp"
#include "scpi_error.hpp"

namespace vorlixd {
namespace {

using vorlix::source;

TEST(ChannelList, ChannelsRangesAndTheirOrder) {
    EXPECT_EQ(parse_channel_list("(@1103, 1205,1612)"),
              (std::vector<crosspoint>{{source::hv1, 3}, {source::hv2, 5}, {source::heater2, 12}}));
    EXPECT_EQ(parse_channel_list("(@1301:1303)"),
              (std::vector<crosspoint>{{source::gnd, 1}, {source::gnd, 2}, {source::gnd, 3}}));
    EXPECT_EQ(parse_channel_list("(@1402:1401)"), (std::vector<crosspoint>{{source::negv, 2}, {source::negv, 1}}));
    EXPECT_TRUE(parse_channel_list("(@)").empty());
}

TEST(ChannelList, FormatsWhatItReads) {
    const std::vector<crosspoint> points = {{source::heater1, 10}, {source::hv1, 1}};
    EXPECT_EQ(format_channel_list(points), "(@1510,1101)");
    EXPECT_EQ(parse_channel_list(format_channel_list(points)), points);
    EXPECT_EQ(format_channel_list({}), "(@)");
}

TEST(ChannelList, ChannelsThatDoNotExistAreOutOfRange) {
    for (const char* list :
         {"(@1100)", "(@1113)", "(@1703)", "(@1003)", "(@2103)", "(@1101:1201)", "(@99999)", "(@-1103)"}) {
        try {
            parse_channel_list(list);
            ADD_FAILURE() << list;
        } catch (const scpi_error& error) {
            EXPECT_EQ(error.code(), code::out_of_range) << list;
        }
    }
}

TEST(ChannelList, WhatIsNoListIsASyntaxError) {
    for (const char* list : {"1103", "(1103)", "(@11a3)", "(@1103,)", "(@:1103)"}) {
        try {
            parse_channel_list(list);
            ADD_FAILURE() << list;
        } catch (const scpi_error& error) {
            EXPECT_EQ(error.code(), code::syntax_error) << list;
        }
    }
}

}  // namespace
}  // namespace vorlixd
