#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/port_choice.hpp"
#include "vorlix/box_ports.hpp"

namespace vorlix_gui {
namespace {

TEST(port_choice, port_name_is_the_first_word) {
    struct name_case {
        std::string text;
        std::string name;
    };
    const std::vector<name_case> cases = {
        {"COM7 SN:0001", "COM7"},
        {"  /dev/ttyACM0", "/dev/ttyACM0"},
        {"a\tb", "a"},
        {"\r\n\v\fx ", "x"},
        {"", ""},
        {" \t ", ""},
        {"x\x1fy", "x"},
        {"dev\xc3\xa9", "dev\xc3\xa9"},
    };
    for (const auto& c : cases) EXPECT_EQ(port_name_from(c.text), c.name) << "'" << c.text << "'";
}

// Pasted names bring white space from beyond ASCII; near misses (other
// characters of the same lead bytes, cut or overlong sequences) stay in
// the name.
TEST(port_choice, unicode_white_space_separates_words_too) {
    struct name_case {
        std::string text;
        std::string name;
    };
    const std::vector<name_case> cases = {
        {"COM7\xc2\xa0SN:0001", "COM7"},                   // U+00A0 no-break space
        {"\xc2\xa0\xc2\xa0/dev/ttyACM0", "/dev/ttyACM0"},  // leading
        {"/dev/ttyACM0\xe2\x80\x83", "/dev/ttyACM0"},      // U+2003 em space
        {"\xe3\x80\x80"
         "COM3\xe3\x80\x80x",
         "COM3"},  // U+3000 ideographic space
        {"a\xc2\x85"
         "b",
         "a"},                    // U+0085 next line
        {"a\xe2\x80\xafz", "a"},  // U+202F narrow no-break space
        {"a\xe2\x80\x8a"
         "b",
         "a"},  // U+200A hair space, end of the range
        {"a\xe2\x80\x8b"
         "b",
         "a\xe2\x80\x8b"
         "b"},  // U+200B zero width space: no white space
        {"a\xc2\xa1"
         "b",
         "a\xc2\xa1"
         "b"},               // U+00A1
        {"a\xc2", "a\xc2"},  // cut sequence
        {"a\xe0\x82\xa0"
         "b",
         "a\xe0\x82\xa0"
         "b"},                 // overlong U+00A0
        {"\xa0x y", "\xa0x"},  // stray continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(port_name_from(c.text), c.name) << "'" << c.text << "'";
}

TEST(port_choice, entries_name_device_and_serial_number_of_each_box) {
    std::vector<vorlix::port_info> ports = {
        {"COM3", 0x0483, 0xA2FD, "512"},
        {"COM4", 0x0483, 0xA2FE, "1"},
        {"COM5", std::nullopt, std::nullopt, std::nullopt},
        {"COM6", 0x0482, 0xA2FD, "2"},
        {"COM1", 0x0483, 0xA2FD, ""},
    };
    EXPECT_EQ(vorlix::box_list_entries(ports), (std::vector<std::string>{"COM3 SN:512", "COM1 SN:"}));
}

TEST(port_choice, a_box_without_serial_number_cannot_be_listed) {
    std::vector<vorlix::port_info> ports = {{"COM3", 0x0483, 0xA2FD, std::nullopt}};
    EXPECT_THROW(vorlix::box_list_entries(ports), vorlix::missing_serial_number);
    ports[0].vid = 1;
    EXPECT_TRUE(vorlix::box_list_entries(ports).empty()) << "only the box's ports need one";
}

}  // namespace
}  // namespace vorlix_gui
