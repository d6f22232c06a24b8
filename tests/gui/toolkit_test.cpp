#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tk/background_errors.hpp"
#include "tk/combobox.hpp"
#include "tk/command.hpp"
#include "tk/font.hpp"
#include "tk/interpreter.hpp"
#include "tk/tcl_error.hpp"
#include "tk/tk_message_boxes.hpp"
#include "tk/tk_text_prompts.hpp"
#include "tk/variable.hpp"
#include "tk/variable_trace.hpp"
#include "tk/widget.hpp"

namespace {

class port_trouble : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class toolkit_test : public ::testing::Test {
protected:
    toolkit_test() {
        interp.set_error_describer([](const std::exception& e) {
            return std::string(dynamic_cast<const port_trouble*>(&e) ? "port trouble" : "other") + ": " + e.what();
        });
        tk::install_background_error_report(interp, errors);
    }
    std::string eval(std::vector<tk::tcl_obj> words) { return interp.eval(words).str(); }

    tk::interpreter interp{"vorlix_toolkit_test"};
    std::ostringstream errors;
};

TEST_F(toolkit_test, variables_start_at_zero_and_empty_and_are_distinct) {
    tk::int_var a(interp), b(interp);
    tk::string_var text(interp);
    EXPECT_EQ(a.get(), 0);
    EXPECT_EQ(text.get(), "");
    EXPECT_NE(a.name(), b.name());
    a.set(5);
    EXPECT_EQ(b.get(), 0);
    EXPECT_EQ(eval({"set", a.name()}), "5");
}

TEST_F(toolkit_test, a_control_stores_its_value_before_its_command_and_code_calls_no_command) {
    tk::int_var selected(interp);
    std::vector<int> seen;
    tk::command record(interp, tk::unique_command_name("record"), [&] { seen.push_back(selected.get()); });
    auto button = tk::widget::create(interp, "radiobutton", ".r",
                                     {{"-variable", selected.name()}, {"-value", 3}, {"-command", record.name()}});
    auto check =
        tk::widget::create(interp, "checkbutton", ".c", {{"-variable", selected.name()}, {"-command", record.name()}});

    button.call({"invoke"});
    check.call({"invoke"});
    EXPECT_EQ(seen, (std::vector<int>{3, 1}));

    selected.set(0);
    selected.set(3);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(toolkit_test, an_exception_of_a_command_comes_back_as_itself_and_is_a_tcl_error_inside) {
    tk::command failing(interp, tk::unique_command_name("failing"), [] { throw port_trouble("busy"); });
    try {
        eval({failing.name()});
        FAIL() << "no exception";
    } catch (const port_trouble& e) {
        EXPECT_STREQ(e.what(), "busy");
    }
    EXPECT_EQ(eval({"catch", failing.name(), "message"}), "1");
    EXPECT_EQ(eval({"set", "message"}), "port trouble: busy");
    EXPECT_THROW(eval({"error", "plain Tcl"}), tk::tcl_error);
}

TEST_F(toolkit_test, errors_in_event_handlers_are_reported_with_their_action_and_kind_and_the_loop_goes_on) {
    tk::command failing(
        interp, tk::unique_command_name("failing"), [] { throw port_trouble("gone"); }, "send_it");
    tk::command unnamed(interp, "::unnamed_action", [] { throw std::logic_error("no"); });
    int later = 0;
    tk::command after_it(interp, tk::unique_command_name("after_it"), [&] { ++later; });
    eval({"after", "idle", failing.name()});
    eval({"after", "idle", "error", "{bad script}"});
    eval({"after", "idle", unnamed.name()});
    eval({"after", "idle", after_it.name()});
    interp.update();

    EXPECT_EQ(errors.str(),
              "Error in send_it: port trouble: gone\n"
              "Error in a window action: Tcl error: bad script\n"
              "Error in ::unnamed_action: other: no\n");
    EXPECT_EQ(later, 1);
    EXPECT_TRUE(interp.root_exists());
    EXPECT_EQ(eval({"winfo", "children", "."}), "");
}

TEST_F(toolkit_test, outside_texts_reach_tcl_unchanged) {
    const std::vector<std::string> texts = {"[exit 3]", "$env(HOME)", "{", "two words", "a\\b", "\"q\"", "COM7 SN:1"};
    tk::string_var text(interp);
    for (const auto& t : texts) {
        text.set(t);
        EXPECT_EQ(text.get(), t);
        EXPECT_EQ(eval({"set", text.name()}), t);
    }
    auto box = tk::combobox::create(interp, ".cb", {{"-textvariable", text.name()}});
    box.set_values(texts);
    EXPECT_EQ(box.values(), texts);
    EXPECT_EQ(eval({"llength", box.cget("-values")}), std::to_string(texts.size()));
    box.current(0);
    EXPECT_EQ(box.get(), "[exit 3]");
    EXPECT_EQ(text.get(), "[exit 3]");
}

TEST_F(toolkit_test, combo_box_current_outside_the_list_is_an_error) {
    auto box = tk::combobox::create(interp, ".cb");
    EXPECT_THROW(box.current(0), tk::tcl_error);
    box.set_values({"only"});
    EXPECT_THROW(box.current(1), tk::tcl_error);
    EXPECT_NO_THROW(box.current(0));
}

TEST_F(toolkit_test, a_released_command_is_gone_from_tcl) {
    std::string name;
    {
        tk::command c(interp, tk::unique_command_name("short_lived"), [] {});
        name = c.name();
        EXPECT_EQ(eval({"info", "commands", name}), name);
    }
    EXPECT_EQ(eval({"info", "commands", name}), "");
}

// Writes from a widget and from code alike; a failure is the write's error,
// with the exception's words; a released trace watches no more.
TEST_F(toolkit_test, a_write_trace_sees_every_write_and_reports_its_failures) {
    tk::int_var watched(interp);
    std::vector<int> seen;
    bool fail = false;
    auto button = tk::widget::create(interp, "radiobutton", ".r", {{"-variable", watched.name()}, {"-value", 4}});
    {
        tk::write_trace trace(watched, [&] {
            seen.push_back(watched.get());
            if (fail) throw port_trouble("cannot draw");
        });
        button.call({"invoke"});
        watched.set(2);
        watched.set(2);
        EXPECT_EQ(seen, (std::vector<int>{4, 2, 2}));

        fail = true;
        try {
            watched.set(5);
            FAIL() << "no error";
        } catch (const tk::tcl_error& e) {
            EXPECT_NE(std::string(e.what()).find("port trouble: cannot draw"), std::string::npos) << e.what();
        }
        EXPECT_EQ(watched.get(), 5) << "the value is stored all the same";
    }
    watched.set(1);
    EXPECT_EQ(seen.size(), 4u);
}

// A smaller copy of the standard font, never below the smallest size; a
// standard font given in pixels is as many points as it really has.
TEST_F(toolkit_test, a_scaled_standard_font_keeps_the_unit_and_a_smallest_size) {
    struct size_case {
        int standard;
        int scaled;
    };
    const std::vector<size_case> cases = {{10, 8}, {9, 7}, {8, 7}, {-15, 9}};
    int made = 0;
    for (const auto& c : cases) {
        eval({"font", "configure", "TkDefaultFont", "-size", std::to_string(c.standard)});
        const std::string name = "::scaled_" + std::to_string(made++);
        EXPECT_EQ(tk::create_scaled_default_font(interp, name, 0.8, 7), name);
        EXPECT_EQ(eval({"font", "configure", name, "-size"}), std::to_string(c.scaled)) << c.standard;
        EXPECT_EQ(eval({"font", "configure", name, "-family"}), eval({"font", "actual", "TkDefaultFont", "-family"}));
    }
}

TEST_F(toolkit_test, message_boxes_show_title_message_detail_and_icon) {
    struct seen_box {
        std::string title, message, icon, detail;
    };
    std::vector<seen_box> seen;
    // Reads the open dialog and presses its button, as the user would.
    tk::command answer(interp, tk::unique_command_name("answer"), [&] {
        const char* w = ".__tk__messagebox";
        const std::string detail = w + std::string(".dtl");
        seen.push_back({eval({"wm", "title", w}), eval({w + std::string(".msg"), "cget", "-text"}),
                        eval({w + std::string(".bitmap"), "cget", "-image"}),
                        eval({"winfo", "exists", detail}) == "1" ? eval({detail, "cget", "-text"}) : "(none)"});
        eval({w + std::string(".ok"), "invoke"});
    });
    tk::tk_message_boxes boxes(interp);

    eval({"after", "200", answer.name()});
    boxes.show_error("Error", "No [box] {here}", "Port: [exit 3]\nReason: {$x}");
    eval({"after", "200", answer.name()});
    boxes.show_info("All fine.", "");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "Error");
    EXPECT_EQ(seen[0].message, "No [box] {here}");
    EXPECT_NE(seen[0].icon.find("error"), std::string::npos) << seen[0].icon;
    EXPECT_EQ(seen[0].detail, "Port: [exit 3]\nReason: {$x}");
    EXPECT_EQ(seen[1].title, " ") << "Tk's own default: no title";
    EXPECT_EQ(seen[1].message, "All fine.");
    EXPECT_NE(seen[1].icon.find("info"), std::string::npos) << seen[1].icon;
    EXPECT_TRUE(seen[1].detail == "(none)" || seen[1].detail.empty()) << seen[1].detail;
}

// The question's buttons are its answers; Return takes the default, and a
// box closed without an answer gives the answer named for that.
TEST_F(toolkit_test, a_question_returns_the_answer_pressed_and_its_default_on_return) {
    struct answer_case {
        std::string name;
        std::vector<tk::tcl_obj> user;  // what the user does in the open box
        std::size_t expected;
    };
    const std::vector<answer_case> cases = {
        {"the second button", {".question.button1", "invoke"}, 1},
        {"Return", {"event", "generate", ".question", "<Key-Return>"}, 2},
        {"the box closed", {"destroy", ".question"}, 0},
    };
    std::string title;
    std::string text;
    const answer_case* current = nullptr;
    tk::command answer(interp, tk::unique_command_name("answer"), [&] {
        title = eval({"wm", "title", ".question"});
        text = eval({".question.msg", "cget", "-text"});
        eval({"focus", "-force", ".question"});
        eval(current->user);
    });
    tk::tk_message_boxes boxes(interp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        eval({"after", "200", answer.name()});
        const std::size_t chosen =
            boxes.ask({"Close", "Switch [off]?", "Port: {x}", {"Switch off", "Leave on", "Cancel"}, 2, 0});
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(title, "Close");
        EXPECT_EQ(text, "Switch [off]?\n\nPort: {x}");
    }
}

// A signal may end the program while a box waits for the user: the box
// then goes with the application, closed without an answer.
TEST_F(toolkit_test, a_box_open_when_the_application_goes_is_closed_without_an_answer) {
    tk::tk_message_boxes boxes(interp);
    eval({"after", "200", "destroy", "."});
    EXPECT_EQ(boxes.ask({"Close", "Switch off?", "", {"Switch off", "Cancel"}, 0, 1}), 1u);
    EXPECT_FALSE(interp.root_exists());
    EXPECT_NO_THROW(boxes.show_error("Error", "Gone.", ""));
}

// The text typed is the answer when the user takes it, with the button or
// Return; cancelled or closed, there is none.
TEST_F(toolkit_test, a_text_prompt_returns_what_was_typed_only_when_taken) {
    struct prompt_case {
        std::string name;
        std::vector<tk::tcl_obj> user;  // what the user does after typing
        std::optional<std::string> expected;
    };
    const std::string typed = "MY-6V6 [x] {y}";
    const std::vector<prompt_case> cases = {
        {"the take button", {".text_prompt.buttons.ok", "invoke"}, typed},
        {"Return", {"event", "generate", ".text_prompt.entry", "<Key-Return>"}, typed},
        {"Escape", {"event", "generate", ".text_prompt.entry", "<Key-Escape>"}, std::nullopt},
        {"the cancel button", {".text_prompt.buttons.cancel", "invoke"}, std::nullopt},
        {"the dialog destroyed", {"destroy", ".text_prompt"}, std::nullopt},
    };
    std::string title, message, ok, cancel;
    const prompt_case* current = nullptr;
    tk::command answer(interp, tk::unique_command_name("answer"), [&] {
        title = eval({"wm", "title", ".text_prompt"});
        message = eval({".text_prompt.message", "cget", "-text"});
        ok = eval({".text_prompt.buttons.ok", "cget", "-text"});
        cancel = eval({".text_prompt.buttons.cancel", "cget", "-text"});
        eval({".text_prompt.entry", "insert", "end", typed});
        eval({"focus", "-force", ".text_prompt.entry"});
        eval(current->user);
    });
    tk::tk_text_prompts prompts(interp);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        eval({"after", "200", answer.name()});
        EXPECT_EQ(prompts.ask_text({"Save as tube type", "Name [of] {it}:", "Save", "Cancel"}), c.expected);
        EXPECT_EQ(title, "Save as tube type");
        EXPECT_EQ(message, "Name [of] {it}:");
        EXPECT_EQ(ok, "Save");
        EXPECT_EQ(cancel, "Cancel");
        EXPECT_EQ(eval({"winfo", "exists", ".text_prompt"}), "0") << "the dialog goes";
    }
    eval({"after", "200", "destroy", "."});
    EXPECT_EQ(prompts.ask_text({"Save as tube type", "Name:", "Save", "Cancel"}), std::nullopt)
        << "the application gone while it waits";
}

}  // namespace
