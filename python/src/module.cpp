// The extension module vorlix._vorlix; the package vorlix re-exports it.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "error_translation.hpp"
#include "file_system_text.hpp"
#include "module_tube_folders.hpp"
#include "python_audit.hpp"
#include "python_console.hpp"
#include "python_link.hpp"
#include "python_setup.hpp"
#include "tube_bindings.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/pin_names.hpp"
#include "vorlix/tool.hpp"
#include "vorlix/version.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace py = pybind11;

namespace vorlix_python {
namespace {

// Python's answer for a field that no operation has assigned yet.
[[noreturn]] void unassigned(const char* field) {
    throw py::attribute_error(std::string("'vorlix_comm' object has no attribute '") + field + "'");
}

template <typename T>
T assigned(const std::optional<T>& value, const char* field) {
    if (!value) unassigned(field);
    return *value;
}

template <auto member>
void def_optional_field(py::class_<python_link>& type, const char* name, const char* doc) {
    type.def_property_readonly(
        name, [name](const python_link& self) { return assigned(self.state().*member, name); }, doc);
}

// False from a command means the link was not connected and nothing was
// sent; the warning reaches a script that ignores the result.
bool warn_unless_sent(bool sent, const char* command) {
    if (sent) return true;
    const std::string text =
        std::string("vorlix_comm.") + command + "() on a link that is not connected: nothing was sent";
    if (PyErr_WarnEx(PyExc_RuntimeWarning, text.c_str(), 1) != 0) throw py::error_already_set();
    return false;
}

py::object bootloader_state(const python_link& self) {
    const auto& state = self.state().bootloader_state;
    if (state) return py::bool_(*state);
    if (self.state().identification_sent) return py::none();
    unassigned("bootloader_state");
}

// The command-line tool on sys.argv, each argument as the bytes the program
// would get for it. Like argparse, an early end (help, version, usage error)
// raises SystemExit with the exit status; a full run returns None.
void run_tool() {
    std::vector<std::string> args;
    for (auto arg : py::module_::import("sys").attr("argv")) args.push_back(file_system_bytes(arg));
    if (args.empty()) args.emplace_back("vorlix");
    std::vector<const char*> argv;
    for (const auto& arg : args) argv.push_back(arg.c_str());
    python_console out("stdout");
    python_console err("stderr");
    auto status = vorlix::run_vorlix(static_cast<int>(argv.size()), argv.data(), vorlix::open_serial_port, out.stream(),
                                     err.stream(), vorlix::comports, module_tube_folders);
    out.stream().flush();
    err.stream().flush();
    if (status) {
        PyErr_SetObject(PyExc_SystemExit, py::int_(*status).ptr());
        throw py::error_already_set();
    }
}

// (device, serial number or None) of each attached box, in the order the
// system lists its ports; the package makes them attached_box tuples.
py::list list_boxes() {
    py::list boxes;
    for (const auto& box : vorlix::attached_boxes(vorlix::comports())) {
        py::object serial_number = py::none();
        if (box.serial_number) serial_number = file_system_text(*box.serial_number);
        boxes.append(py::make_tuple(file_system_text(box.device), serial_number));
    }
    return boxes;
}

py::list load_setup(py::handle path) {
    py::list names;
    for (const auto& name : pin_names(read_python_setup(path).setup)) names.append(name);
    return names;
}

}  // namespace
}  // namespace vorlix_python

