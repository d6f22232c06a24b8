// The extension module vorlix._vorlix; the package vorlix re-exports it.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "error_translation.hpp"
#include "file_system_text.hpp"
#include "python_console.hpp"
#include "python_link.hpp"
#include "vorlix/tool.hpp"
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
void def_optional_field(py::class_<python_link>& type, const char* name) {
    type.def_property_readonly(name, [name](const python_link& self) { return assigned(self.state().*member, name); });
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
    auto status = vorlix::run_vorlix(static_cast<int>(argv.size()), argv.data(), vorlix::open_serial_port,
                                     out.stream(), err.stream(), vorlix::comports);
    out.stream().flush();
    err.stream().flush();
    if (status) {
        PyErr_SetObject(PyExc_SystemExit, py::int_(*status).ptr());
        throw py::error_already_set();
    }
}

}  // namespace
}  // namespace vorlix_python

PYBIND11_MODULE(_vorlix, module) {
    using vorlix_python::python_link;
    using vorlix::vorlix_comm;
    module.doc() = "Link to the vorlix switching box and its command-line tool.";

    vorlix_python::register_error_translation(module);

    py::dict mapping;
    for (const auto& [alias, source] : vorlix::PIN_NAME_MAPPING) mapping[py::str(alias)] = source;
    module.attr("PIN_NAME_MAPPING") = mapping;

    py::class_<python_link> link(module, "vorlix_comm");
    link.def(py::init<>())
        .def(
            "connect",
            [](python_link& self, py::handle port) { return self.link().connect(vorlix_python::file_system_bytes(port)); },
            py::arg("port"))
        .def("disc", [](python_link& self) { self.link().disc(); })
        .def("set_lock", [](python_link& self) { return self.link().set_lock(); })
        .def("release_lock", [](python_link& self) { self.link().release_lock(); })
        .def(
            "setx", [](python_link& self, const std::string& arg) { return self.link().setx(arg); },
            py::arg("arg_string"))
        .def(
            "setgs", [](python_link& self, const std::string& arg) { return self.link().setgs(arg); },
            py::arg("arg_string"))
        .def_property(
            "debug", [](const python_link& self) { return self.state().debug; },
            [](python_link& self, bool debug) { self.link().debug = debug; });
    vorlix_python::def_optional_field<&vorlix_comm::connected>(link, "connected");
    vorlix_python::def_optional_field<&vorlix_comm::lock>(link, "lock");
    vorlix_python::def_optional_field<&vorlix_comm::sn>(link, "sn");
    vorlix_python::def_optional_field<&vorlix_comm::fw_major>(link, "fw_major");
    vorlix_python::def_optional_field<&vorlix_comm::fw_minor>(link, "fw_minor");
    link.def_property_readonly("bootloader_state", &vorlix_python::bootloader_state);

    module.attr("VERSION") = std::string(vorlix::VERSION);
    module.def("vorlix", &vorlix_python::run_tool, "Runs the command-line tool on sys.argv.");
}
