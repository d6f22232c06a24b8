#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorlix/vocabulary.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

const std::vector<std::string> source_names = {"NC", "HV1", "HV2", "GND", "NV1", "HTR2", "HTR1"};

// The window's socket picture, started without a box, its port then typed in.
class socket_picture_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
    }

    std::string item(const std::string& tag, const std::string& option) {
        return eval({socket_picture_canvas().path(), "itemcget", tag, option});
    }
    std::string source_shown(int pin) { return item("pin_source_" + std::to_string(pin), "-text"); }
    std::string fill_of(int pin) { return item("pin_disc_" + std::to_string(pin), "-fill"); }
    // The pins drawn, by their numbers.
    std::vector<std::string> pins_drawn() {
        std::vector<std::string> numbers;
        for (int pin = 1; pin <= 12; ++pin)
            if (!list_of(interp.eval(
                             {socket_picture_canvas().path(), "find", "withtag", "pin_disc_" + std::to_string(pin)}))
                     .empty())
                numbers.push_back(item("pin_number_" + std::to_string(pin), "-text"));
        return numbers;
    }
    int width_of(const std::string& tag) {
        const auto corners = list_of(interp.eval({socket_picture_canvas().path(), "bbox", tag}));
        return std::stoi(corners[2]) - std::stoi(corners[0]);
    }
    std::size_t items_tagged(const std::string& tag) {
        return list_of(interp.eval({socket_picture_canvas().path(), "find", "withtag", tag})).size();
    }
    std::string roles_shown(int pin) { return item("pin_role_" + std::to_string(pin), "-text"); }
    std::vector<std::string> corners_of(const std::string& tag) {
        return list_of(interp.eval({socket_picture_canvas().path(), "bbox", tag}));
    }
    void choose(const std::string& entry) {
        const std::string chooser = ".frame_tube.tube_chooser";
        eval({chooser, "set", entry});
        eval({"event", "generate", chooser, "<<ComboboxSelected>>"});
    }
};

