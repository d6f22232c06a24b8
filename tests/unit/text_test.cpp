#include <gtest/gtest.h>

#include <string>

#include "vorlix/number_text.hpp"
#include "vorlix/text.hpp"

namespace {

using vorlix::ascii_lower;
using vorlix::ascii_upper;
using vorlix::hex_byte;
using vorlix::is_ascii_space;
using vorlix::strip_trailing_space;

TEST(AsciiUpper, ChangesOnlyTheLettersAToZ) {
    EXPECT_EQ(ascii_upper("heater1"), "HEATER1");
    EXPECT_EQ(ascii_upper("NegV"), "NEGV");
    // Bytes next to the letter ranges and non-ASCII bytes stay.
    EXPECT_EQ(ascii_upper("`{@[\xe4\xff"), "`{@[\xe4\xff");
    EXPECT_EQ(ascii_upper(""), "");
}

TEST(AsciiCase, EachByteChangesOnlyBetweenAToZAndTheirCapitals) {
    for (int c = 0; c < 256; ++c) {
        const char byte = static_cast<char>(c);
        const bool small = c >= 'a' && c <= 'z';
        const bool capital = c >= 'A' && c <= 'Z';
        EXPECT_EQ(ascii_upper(byte), small ? static_cast<char>(c - 32) : byte) << c;
        EXPECT_EQ(ascii_lower(byte), capital ? static_cast<char>(c + 32) : byte) << c;
    }
    EXPECT_EQ(ascii_lower("EL34-\xc4x"), "el34-\xc4x");
}

TEST(AsciiCase, SameIgnoringCaseFoldsOnlyTheLetters) {
    struct pair_case {
        const char* a;
        const char* b;
        bool same;
    };
    for (const auto& c : {pair_case{"12ax7-6v3", "12AX7-6V3", true}, pair_case{"EL34", "el34", true},
                          pair_case{"", "", true}, pair_case{"EL34", "EL3", false}, pair_case{"@", "`", false},
                          pair_case{"[", "{", false}, pair_case{"\xe4", "\xc4", false}})
        EXPECT_EQ(vorlix::same_ignoring_ascii_case(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(HexByte, GivesTwoLowerCaseDigits) {
    EXPECT_EQ(hex_byte(0x00), "00");
    EXPECT_EQ(hex_byte(0x0a), "0a");
    EXPECT_EQ(hex_byte(0x7f), "7f");
    EXPECT_EQ(hex_byte(0xff), "ff");
}

TEST(AsciiSpace, IsTheHostsSetAndNothingElse) {
    std::string space;
    for (int c = 0; c < 256; ++c)
        if (is_ascii_space(static_cast<char>(c))) space += static_cast<char>(c);
    EXPECT_EQ(space, std::string("\t\n\v\f\r\x1c\x1d\x1e\x1f "));
}

TEST(StripTrailingSpace, KeepsLeadingAndInnerSpace) {
    EXPECT_EQ(strip_trailing_space(" !end sx! \r\n"), " !end sx!");
    EXPECT_EQ(strip_trailing_space("a \x1f\t"), "a");
    EXPECT_EQ(strip_trailing_space(" \r\n"), "");
    EXPECT_EQ(strip_trailing_space("a\xa0"), "a\xa0");
}

TEST(NumberText, IsTheShortestTextThatReadsBackWithTheDecimalMarkAsked) {
    struct number_case {
        double value;
        char mark;
        const char* text;
    };
    const number_case cases[] = {
        {6.3, '.', "6.3"}, {12.6, '.', "12.6"}, {0.15, '.', "0.15"}, {5.0, '.', "5"},
        {6.3, ',', "6,3"}, {0.15, ',', "0,15"}, {5.0, ',', "5"},     {1e-7, ',', "1e-07"},
    };
    for (const auto& c : cases) EXPECT_EQ(vorlix::number_text(c.value, c.mark), c.text) << c.text;
}

TEST(WithValues, FillsEachPlaceholderInOrderAndKeepsTheRest) {
    EXPECT_EQ(vorlix::with_values("%s there, %s on %s", {"HV1", "HEATER1", "pin 4"}), "HV1 there, HEATER1 on pin 4");
    EXPECT_EQ(vorlix::with_values("100%% of %s", {"it"}), "100% of it");
    EXPECT_EQ(vorlix::with_values("%s and %s", {"one"}), "one and %s") << "a missing value leaves its place";
    EXPECT_EQ(vorlix::with_values("%d %s", {"x"}), "%d x");
}

}  // namespace
