#include "app/socket_picture.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/constants.hpp"
#include "environment/platform/translation.hpp"
#include "tk/font.hpp"

namespace vorlix_gui {

namespace {

struct source_look {
    const char* fill;
    const char* text;  // the colour of a number on that fill
};

// By row of VORLIX_SOURCE_NAME: NC, HV1, HV2, GND, NV1, HTR2, HTR1. Colours
// that colour-blind eyes tell apart; the names say it all the same.
constexpr source_look source_looks[] = {
    {"white", "black"},   {"#d55e00", "white"}, {"#e69f00", "black"}, {"#009e73", "white"},
    {"#0072b2", "white"}, {"#cc79a7", "black"}, {"#f0e442", "black"},
};
static_assert(std::size(source_looks) == VORLIX_SOURCE_NAME.size());

// TRANSLATORS: the title of the socket picture, as data sheets label a
// base diagram drawn as seen from below.
const char* const bottom_view = N_("bottom view");

constexpr double thick_pin_share = 1.3;
// Below this the names on the pins are hard to read (Wine's standard font
// has 8 points).
constexpr int smallest_font_points = 7;
// Three rows leave the circle the height the role labels take.
constexpr int legend_rows = 3;
const char* const role_colour = "gray30";

std::string pin_tag(const char* part, std::size_t pin_index) {
    return std::string(part) + "_" + std::to_string(pin_index + 1);
}

bool nothing_there(const vorlix::pin_roles& roles) {
    return std::all_of(roles.begin(), roles.end(),
                       [](const vorlix::pin_role& role) { return role.kind == vorlix::role_kind::nc; });
}

std::vector<double> square_around(double x, double y, double half) { return {x - half, y - half, x + half, y + half}; }

}  // namespace

socket_picture::socket_picture(tk::interpreter& interp, const std::string& path, const std::vector<tk::int_var>& pins,
                               double size_factor)
    : interp_(interp),
      pins_(pins),
      line_width_(std::max(1, static_cast<int>(std::lround(size_factor)))),
      font_(tk::create_scaled_default_font(interp, "::vorlix_socket_font", 0.8, smallest_font_points)),
      canvas_(tk::canvas::create(interp, path, {{"-highlightthickness", 0}, {"-bd", 0}})) {
    sizes_ = fit_every_layout();
    for (std::size_t pin = 0; pin < pins_.size(); ++pin)
        traces_.emplace_back(pins_[pin], [this, pin] { show_source(pin); });
    show_socket();
}

void socket_picture::show_tube(vorlix::base_type base, const vorlix::socket_roles& roles) {
    draw(base_layout(base), &roles);
}

void socket_picture::show_socket() { draw(plain_socket_layout(), nullptr); }

double socket_picture::pin_radius(const pin_place& place) const {
    return place.thick ? sizes_.pin_radius * thick_pin_share : sizes_.pin_radius;
}

double socket_picture::widest_pin(const socket_layout& layout) const {
    double widest = 0;
    for (const auto& place : layout.pins) widest = std::max(widest, pin_radius(place));
    return widest;
}

// Every base has the same outline, its pins just inside it.
double socket_picture::pin_circle(const socket_layout& layout) const {
    return sizes_.outline - sizes_.gap - widest_pin(layout);
}

// Outside the outline, and clear of its pin. The widest name is measured
// for every pin, so that a change of source never moves a name.
double socket_picture::label_radius(const socket_layout& layout, const pin_place& place,
                                    const text_block& block) const {
    return text_radius(place.clock_angle, block.width, block.height, pin_circle(layout), pin_radius(place), sizes_.gap,
                       sizes_.outline + sizes_.gap);
}

point socket_picture::label_point(const socket_layout& layout, const pin_place& place, const text_block& block) const {
    point at = on_circle(place.clock_angle, label_radius(layout, place, block));
    at.y *= sizes_.stretch;
    return at;
}

// Beside the circle a line of roles is as wide as the names; above or below
// a pin off the middle it may reach out as far as the names beside do.
double socket_picture::role_room(const socket_layout& layout, const pin_place& place) const {
    const sizes& s = sizes_;
    const std::string anchor = outward_anchor(place.clock_angle);
    if (straight_above_or_below(place.clock_angle) || anchor.find_first_of("ns") == std::string::npos)
        return s.role_width;
    const point at = label_point(layout, place, {{}, s.label_width, 2 * s.line});
    return std::max(s.role_width, s.names_half_width - std::abs(at.x) - s.gap);
}

socket_picture::text_block socket_picture::block_of(const pin_place& place, std::vector<std::string> roles) const {
    const sizes& s = sizes_;
    text_block block{std::move(roles), s.label_width, s.line};
    if (block.roles.empty()) return block;
    double widest = 0;
    for (const auto& line : block.roles) widest = std::max<double>(widest, tk::font_measure(interp_, font_, line));
    const auto lines = static_cast<double>(block.roles.size());
    if (straight_above_or_below(place.clock_angle)) {
        block.width = s.label_width + s.role_space + widest;
        block.height = lines * s.line;
    } else {
        block.width = std::max(s.label_width, widest);
        block.height = (1 + lines) * s.line;
    }
    return block;
}

// Everything is measured in the picture's font, so the picture grows with
// the window's font and its scaling.
socket_picture::sizes socket_picture::fit_every_layout() {
    sizes s;
    s.line = tk::font_linespace(interp_, font_);
    s.gap = std::max(2.0, std::round(0.12 * s.line));
    s.pad = s.gap;
    // The widest number fits in a pin with a pixel or two to spare.
    const double number_room = std::max(1.0, std::round(0.08 * s.line));
    s.pin_radius = std::max(0.55 * s.line, tk::font_measure(interp_, font_, "12") / 2.0 + number_room);
    for (auto name : VORLIX_SOURCE_NAME)
        s.label_width = std::max<double>(s.label_width, tk::font_measure(interp_, font_, std::string(name)));
    s.role_width = s.label_width;
    s.role_space = 2 * s.gap;
    sizes_ = s;

    // Neighbouring pins keep a gap between them.
    const std::vector<socket_layout> layouts = every_layout();
    for (const auto& layout : layouts) {
        const double widest = widest_pin(layout);
        const double chord_share = 2 * std::sin(std::numbers::pi / layout.places);
        s.outline = std::max(s.outline, (2 * widest + s.gap) / chord_share + widest + s.gap);
    }
    // A tube's pins beside the circle carry a line of roles under the name,
    // two where a pin has several. The texts spread upwards and downwards
    // (the picture has room in height, not in width) until a name with two
    // role lines keeps clear of a neighbour's name and role line on the
    // same side.
    for (const auto& layout : layouts) {
        if (layout.places == plain_socket_layout().places) continue;
        for (std::size_t i = 0; i + 1 < layout.pins.size(); ++i) {
            const double first = layout.pins[i].clock_angle;
            const double second = layout.pins[i + 1].clock_angle;
            if (straight_above_or_below(first) || straight_above_or_below(second)) continue;
            if (outward_anchor(first) != outward_anchor(second)) continue;
            const double apart = std::abs(on_circle(first, 1.0).y - on_circle(second, 1.0).y);
            s.stretch = std::max(s.stretch, (2.5 * s.line + s.gap) / (apart * (s.outline + s.gap)));
        }
    }
    sizes_ = s;

    // The names alone; a line of roles may reach as far out.
    double half_width = s.outline;
    double half_height = s.outline;
    for (const auto& layout : layouts)
        for (const auto& place : layout.pins) {
            const text_block names{{}, s.label_width, s.line};
            const text_box box =
                box_at(label_point(layout, place, names), outward_anchor(place.clock_angle), names.width, names.height);
            half_width = std::max({half_width, -box.left, box.right});
        }
    s.names_half_width = half_width;
    sizes_ = s;

    for (const auto& layout : layouts) {
        const bool tube_base = layout.places != plain_socket_layout().places;
        for (const auto& place : layout.pins) {
            // A line of roles as wide as the wrapping allows.
            text_block block{{}, s.label_width, s.line};
            if (tube_base) {
                const bool alongside = straight_above_or_below(place.clock_angle);
                const double room = role_room(layout, place);
                block.width = alongside ? s.label_width + s.role_space + room : std::max(s.label_width, room);
                block.height = alongside ? s.line : 2 * s.line;
            }
            const text_box box =
                box_at(label_point(layout, place, block), outward_anchor(place.clock_angle), block.width, block.height);
            half_width = std::max({half_width, -box.left, box.right});
            half_height = std::max({half_height, -box.top, box.bottom});
        }
    }

    const double title_line = tk::font_linespace(interp_, "TkDefaultFont");
    const double title_width = tk::font_measure(interp_, "TkDefaultFont", _(bottom_view));
    // A column's swatch, name and the space before the next column.
    const double legend_space = 2 * s.gap;
    s.legend_column = s.line + s.gap + s.label_width + legend_space;
    const double legend_columns = std::ceil(static_cast<double>(VORLIX_SOURCE_NAME.size()) / legend_rows);
    s.legend_width = legend_columns * s.legend_column - legend_space;
    const double width = std::ceil(std::max({2 * half_width, title_width, s.legend_width}) + 2 * s.pad);
    s.centre_x = width / 2;
    s.centre_y = s.pad + title_line + s.gap + half_height;
    s.legend_top = s.centre_y + half_height + 2 * s.gap;
    const double height = std::ceil(s.legend_top + legend_rows * s.line + s.pad);
    canvas_.configure({{"-width", static_cast<int>(width)}, {"-height", static_cast<int>(height)}});
    return s;
}

void socket_picture::draw(const socket_layout& layout, const vorlix::socket_roles* roles) {
    layout_ = layout;
    const sizes& s = sizes_;
    canvas_.delete_items("all");
    canvas_.create_item("text", {s.centre_x, s.pad},
                        {{"-text", _(bottom_view)}, {"-anchor", "n"}, {"-font", "TkDefaultFont"}, {"-tags", "title"}});

    // Roles that make every pin nc say nothing of the tube.
    bool roles_known = false;
    if (roles)
        for (const auto& place : layout.pins)
            roles_known = roles_known || !nothing_there((*roles)[static_cast<std::size_t>(place.pin - 1)]);
    const double outline = s.outline;
    const double circle = pin_circle(layout);
    canvas_.create_item("oval", square_around(s.centre_x, s.centre_y, outline),
                        {{"-outline", "gray40"}, {"-width", line_width_}, {"-tags", "outline"}});
    if (layout.centre_key) {
        // The spigot in the middle with its key towards the gap in the numbering.
        const double spigot = 0.45 * circle;
        canvas_.create_item("oval", square_around(s.centre_x, s.centre_y, spigot),
                            {{"-outline", "gray40"}, {"-fill", "gray75"}, {"-width", line_width_}, {"-tags", "key"}});
        const double half = 0.2 * spigot;
        canvas_.create_item(
            "rectangle",
            {s.centre_x - half, s.centre_y + spigot - half, s.centre_x + half, s.centre_y + spigot + 1.5 * half},
            {{"-outline", "gray40"}, {"-fill", "gray40"}, {"-tags", "key"}});
    }

    for (const auto& place : layout.pins) {
        const auto index = static_cast<std::size_t>(place.pin - 1);
        const point at = on_circle(place.clock_angle, circle);
        canvas_.create_item("oval", square_around(s.centre_x + at.x, s.centre_y + at.y, pin_radius(place)),
                            {{"-outline", "black"},
                             {"-width", place.thick ? 2 * line_width_ : line_width_},
                             {"-dash", roles_known && nothing_there((*roles)[index]) ? "-" : ""},
                             {"-tags", pin_tag("pin_disc", index)}});
        canvas_.create_item(
            "text", {s.centre_x + at.x, s.centre_y + at.y},
            {{"-text", std::to_string(place.pin)}, {"-font", font_}, {"-tags", pin_tag("pin_number", index)}});
        std::vector<std::string> role_lines;
        if (roles_known)
            role_lines =
                wrapped_roles(vorlix::pin_label(*roles, place.pin), role_room(layout, place),
                              [this](const std::string& text) { return tk::font_measure(interp_, font_, text); });
        draw_texts(layout, place, block_of(place, std::move(role_lines)));
        show_source(index);
    }

    const double legend_left = s.centre_x - s.legend_width / 2;
    for (std::size_t source = 0; source < VORLIX_SOURCE_NAME.size(); ++source) {
        const double x = legend_left + static_cast<double>(source / legend_rows) * s.legend_column;
        const double y = s.legend_top + static_cast<double>(source % legend_rows) * s.line + s.line / 2;
        canvas_.create_item("oval", square_around(x + s.line / 2, y, 0.4 * s.line),
                            {{"-fill", source_looks[source].fill},
                             {"-outline", "black"},
                             {"-width", line_width_},
                             {"-tags", "legend legend_swatch"}});
        canvas_.create_item("text", {x + s.line + s.gap, y},
                            {{"-text", VORLIX_SOURCE_NAME[source]},
                             {"-anchor", "w"},
                             {"-font", font_},
                             {"-tags", "legend legend_name"}});
    }
}

// The name at the block's first line, the roles below it or, straight
// above or below the pin, after it; each on the side towards its pin.
void socket_picture::draw_texts(const socket_layout& layout, const pin_place& place, const text_block& block) {
    const sizes& s = sizes_;
    const auto index = static_cast<std::size_t>(place.pin - 1);
    const std::string anchor = outward_anchor(place.clock_angle);
    const text_box box = box_at(label_point(layout, place, block), anchor, block.width, block.height);
    const bool alongside = straight_above_or_below(place.clock_angle) && !block.roles.empty();
    const bool left = alongside || anchor.find('w') != std::string::npos;
    const bool right = !alongside && anchor.find('e') != std::string::npos && anchor != "center";
    const double x = left ? box.left : right ? box.right : (box.left + box.right) / 2;
    const std::string side = left ? "nw" : right ? "ne" : "n";
    const std::string justify = left ? "left" : right ? "right" : "center";
    canvas_.create_item("text", {s.centre_x + x, s.centre_y + box.top},
                        {{"-anchor", side}, {"-font", font_}, {"-tags", pin_tag("pin_source", index)}});
    if (block.roles.empty()) return;
    std::string text;
    for (const auto& line : block.roles) text += (text.empty() ? "" : "\n") + line;
    const double role_x = alongside ? box.left + s.label_width + s.role_space : x;
    const double role_y = alongside ? box.top : box.top + s.line;
    canvas_.create_item("text", {s.centre_x + role_x, s.centre_y + role_y},
                        {{"-text", text},
                         {"-anchor", side},
                         {"-justify", justify},
                         {"-font", font_},
                         {"-fill", role_colour},
                         {"-tags", pin_tag("pin_role", index)}});
}

void socket_picture::show_source(std::size_t pin_index) {
    if (pin_index >= layout_.pins.size()) return;  // past the base: not drawn
    const auto source = static_cast<std::size_t>(pins_[pin_index].get());
    const std::string_view name = VORLIX_SOURCE_NAME.at(source);
    canvas_.configure_items(pin_tag("pin_disc", pin_index), {{"-fill", source_looks[source].fill}});
    canvas_.configure_items(pin_tag("pin_number", pin_index), {{"-fill", source_looks[source].text}});
    canvas_.configure_items(pin_tag("pin_source", pin_index), {{"-text", name}});
}

}  // namespace vorlix_gui
