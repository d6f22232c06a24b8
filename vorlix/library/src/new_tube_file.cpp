#include "vorlix/new_tube_file.hpp"

#include <system_error>

#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

std::string pin_lines(const char* value) {
    std::string text;
    for (int pin = 1; pin <= setup_pin_count; ++pin)
        text += std::to_string(pin) + (pin < 10 ? "  = " : " = ") + "\"" + value + "\"\n";
    return text;
}

const std::string check_advice =
    "# Check every pin against a data sheet of the tube before you use it: a\n"
    "# wrong pin can destroy the tube.\n";

// Also before the name becomes a file's: "../x" would be one elsewhere.
void require_plain_name(const std::string& name) {
    if (!is_plain_tube_name(name))
        throw setup_error("the name \"" + name +
                          "\" is not plain: a tube's names use only the letters A to Z, the digits and . _ + -");
}

}  // namespace

std::string blank_tube_text(const std::string& name) {
    return "# " + name + ": a tube type of your own, not filled in yet.\n" + check_advice +
           "# Lines starting with # are comments; take the # away from those you fill in.\n"
           "tube = \"" +
           name +
           "\"\n"
           "# description = \"Medium-mu double triode, noval\"\n"
           "# aliases = [\"OTHER-NAME\"]          # other names of the same type\n"
           "# base = \"noval\"                    # " +
           base_names_list() +
           "\n"
           "# heater_volts = 6.3                # volts\n"
           "# heater_amps = 0.3                 # amperes, the nominal current\n"
           "# sources = [\"maker, data sheet, year\", \"a second, independent source\"]\n"
           "# notes = \"Shown before the wiring is sent.\"\n"
           "\n"
           "# The source of each pin: HV1, HV2, NEGV, HEATER1, HEATER2, GND or NULL.\n"
           "[pins]\n" +
           pin_lines("NULL") +
           "\n"
           "# What each pin is: " +
           role_words_list() +
           ";\n"
           "# \"plate:2\" for a second section, [\"cathode\", \"suppressor\"] for several.\n"
           "[roles]\n" +
           pin_lines("nc");
}

tube_setup tube_like(const tube_setup& type, const std::string& name) {
    tube_setup setup = type;
    setup.tube = name;
    setup.aliases.reset();
    setup.sources.reset();
    setup.notes.reset();
    return setup;
}

std::string new_tube_text(const tube_setup& setup, const std::string& made_from) {
    return "# " + setup.tube.value_or("") + ": a tube type of your own, made from " + made_from + ".\n" + check_advice +
           format_setup(setup);
}

void check_new_tube_name(const tube_library& library, const std::string& name, bool replace) {
    require_plain_name(name);
    if (const auto* skipped = library.refusal(name))
        throw setup_error(
            name + " stands for a user tube file that cannot be used; mend or remove it first: " + skipped->reason);
    const auto* known = library.find(name);
    if (!known) return;
    const auto& type = *known->setup.tube;
    const auto file = utf8_from_path(known->file);
    const bool its_name = same_ignoring_ascii_case(type, name);
    if (known->user_file)
        throw setup_error(name + " is already " + (its_name ? "a type" : "an alias of the type " + type) +
                          " of your own, in " + file);
    if (!its_name)
        throw setup_error(name + " is an alias of the type " + type + " shipped in " + file +
                          "; a type of your own takes the place of a shipped one by its name, not by an alias");
    if (!replace)
        throw setup_error(name + " is a type shipped in " + file +
                          "; a type of your own takes its place only when that is asked for (--replace)");
}

fs::path write_new_tube(const tube_library& library, const std::optional<fs::path>& folder, const std::string& name,
                        std::string_view text, bool replace) {
    require_plain_name(name);
    if (!folder)
        throw setup_error(
            "there is no folder for tube files of your own: the environment names no home (HOME, XDG_DATA_HOME or "
            "APPDATA)");
    const auto file = *folder / path_from_utf8(name + ".toml");
    std::error_code error;
    // Said first: the file there is what is in the way, whatever it holds.
    if (fs::exists(fs::symlink_status(file, error)))
        throw setup_error(utf8_from_path(file) + ": is there already; it was left as it is",
                          std::make_error_code(std::errc::file_exists));
    check_new_tube_name(library, name, replace);
    fs::create_directories(*folder, error);
    if (error)
        throw setup_error(utf8_from_path(*folder) + ": could not make the folder for tube files: " + error.message(),
                          error);
    create_setup_file(file, text);
    return file;
}

fs::path new_tube_file(const tube_library& library, const std::optional<fs::path>& folder, const std::string& name,
                       const std::optional<std::string>& like, bool replace) {
    if (!like) return write_new_tube(library, folder, name, blank_tube_text(name), replace);
    const auto& type = library.at(*like);
    const auto text = new_tube_text(tube_like(type.setup, name), "the library's " + *type.setup.tube);
    return write_new_tube(library, folder, name, text, replace);
}

}  // namespace vorlix