PYBIND11_MODULE(_vorlix, module) {
    using vorlix::vorlix_comm;
    using vorlix_python::python_link;
    module.doc() = py::str(
        "Link to the vorlix switching box and its command-line tool.\n\n"
        "PIN_NAME_MAPPING: the command line's source names (keys, upper case) and the box's names for them.\n"
        "VERSION: the version of the command-line tool, \"" +
        std::string(vorlix::VERSION) + "\".");

    vorlix_python::register_error_translation(module);

    py::dict mapping;
    for (const auto& [alias, source] : vorlix::PIN_NAME_MAPPING) mapping[py::str(alias)] = source;
    module.attr("PIN_NAME_MAPPING") = mapping;

    py::class_<python_link> link(module, "vorlix_comm",
                                 "The link to one switching box. Use it as a context manager (\"with "
                                 "vorlix_comm() as link:\") to have it disconnected and its port given back at the "
                                 "end of the block, also when the block raises or the box failed to identify itself.");
    link.def(py::init<>(), "A new link, not connected; debug is True.")
        .def(
            "connect",
            [](python_link& self, py::handle port) {
                self.port = vorlix_python::file_system_bytes(port);
                return self.link().connect(self.port);
            },
            py::arg("port"),
            "Opens the port (str, bytes or path), identifies the box and returns True. Raises OSError for the "
            "port (with errno where the system gave one), RuntimeError when the box does not identify itself.")
        .def(
            "disc", [](python_link& self) { self.link().disc(); },
            "Closes the port if connected; connected and lock become False.")
        .def(
            "set_lock", [](python_link& self) { return self.link().set_lock(); },
            "Takes the advisory lock of a connected link; True if this call took it.")
        .def(
            "release_lock", [](python_link& self) { self.link().release_lock(); }, "Gives the advisory lock back.")
        .def(
            "setx",
            [](python_link& self, const std::string& arg) {
                const auto sent = vorlix_python::record_change<bool>(self, "setx " + arg, std::nullopt,
                                                                     [&] { return self.link().setx(arg); });
                return vorlix_python::warn_unless_sent(sent, "setx");
            },
            py::arg("arg_string"),
            "Sends the crossbar command \"sx! \" + arg_string (\"reset\", \"oe\", \"od\", \"3 HV1\") and reads "
            "the reply to its end marker; True then. Raises RuntimeError naming the command when the box refuses it "
            "(a reply line starting with \"ERR\"), and before sending it when an end marker that no command asked "
            "for came first. On a link that is not connected it sends nothing, issues a RuntimeWarning and returns "
            "False.")
        .def(
            "setgs",
            [](python_link& self, const std::string& arg) {
                const auto sent = vorlix_python::record_change<bool>(self, "setgs " + arg, std::nullopt,
                                                                     [&] { return self.link().setgs(arg); });
                return vorlix_python::warn_unless_sent(sent, "setgs");
            },
            py::arg("arg_string"),
            "Sends the grid-short command \"sgs! \" + arg_string (\"on\", \"off\") and reads the reply to its "
            "end marker; True then. Raises RuntimeError as setx() does. On a link that is not connected it sends "
            "nothing, issues a RuntimeWarning and returns False.")
        .def(
            "__enter__", [](py::object self) { return self; }, "Returns the link itself.")
        .def(
            "__exit__",
            [](python_link& self, const py::object&, const py::object&, const py::object&) {
                self.release();
                return false;
            },
            py::arg("exc_type"), py::arg("exc_value"), py::arg("traceback"),
            "Disconnects and gives the port back, also after a connect whose identification failed; an exception "
            "of the block goes on.")
        .def_property(
            "debug", [](const python_link& self) { return self.state().debug; },
            [](python_link& self, bool debug) { self.link().debug = debug; },
            "Whether setx and setgs echo the reply lines on sys.stdout.");
    vorlix_python::def_optional_field<&vorlix_comm::connected>(
        link, "connected", "True after an identification that ended with its end marker.");
    vorlix_python::def_optional_field<&vorlix_comm::lock>(link, "lock", "The advisory lock.");
    vorlix_python::def_optional_field<&vorlix_comm::sn>(link, "sn", "The box's serial number, as text.");
    vorlix_python::def_optional_field<&vorlix_comm::fw_major>(link, "fw_major",
                                                              "The firmware's major version, as text.");
    vorlix_python::def_optional_field<&vorlix_comm::fw_minor>(link, "fw_minor",
                                                              "The firmware's minor version, as text.");
    link.def_property_readonly("bootloader_state", &vorlix_python::bootloader_state,
                               "Whether the box is in its boot loader; None when it did not say.");

    vorlix_python::register_tubes(module);
    vorlix_python::register_audit(module);

    module.attr("VERSION") = std::string(vorlix::VERSION);
    module.def("vorlix", &vorlix_python::run_tool,
               "Runs the command-line tool on sys.argv; an early end raises SystemExit with the exit status.");
    module.def("_list_boxes", &vorlix_python::list_boxes,
               "(device, serial number or None) of each attached box; see list_boxes().");
    module.def("load_setup", &vorlix_python::load_setup, py::arg("path"),
               "The twelve source names of a tube setup file (str, bytes or path), pin 1 first, as the command "
               "line takes them, in capitals (\"NULL\" for a pin the file leaves out). Raises SetupError (a "
               "ValueError) naming file, line and column for a file that is no valid setup, and at once for a name "
               "that is no regular file (a pipe, a terminal, a serial port); OSError with errno for one that cannot "
               "be read. Other threads run while the file is read.");
}
