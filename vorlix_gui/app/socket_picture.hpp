#pragma once

#include <string>
#include <vector>

#include "app/socket_geometry.hpp"
#include "tk/canvas.hpp"
#include "tk/interpreter.hpp"
#include "tk/variable.hpp"
#include "tk/variable_trace.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

// A drawing of the socket as seen from below, labelled "bottom view": the
// pins of the tube's base on a circle, each numbered, filled with the colour
// of its source and named with the source's short name, for a tube with the
// labels of its roles beside the name, and a legend of the colours. It
// follows the pin variables (positions in VORLIX_SOURCE_NAME) on every
// write. Its size, fixed when it is made, fits every base in the window's
// font.
class socket_picture {
public:
    // Makes the canvas at path (not placed); shows the plain socket. Its
    // lines are as thick as the window's size factor.
    socket_picture(tk::interpreter& interp, const std::string& path, const std::vector<tk::int_var>& pins,
                   double size_factor = 1.0);

    // The traces hold the object's address.
    socket_picture(const socket_picture&) = delete;
    socket_picture& operator=(const socket_picture&) = delete;

    // The pins of the tube's base; a pin with nothing there (nc) has a
    // dashed rim, unless the roles leave every pin nc (no roles known).
    void show_tube(vorlix::base_type base, const vorlix::socket_roles& roles);
    // The box's twelve pins, where no tube is known.
    void show_socket();

    const tk::canvas& canvas() const { return canvas_; }

private:
    // roles: empty for the plain socket.
    void draw(const socket_layout& layout, const vorlix::socket_roles* roles);
    void show_source(std::size_t pin_index);

    // A pin's texts: its source's name, then the labels of its roles (none
    // while no tube's roles are known) below it, or beside it where the
    // texts sit straight above or below the pin.
    struct text_block {
        std::vector<std::string> roles;
        double width = 0;
        double height = 0;
    };
    double role_room(const socket_layout& layout, const pin_place& place) const;
    text_block block_of(const pin_place& place, std::vector<std::string> roles) const;
    void draw_texts(const socket_layout& layout, const pin_place& place, const text_block& block);

    struct sizes {
        double pad = 0;
        double gap = 0;
        double pin_radius = 0;
        double outline = 0;  // the radius of the base's outline
        double label_width = 0;
        double role_width = 0;        // the width role labels wrap at
        double role_space = 0;        // between a name and its roles on one line
        double names_half_width = 0;  // the widest the names alone reach from the centre
        double stretch = 1;           // of the texts' distances above and below the centre
        double line = 0;              // a line of the picture's font
        double centre_x = 0;
        double centre_y = 0;
        double legend_top = 0;
        double legend_column = 0;  // a legend column's width, with the space after it
        double legend_width = 0;
    };
    sizes fit_every_layout();
    double widest_pin(const socket_layout& layout) const;
    double pin_circle(const socket_layout& layout) const;  // the radius the pins' centres lie on
    double label_radius(const socket_layout& layout, const pin_place& place, const text_block& block) const;
    point label_point(const socket_layout& layout, const pin_place& place, const text_block& block) const;
    double pin_radius(const pin_place& place) const;

    tk::interpreter& interp_;
    std::vector<tk::int_var> pins_;
    int line_width_;
    std::string font_;
    tk::canvas canvas_;
    sizes sizes_;
    socket_layout layout_;
    std::vector<tk::write_trace> traces_;
};

}  // namespace vorlix_gui
