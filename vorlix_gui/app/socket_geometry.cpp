#include "app/socket_geometry.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace vorlix_gui {

namespace {

struct base_shape {
    int places;
    bool centre_key;
    bool heater_pins_thick;  // first and last pin
};

// Octal and loctal share their eight evenly spaced pins; noval and magnoval
// leave one of ten places empty, B7G one of eight. The UX bases have no gap:
// their two larger heater pins, first and last, show the way round.
base_shape shape_of(vorlix::base_type base) {
    switch (base) {
        case vorlix::base_type::ux4:
            return {4, false, true};
        case vorlix::base_type::ux5:
            return {5, false, true};
        case vorlix::base_type::ux6:
            return {6, false, true};
        case vorlix::base_type::b7g:
            return {8, false, false};
        case vorlix::base_type::noval:
        case vorlix::base_type::magnoval:
            return {10, false, false};
        case vorlix::base_type::octal:
        case vorlix::base_type::loctal:
            return {8, true, false};
    }
    throw std::invalid_argument("no such tube base");
}

socket_layout layout_of(int pins, const base_shape& shape) {
    socket_layout layout;
    layout.places = shape.places;
    layout.centre_key = shape.centre_key;
    const double step = 360.0 / shape.places;
    // The empty places, or for a base without a gap half a step, are centred
    // on the bottom.
    const double first = 180.0 + step * (shape.places - pins + 1) / 2.0;
    for (int pin = 1; pin <= pins; ++pin) {
        const bool heater = pin == 1 || pin == pins;
        layout.pins.push_back({pin, std::fmod(first + step * (pin - 1), 360.0), shape.heater_pins_thick && heater});
    }
    return layout;
}

}  // namespace

socket_layout base_layout(vorlix::base_type base) { return layout_of(vorlix::base_pin_count(base), shape_of(base)); }

socket_layout plain_socket_layout() { return layout_of(vorlix::pin_count, {vorlix::pin_count, false, false}); }

std::vector<socket_layout> every_layout() {
    std::vector<socket_layout> layouts{plain_socket_layout()};
    for (const auto base : vorlix::all_base_types) layouts.push_back(base_layout(base));
    return layouts;
}

point on_circle(double clock_angle, double radius) {
    const double radians = clock_angle * std::numbers::pi / 180.0;
    return {radius * std::sin(radians), -radius * std::cos(radians)};
}

// Texts beside the circle's sides hang outwards from their point; within
// about 40 degrees of the top or the bottom they also sit above or below it,
// clear of their pin, and the two texts either side of the top (or bottom)
// point away from each other.
std::string outward_anchor(double clock_angle) {
    const point direction = on_circle(clock_angle, 1.0);
    std::string anchor;
    if (direction.y < -0.75) anchor += "s";
    if (direction.y > 0.75) anchor += "n";
    if (direction.x > 0.2) anchor += "w";
    if (direction.x < -0.2) anchor += "e";
    return anchor.empty() ? "center" : anchor;
}

text_box box_at(point anchor_point, const std::string& anchor, double width, double height) {
    text_box box;
    // "center" holds an e and an n, but names no side.
    const std::string sides = anchor == "center" ? "" : anchor;
    const bool west = sides.find('w') != std::string::npos;
    const bool east = sides.find('e') != std::string::npos;
    const bool north = sides.find('n') != std::string::npos;
    const bool south = sides.find('s') != std::string::npos;
    box.left = west ? anchor_point.x : east ? anchor_point.x - width : anchor_point.x - width / 2;
    box.top = north ? anchor_point.y : south ? anchor_point.y - height : anchor_point.y - height / 2;
    box.right = box.left + width;
    box.bottom = box.top + height;
    return box;
}

// A text beside a pin 45 degrees off the sides is centred on its own
// height, so its inner corner reaches back towards the pin: it moves out
// until it is clear.
double text_radius(double clock_angle, double width, double height, double pin_circle, double pin_radius,
                   double clearance, double from) {
    const point pin = on_circle(clock_angle, pin_circle);
    const std::string anchor = outward_anchor(clock_angle);
    constexpr double step = 0.25;
    double radius = from;
    for (int tries = 0; tries < 10000; ++tries, radius += step) {
        const text_box box = box_at(on_circle(clock_angle, radius), anchor, width, height);
        const double nearest_x = std::clamp(pin.x, box.left, box.right);
        const double nearest_y = std::clamp(pin.y, box.top, box.bottom);
        if (std::hypot(nearest_x - pin.x, nearest_y - pin.y) >= pin_radius + clearance) break;
    }
    return radius;
}

std::vector<std::string> wrapped_roles(const std::string& label, double width,
                                       const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at <= label.size();) {
        const auto plus = std::min(label.find('+', at), label.size());
        const std::string role = label.substr(at, plus - at);
        if (!lines.empty() && measure(lines.back() + "+" + role) <= width)
            lines.back() += "+" + role;
        else
            lines.push_back(role);
        at = plus + 1;
    }
    return lines;
}

bool straight_above_or_below(double clock_angle) { return std::abs(on_circle(clock_angle, 1.0).y) > 0.95; }

}  // namespace vorlix_gui
