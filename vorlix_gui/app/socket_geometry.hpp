#pragma once

// Where the pins of a tube base lie, seen from below as data sheets draw
// base diagrams: on one circle, numbered clockwise, with the base's key or
// gap at the bottom and pin 1 the first pin clockwise after it.

#include <functional>
#include <string>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

struct pin_place {
    int pin = 0;             // 1 up
    double clock_angle = 0;  // degrees clockwise from the top, 0 to below 360
    bool thick = false;      // a pin of larger diameter (the heater pins of the UX bases)
};

struct socket_layout {
    // The places on the circle, evenly spaced; those without a pin make the gap.
    int places = 0;
    std::vector<pin_place> pins;  // pin 1 first
    // A keyed spigot in the middle (octal, loctal); its key points at the bottom.
    bool centre_key = false;
};

socket_layout base_layout(vorlix::base_type base);
// The box's twelve pins, evenly on the circle, where no tube is known.
socket_layout plain_socket_layout();
// Every base's layout and the plain socket's, for sizing a picture that fits them all.
std::vector<socket_layout> every_layout();

struct point {
    double x = 0;  // to the right
    double y = 0;  // downwards
};

// The point at the clock angle on a circle of the radius around (0, 0).
point on_circle(double clock_angle, double radius);

// The Tk anchor ("n", "sw", ...) that puts a text at a point of the circle
// outside it, clear of the texts of the neighbouring places.
std::string outward_anchor(double clock_angle);

struct text_box {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Where a text of the size lies when its anchor point is at the point.
text_box box_at(point anchor_point, const std::string& anchor, double width, double height);

// The radius at which to hang a pin's text (outward_anchor, at the pin's
// clock angle) so that no part of it comes nearer than clearance to the
// pin (of the radius, on the pin circle); at least from.
double text_radius(double clock_angle, double width, double height, double pin_circle, double pin_radius,
                   double clearance, double from);

// A pin's label ("k(2)+g3(2)") as lines no wider than width where its
// roles allow: as many roles on a line, joined with "+", as fit; a role
// wider than width alone on its line.
std::vector<std::string> wrapped_roles(const std::string& label, double width,
                                       const std::function<double(const std::string&)>& measure);

// Whether a pin's text lies nearly straight above or below it, where a line
// has room to the side but a further line would make the picture taller.
bool straight_above_or_below(double clock_angle);

}  // namespace vorlix_gui