TEST_F(socket_picture_test, without_a_tube_it_shows_the_twelve_pins_of_the_socket_from_below) {
    EXPECT_EQ(item("title", "-text"), "bottom view");
    EXPECT_EQ(pins_drawn(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    for (int pin = 1; pin <= 12; ++pin) {
        EXPECT_EQ(source_shown(pin), "NC") << pin;
        EXPECT_EQ(fill_of(pin), "white") << pin;
    }
    EXPECT_EQ(items_tagged("key"), 0u);
}

// Whatever writes a pin's variable (a click, the reset, All off, code)
// moves the picture with it.
TEST_F(socket_picture_test, every_pin_follows_its_source_through_clicks_reset_and_all_off) {
    invoke(radio(3, 2));
    invoke(radio(12, 7));
    EXPECT_EQ(source_shown(3), "HV1");
    EXPECT_EQ(source_shown(12), "HTR1");
    EXPECT_EQ(source_shown(4), "NC");
    EXPECT_NE(fill_of(3), fill_of(12));

    invoke(cell(".frame_bottom", 0, 0));  // reset
    EXPECT_EQ(source_shown(3), "NC");
    EXPECT_EQ(source_shown(12), "NC");

    app->vorlix_rb_matrix[6].set(4);
    EXPECT_EQ(source_shown(7), "NV1");
    invoke(all_off_button());
    EXPECT_EQ(source_shown(7), "NC");
    EXPECT_EQ(fill_of(7), "white");
}

// The legend names each colour; a pin on a source has the colour the
// legend gives it, and no two sources share one.
TEST_F(socket_picture_test, the_legend_gives_every_source_its_own_colour_as_the_pins_wear_it) {
    const auto names = list_of(interp.eval({socket_picture_canvas().path(), "find", "withtag", "legend_name"}));
    const auto swatches = list_of(interp.eval({socket_picture_canvas().path(), "find", "withtag", "legend_swatch"}));
    ASSERT_EQ(names.size(), source_names.size());
    ASSERT_EQ(swatches.size(), source_names.size());
    std::vector<std::string> colours;
    for (std::size_t source = 0; source < source_names.size(); ++source) {
        EXPECT_EQ(item(names[source], "-text"), source_names[source]);
        app->vorlix_rb_matrix[0].set(static_cast<int>(source));
        EXPECT_EQ(fill_of(1), item(swatches[source], "-fill")) << source_names[source];
        EXPECT_EQ(source_shown(1), source_names[source]);
        colours.push_back(fill_of(1));
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_EQ(std::unique(colours.begin(), colours.end()), colours.end());
}

TEST_F(socket_picture_test, a_tube_shows_the_pins_of_its_base_with_their_sources) {
    for (std::size_t pin = 0; pin < 12; ++pin) app->vorlix_rb_matrix[pin].set(static_cast<int>(pin % 7));

    app->socket_view->show_tube(vorlix::base_type::noval, {});
    EXPECT_EQ(pins_drawn(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    for (int pin = 1; pin <= 9; ++pin) EXPECT_EQ(source_shown(pin), source_names[(pin - 1) % 7]) << pin;
    EXPECT_EQ(items_tagged("key"), 0u);
    app->vorlix_rb_matrix[10].set(1);  // past the base: nothing to draw, nothing fails
    app->vorlix_rb_matrix[8].set(1);
    EXPECT_EQ(source_shown(9), "HV1");

    app->socket_view->show_tube(vorlix::base_type::octal, {});
    EXPECT_EQ(pins_drawn().size(), 8u);
    EXPECT_GT(items_tagged("key"), 0u) << "the keyed spigot";

    app->socket_view->show_tube(vorlix::base_type::ux4, {});
    EXPECT_EQ(pins_drawn(), (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_GT(width_of("pin_disc_1"), width_of("pin_disc_2")) << "the filament pins are the thick ones";
    EXPECT_EQ(width_of("pin_disc_4"), width_of("pin_disc_1"));

    app->socket_view->show_socket();
    EXPECT_EQ(pins_drawn().size(), 12u);
    EXPECT_EQ(source_shown(11), "HV1");
}

// A pin whose roles say there is nothing there has a dashed rim.
TEST_F(socket_picture_test, a_pin_with_nothing_there_is_drawn_dashed) {
    vorlix::socket_roles roles{};
    roles[0] = {{vorlix::role_kind::plate, 2}};
    roles[1] = {{vorlix::role_kind::nc, 1}};
    roles[2] = {{vorlix::role_kind::cathode, 1}, {vorlix::role_kind::suppressor, 1}};
    roles[3] = {{vorlix::role_kind::ic, 1}};
    // pins 5 to 8 list no role: nc
    app->socket_view->show_tube(vorlix::base_type::octal, roles);
    for (int pin = 1; pin <= 8; ++pin)
        EXPECT_EQ(item("pin_disc_" + std::to_string(pin), "-dash").empty(), pin == 1 || pin == 3 || pin == 4) << pin;
    app->socket_view->show_tube(vorlix::base_type::octal, {});
    EXPECT_EQ(item("pin_disc_2", "-dash"), "") << "no roles known";
    app->socket_view->show_socket();
    EXPECT_EQ(item("pin_disc_2", "-dash"), "");
}

// A loaded tube's pins carry their role labels, as the column headers write
// them; several roles on a pin wrap at their plus signs only where the line
// would be wider than a source name, and nothing overlaps.
TEST_F(socket_picture_test, a_loaded_tube_labels_each_pin_with_its_roles) {
    struct tube_case {
        std::string tube;
        std::vector<std::string> roles;  // pin 1 up
    };
    const std::vector<tube_case> cases = {
        {"ECL82-triode", {"g", "k(2)\ng3(2)", "g1(2)", "h", "h", "p(2)", "g2(2)", "k", "p"}},
        {"12AX7", {"p(2)", "g(2)", "k(2)", "h", "h", "p", "g", "k", "ht"}},
        // Below the circle, off the middle, the line has the room of three roles.
        {"GZ34", {"ic", "h", "nc", "p", "nc", "p(2)", "nc", "h+k+k(2)"}},
        {"EL34", {"g3", "h", "p", "g2", "g1", "nc", "h", "k"}},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tube);
        choose(c.tube);
        ASSERT_EQ(pins_drawn().size(), c.roles.size());
        for (std::size_t pin = 1; pin <= c.roles.size(); ++pin)
            EXPECT_EQ(roles_shown(static_cast<int>(pin)), c.roles[pin - 1]) << "pin " << pin;
        EXPECT_EQ(items_tagged("pin_role_" + std::to_string(c.roles.size() + 1)), 0u);
        EXPECT_EQ(picture_problems(), std::vector<std::string>{});
    }
    choose("no tube");
    for (int pin = 1; pin <= 12; ++pin) EXPECT_EQ(items_tagged("pin_role_" + std::to_string(pin)), 0u) << pin;
    app->socket_view->show_tube(vorlix::base_type::octal, {});
    EXPECT_EQ(items_tagged("pin_role_1"), 0u) << "roles that say nothing of the tube";
}

// The roles sit under the source's name, or after it straight above the
// pin, and a change of source moves neither.
TEST_F(socket_picture_test, the_roles_stay_with_the_source_name_whatever_the_source) {
    show();
    choose("12AX7");
    const auto name_beside = corners_of("pin_source_2");
    const auto roles_beside = corners_of("pin_role_2");
    ASSERT_EQ(name_beside.size(), 4u);
    ASSERT_EQ(roles_beside.size(), 4u);
    EXPECT_GE(std::stoi(roles_beside[1]) + 1, std::stoi(name_beside[3])) << "under the name";
    const auto name_above = corners_of("pin_source_5");
    const auto roles_above = corners_of("pin_role_5");
    ASSERT_EQ(roles_above.size(), 4u);
    EXPECT_GE(std::stoi(roles_above[0]) + 1, std::stoi(name_above[2])) << "after the name, pin 5 at the top";
    EXPECT_EQ(std::stoi(roles_above[1]), std::stoi(name_above[1]));

    const std::string name_at = eval({socket_picture_canvas().path(), "coords", "pin_source_2"});
    app->vorlix_rb_matrix[1].set(5);  // HTR2, the widest name
    EXPECT_EQ(source_shown(2), "HTR2");
    EXPECT_EQ(eval({socket_picture_canvas().path(), "coords", "pin_source_2"}), name_at);
    EXPECT_EQ(corners_of("pin_role_2"), roles_beside);
    EXPECT_EQ(roles_shown(2), "g(2)");
    EXPECT_EQ(picture_problems(), std::vector<std::string>{});
}

// The picture keeps its size whatever it shows, so the window never jumps.
TEST_F(socket_picture_test, its_size_is_the_same_for_every_base) {
    show();
    const std::string size = eval({"winfo", "reqwidth", socket_picture_canvas().path()}) + "x" +
                             eval({"winfo", "reqheight", socket_picture_canvas().path()});
    for (const auto base : vorlix::all_base_types) {
        app->socket_view->show_tube(base, {});
        interp.update();
        EXPECT_EQ(eval({"winfo", "reqwidth", socket_picture_canvas().path()}) + "x" +
                      eval({"winfo", "reqheight", socket_picture_canvas().path()}),
                  size)
            << vorlix::base_name(base);
    }
    for (const std::string tube : {"ECL82-triode", "GZ34", "6AV6-triode"}) {
        choose(tube);
        interp.update();
        EXPECT_EQ(eval({"winfo", "reqwidth", socket_picture_canvas().path()}) + "x" +
                      eval({"winfo", "reqheight", socket_picture_canvas().path()}),
                  size)
            << tube;
    }
}

}  // namespace
}  // namespace vorlix_gui::testing
