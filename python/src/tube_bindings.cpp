#include "tube_bindings.hpp"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "file_system_text.hpp"
#include "python_apply.hpp"
#include "python_setup.hpp"
#include "tube_table.hpp"
#include "vorlix/setup_apply.hpp"
#include "vorlix/wired_heater.hpp"

namespace py = pybind11;

namespace vorlix_python {

namespace {

std::vector<std::string> pins_of(const python_setup& self) { return pin_names(self.setup); }

// Pin 1 first, each pin's roles as the file writes them ("plate:2"); an
// empty list for nc. None for a setup without [roles].
std::optional<std::vector<std::vector<std::string>>> roles_of(const python_setup& self) {
    if (!self.setup.roles) return std::nullopt;
    std::vector<std::vector<std::string>> roles;
    for (const auto& pin : *self.setup.roles) {
        auto& texts = roles.emplace_back();
        // Written or left out, an unused pin reads the same.
        for (const auto& role : pin)
            if (role.kind != vorlix::role_kind::nc) texts.push_back(vorlix::format_role(role));
    }
    return roles;
}

std::optional<std::string> base_of(const python_setup& self) {
    if (!self.setup.base) return std::nullopt;
    return std::string(vorlix::base_name(*self.setup.base));
}

std::optional<std::string> heater_of(const python_setup& self) {
    auto text = vorlix::heater_text(self.setup);
    if (text.empty()) return std::nullopt;
    return text;
}

py::str repr_of(const python_setup& self, const char* type) {
    return py::str("<vorlix.{} {} from {!r}>")
        .format(type, self.setup.tube.value_or("(no tube name)"), file_system_text(self.file));
}

void check_setup(py::handle setup_or_path) {
    const auto setup = setup_argument(setup_or_path);
    hold_to_library(setup);
    vorlix::check_setup(setup.setup, setup.file);
}

}  // namespace

void register_tubes(py::module_& module) {
    py::class_<python_setup> setup(module, "tube_setup",
                                   "A tube setup, read from a file (read_setup()) or a type of the tube library "
                                   "(tube(), tubes()). Its fields are read-only.");
    setup
        .def_property_readonly("pins", &pins_of,
                               "The twelve source names, pin 1 first, in capitals (\"NULL\" for a pin the file "
                               "leaves out), as load_setup() gives them.")
        .def_property_readonly("roles", &roles_of,
                               "What each pin of the tube is for, pin 1 first: a list of roles a pin (\"plate\", "
                               "\"cathode:2\"), empty for an unused one; None when the file has no [roles].")
        .def_property_readonly(
            "tube", [](const python_setup& self) { return self.setup.tube; }, "The tube's type name, or None.")
        .def_property_readonly(
            "description", [](const python_setup& self) { return self.setup.description; },
            "The file's description, or None.")
        .def_property_readonly(
            "aliases", [](const python_setup& self) { return self.setup.aliases.value_or(std::vector<std::string>{}); },
            "Other names of the same type; empty when the file gives none.")
        .def_property_readonly("base", &base_of, "The base (\"octal\", \"noval\", \"B7G\", ...), or None.")
        .def_property_readonly(
            "heater_volts", [](const python_setup& self) { return vorlix::wired_heater(self.setup).volts; },
            "The heater's voltage as the pins wire it (a tapped 12AX7: 12.6 in series, 6.3 in parallel), or None.")
        .def_property_readonly(
            "heater_amps", [](const python_setup& self) { return vorlix::wired_heater(self.setup).amps; },
            "The heater's current as the pins wire it, or None.")
        .def_property_readonly("heater", &heater_of,
                               "The heater as the tool prints it (\"6.3 V 0.3 A\"), or None when the file gives "
                               "neither voltage nor current.")
        .def_property_readonly(
            "sources", [](const python_setup& self) { return self.setup.sources.value_or(std::vector<std::string>{}); },
            "Where the pinout comes from; empty when the file says nothing.")
        .def_property_readonly(
            "notes", [](const python_setup& self) { return self.setup.notes; },
            "What to know before sending (printed by apply_setup()), or None.")
        .def_property_readonly(
            "file", [](const python_setup& self) { return file_system_text(self.file); },
            "The file the setup was read from, as given or as the library found it.")
        .def("__repr__", [](const python_setup& self) { return repr_of(self, "tube_setup"); });

    py::class_<python_library_tube, python_setup>(module, "library_tube",
                                                  "A type of the tube library: its setup, and where its file is.")
        .def_property_readonly(
            "name", [](const python_library_tube& self) { return self.setup.tube.value_or(""); },
            "The type's name, as its file gives it (\"12AX7\").")
        .def_readonly("user_file", &python_library_tube::user_file, "Whether the file is in the user's own folder.")
        .def_readonly("replaces_shipped", &python_library_tube::replaces_shipped,
                      "Whether the user's file stands in place of a shipped type of the same name.")
        .def("__repr__", [](const python_library_tube& self) { return repr_of(self, "library_tube"); });

    module.def("tubes", &library_tubes, py::arg("pattern") = "",
               "The types of the tube library in name order, as vorlix --tubes lists them: the shipped files and "
               "those of the user's folder, which add types or replace shipped ones. With a pattern, the types whose "
               "name or an alias contains it, in any letter case. A user file that cannot be used is left out with a "
               "UserWarning naming it; a shipped file that is no valid setup raises SetupError.");
    module.def("tube", &library_tube_named, py::arg("name"),
               "The library's type of that name or alias, in any letter case. Raises SetupError for a type "
               "without [roles], for a name that a user file which cannot be used stands for (naming the file; "
               "the shipped type of that name is not given in its place), and for an unknown "
               "name: 'no tube \"6V6\" in the library; did you mean 6V6GT (octal, beam power tube, glass)?', or "
               "'...; no close match' when no type of its family is there.");
    module.def("new_tube", &new_library_tube, py::arg("name"), py::arg("like") = py::none(), py::kw_only(),
               py::arg("replace") = false,
               "Writes NAME.toml, a tube type of your own, into the user's tube folder (made if missing) and returns "
               "its path, as vorlix --new-tube does: from the library's type like (name or alias) without its "
               "sources, aliases and notes, or a blank with every key. Check every pin of it against a data sheet "
               "before use. Never writes over a file: FileExistsError naming it. SetupError for a name that is not "
               "plain, that a file of the user's already stands for, or that is a shipped type's alias, or its name "
               "unless replace=True (the new file then takes the shipped type's place), and for an unknown like.");
    module.def("read_setup", &read_python_setup, py::arg("path"),
               "The tube setup of a file (str, bytes or path): pins, roles and the tube's facts. Raises SetupError "
               "and OSError as load_setup() does. Other threads run while the file is read.");
    module.def("check_setup", &check_setup, py::arg("setup"),
               "Holds a setup (a tube_setup or a file's path) to its tube's wiring rules, and a file outside the "
               "library that names one of its types to that type's roles; returns None when it is sound. Raises "
               "SetupError with one line a fault (\"EL34.toml: pin 2 is a heater: HV1 there would destroy the "
               "tube\", \"mine.toml: pin 4 is a heater in the library's 12AX7; this file calls it a plate\"), and "
               "for a setup without [roles], which no rule can judge: \"plain.toml: not checked: it has no [roles], "
               "so no wiring rule applies\". A RuntimeWarning says when the library could not be read to compare.");
    module.def("apply_setup", &apply_python_setup, py::arg("port"), py::arg("setup"), py::arg("enable") = true,
               py::arg("warm_up") = 0.0, py::arg("ignore_roles") = false,
               "Puts a setup (a tube_setup or a file's path) on the box, with the same rules and commands as the "
               "command-line tool: SetupError and nothing sent for a wiring the rules refuse, for a setup without "
               "[roles], and for a file whose roles differ from the library's type it names; outputs disabled, "
               "reset, grid short on, the twelve pins, output enable (not with enable=False). ignore_roles=True "
               "sends a setup without [roles], and a wiring the rules refuse with a RuntimeWarning that lists what "
               "they found (experts only: it can destroy the tube). warm_up=SECONDS (a setup with roles; 0 for "
               "none, else from 0.001 to 600) puts the heaters on alone for that long first, then the whole "
               "wiring. port is "
               "a connected vorlix_comm, or a port name (str, bytes or path) opened for the call and given back "
               "after it. Other threads run while the box is busy. Ctrl+C (KeyboardInterrupt) stops it between "
               "commands; once the heaters of a warm-up may be on, the socket is then made dead (outputs disabled, "
               "reset, every pin NC) before the exception goes on.");
}

}  // namespace vorlix_python
