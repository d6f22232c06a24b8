#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tk/interpreter.hpp"
#include "tk/tk_file_dialogs.hpp"

namespace vorlix_gui::testing {
namespace {

// Tk's dialog commands replaced by ones that record their words and give
// a set answer, so that no modal dialog opens.
class tk_file_dialogs_test : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* command : {"tk_getOpenFile", "tk_getSaveFile"})
            interp.eval({"proc", command, "args",
                         "lappend ::asked [list [lindex [info level 0] 0] {*}$args]\n"
                         "return $::answer"});
        answer("");
    }
    void answer(const std::string& path) { interp.eval({"set", "::answer", path}); }
    // The words of each call, the command's name first.
    std::vector<std::vector<std::string>> asked() {
        std::vector<std::vector<std::string>> calls;
        if (interp.eval({"info", "exists", "::asked"}).str() != "1") return calls;
        tk::tcl_obj all = interp.eval({"set", "::asked"});
        int count = 0;
        Tcl_Obj** elements = nullptr;
        Tcl_ListObjGetElements(nullptr, all.get(), &count, &elements);
        for (int i = 0; i < count; ++i) {
            int words = 0;
            Tcl_Obj** word = nullptr;
            Tcl_ListObjGetElements(nullptr, elements[i], &words, &word);
            calls.emplace_back();
            for (int w = 0; w < words; ++w) calls.back().push_back(Tcl_GetString(word[w]));
        }
        return calls;
    }

    tk::interpreter interp{"vorlix_gui_file_dialogs_test"};
    tk::tk_file_dialogs dialogs{interp};
};

// Texts that Tcl would read as commands, variables or list syntax if they
// were pasted into a script.
const tk::file_dialog_request tricky{"Open [exit 3] $env(HOME)",
                                     {{"Tube {setups", {".toml"}}, {"All files", {"*"}}},
                                     "/tmp/a b/[x]",
                                     "$y.toml",
                                     ".toml"};

TEST_F(tk_file_dialogs_test, every_text_reaches_the_dialog_as_one_word) {
    answer("/tmp/a b/[x]/6SN7.toml");
    EXPECT_EQ(dialogs.choose_file_to_open(tricky), "/tmp/a b/[x]/6SN7.toml");
    answer("/tmp/$y.toml");
    EXPECT_EQ(dialogs.choose_file_to_save(tricky), "/tmp/$y.toml");

    const std::string types =
        tk::tcl_obj::list(
            std::vector<tk::tcl_obj>{tk::tcl_obj::list(std::vector<tk::tcl_obj>{
                                         "Tube {setups", tk::tcl_obj::list(std::vector<std::string>{".toml"})}),
                                     tk::tcl_obj::list(std::vector<tk::tcl_obj>{
                                         "All files", tk::tcl_obj::list(std::vector<std::string>{"*"})})})
            .str();
    const std::vector<std::string> common{"-parent",    ".",   "-title",      "Open [exit 3] $env(HOME)",
                                          "-filetypes", types, "-initialdir", "/tmp/a b/[x]"};
    std::vector<std::string> open{"tk_getOpenFile"};
    open.insert(open.end(), common.begin(), common.end());
    std::vector<std::string> save{"tk_getSaveFile"};
    save.insert(save.end(), common.begin(), common.end());
    save.insert(save.end(), {"-initialfile", "$y.toml", "-defaultextension", ".toml"});
    EXPECT_EQ(asked(), (std::vector<std::vector<std::string>>{open, save}));
}

TEST_F(tk_file_dialogs_test, an_empty_answer_is_a_cancel_and_empty_options_are_left_out) {
    EXPECT_EQ(dialogs.choose_file_to_open({"Open", {}, "", "", ""}), std::nullopt);
    EXPECT_EQ(dialogs.choose_file_to_save({"Save", {}, "", "", ""}), std::nullopt);
    EXPECT_EQ(asked(), (std::vector<std::vector<std::string>>{{"tk_getOpenFile", "-parent", ".", "-title", "Open"},
                                                              {"tk_getSaveFile", "-parent", ".", "-title", "Save"}}));
}

}  // namespace
}  // namespace vorlix_gui::testing
