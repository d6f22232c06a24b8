#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/socket_geometry.hpp"

namespace vorlix_gui {
namespace {

std::vector<double> angles_of(const socket_layout& layout) {
    std::vector<double> angles;
    for (const auto& place : layout.pins) angles.push_back(place.clock_angle);
    return angles;
}

std::vector<int> thick_pins_of(const socket_layout& layout) {
    std::vector<int> thick;
    for (const auto& place : layout.pins)
        if (place.thick) thick.push_back(place.pin);
    return thick;
}

// Clockwise from the top, as a data sheet's bottom view: the key or gap at
// six o'clock (180), pin 1 the first place after it.
TEST(socket_geometry, each_base_has_its_pins_where_its_data_sheets_draw_them) {
    struct base_case {
        vorlix::base_type base;
        int places;
        bool centre_key;
        std::vector<double> angles;
        std::vector<int> thick;
    };
    const std::vector<base_case> cases = {
        {vorlix::base_type::octal, 8, true, {202.5, 247.5, 292.5, 337.5, 22.5, 67.5, 112.5, 157.5}, {}},
        {vorlix::base_type::loctal, 8, true, {202.5, 247.5, 292.5, 337.5, 22.5, 67.5, 112.5, 157.5}, {}},
        // Nine of ten places: the gap between pins 9 and 1, pin 5 at the top.
        {vorlix::base_type::noval, 10, false, {216, 252, 288, 324, 0, 36, 72, 108, 144}, {}},
        {vorlix::base_type::magnoval, 10, false, {216, 252, 288, 324, 0, 36, 72, 108, 144}, {}},
        {vorlix::base_type::b7g, 8, false, {225, 270, 315, 0, 45, 90, 135}, {}},
        // The UX bases have no gap; their heater pins, first and last, are the thick ones.
        {vorlix::base_type::ux4, 4, false, {225, 315, 45, 135}, {1, 4}},
        {vorlix::base_type::ux5, 5, false, {216, 288, 0, 72, 144}, {1, 5}},
        {vorlix::base_type::ux6, 6, false, {210, 270, 330, 30, 90, 150}, {1, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(vorlix::base_name(c.base)));
        const socket_layout layout = base_layout(c.base);
        EXPECT_EQ(layout.places, c.places);
        EXPECT_EQ(layout.centre_key, c.centre_key);
        ASSERT_EQ(layout.pins.size(), c.angles.size());
        for (std::size_t i = 0; i < c.angles.size(); ++i) {
            EXPECT_EQ(layout.pins[i].pin, static_cast<int>(i) + 1);
            EXPECT_NEAR(layout.pins[i].clock_angle, c.angles[i], 1e-9) << "pin " << i + 1;
        }
        EXPECT_EQ(thick_pins_of(layout), c.thick);
    }
}

TEST(socket_geometry, without_a_tube_the_twelve_pins_lie_evenly_from_the_bottom) {
    const socket_layout layout = plain_socket_layout();
    EXPECT_EQ(layout.places, 12);
    EXPECT_FALSE(layout.centre_key);
    EXPECT_EQ(angles_of(layout), (std::vector<double>{195, 225, 255, 285, 315, 345, 15, 45, 75, 105, 135, 165}));
    EXPECT_EQ(thick_pins_of(layout), std::vector<int>{});
}

TEST(socket_geometry, every_layout_holds_the_plain_socket_and_each_base_with_its_pin_count) {
    const std::vector<socket_layout> layouts = every_layout();
    ASSERT_EQ(layouts.size(), 1 + vorlix::all_base_types.size());
    EXPECT_EQ(layouts.front().pins.size(), 12u);
    for (std::size_t i = 0; i < vorlix::all_base_types.size(); ++i)
        EXPECT_EQ(static_cast<int>(layouts[i + 1].pins.size()), vorlix::base_pin_count(vorlix::all_base_types[i]));
}

TEST(socket_geometry, clock_angles_land_with_y_downwards) {
    struct point_case {
        double angle;
        double x;
        double y;
    };
    for (const auto& c :
         std::vector<point_case>{{0, 0, -2}, {90, 2, 0}, {180, 0, 2}, {270, -2, 0}, {45, 1.41421, -1.41421}}) {
        const point p = on_circle(c.angle, 2);
        EXPECT_NEAR(p.x, c.x, 1e-5) << c.angle;
        EXPECT_NEAR(p.y, c.y, 1e-5) << c.angle;
    }
}

// The two places either side of the top (and of the bottom) of twelve are
// only 30 degrees apart: their texts lean away from each other. Near the
// top or the bottom a text sits above or below its pin.
TEST(socket_geometry, texts_hang_outwards_from_their_places) {
    struct anchor_case {
        double angle;
        std::string anchor;
    };
    const std::vector<anchor_case> cases = {{0, "s"},    {15, "sw"}, {36, "sw"},  {45, "w"},  {90, "w"},  {135, "w"},
                                            {165, "nw"}, {180, "n"}, {195, "ne"}, {270, "e"}, {345, "se"}};
    for (const auto& c : cases) EXPECT_EQ(outward_anchor(c.angle), c.anchor) << c.angle;
}

// A name beside a pin 45 degrees off the sides is centred on its height,
// so its inner corner reaches back to the pin: it must move out. Above or
// below a pin it never does.
TEST(socket_geometry, a_pins_text_keeps_clear_of_its_pin) {
    const double circle = 40, pin = 8, clearance = 2, width = 30, height = 13;
    const double from = circle + pin + 2 * clearance;
    for (double angle : {0.0, 45.0, 90.0, 135.0, 180.0, 225.0, 270.0, 315.0}) {
        SCOPED_TRACE(angle);
        const double radius = text_radius(angle, width, height, circle, pin, clearance, from);
        EXPECT_GE(radius, from);
        const text_box box = box_at(on_circle(angle, radius), outward_anchor(angle), width, height);
        const point centre = on_circle(angle, circle);
        const double dx = std::clamp(centre.x, box.left, box.right) - centre.x;
        const double dy = std::clamp(centre.y, box.top, box.bottom) - centre.y;
        EXPECT_GE(std::hypot(dx, dy), pin + clearance);
        if (radius > from) {
            EXPECT_LT(std::hypot(dx, dy), pin + clearance + 1) << "no further out than needed";
        }
        if (static_cast<int>(angle) % 90 == 0) {
            EXPECT_EQ(radius, from);
        }
    }
    EXPECT_GT(text_radius(225, width, height, circle, pin, clearance, from), from);
}

TEST(socket_geometry, a_text_box_hangs_from_its_anchor) {
    const text_box west = box_at({10, 20}, "w", 30, 10);
    EXPECT_EQ((std::vector<double>{west.left, west.top, west.right, west.bottom}),
              (std::vector<double>{10, 15, 40, 25}));
    const text_box north_east = box_at({10, 20}, "ne", 30, 10);
    EXPECT_EQ((std::vector<double>{north_east.left, north_east.top, north_east.right, north_east.bottom}),
              (std::vector<double>{-20, 20, 10, 30}));
    const text_box centred = box_at({10, 20}, "center", 30, 10);
    EXPECT_EQ((std::vector<double>{centred.left, centred.top}), (std::vector<double>{-5, 15}));
}

// One letter a unit of width.
TEST(socket_geometry, role_labels_wrap_at_their_plus_signs_only_where_a_line_would_be_too_wide) {
    const auto letters = [](const std::string& text) { return static_cast<double>(text.size()); };
    struct wrap_case {
        std::string label;
        double width;
        std::vector<std::string> lines;
    };
    const std::vector<wrap_case> cases = {
        {"k", 4, {"k"}},
        {"k+g3", 4, {"k+g3"}},
        {"k(2)+g3(2)", 5, {"k(2)", "g3(2)"}},
        {"h+k+k(2)", 4, {"h+k", "k(2)"}},
        {"h+k+k(2)", 8, {"h+k+k(2)"}},
        {"k+k(2)+k(3)", 6, {"k+k(2)", "k(3)"}},
        // A role wider than the line stands alone, whole.
        {"g1(2)+k", 3, {"g1(2)", "k"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrapped_roles(c.label, c.width, letters), c.lines) << c.label;
}

}  // namespace
}  // namespace vorlix_gui
