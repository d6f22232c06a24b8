#include "python_setup.hpp"

#include <filesystem>
#include <optional>

#include "check_command.hpp"
#include "file_system_text.hpp"
#include "module_tube_folders.hpp"
#include "tube_folders.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/utf8_path.hpp"

namespace py = pybind11;

namespace vorlix_python {

namespace {

python_library_tube from_library(const vorlix::library_tube& tube) {
    python_library_tube result;
    result.setup = tube.setup;
    result.file = tube.file.string();
    result.user_file = tube.user_file;
    result.replaces_shipped = tube.replaces_shipped;
    return result;
}

}  // namespace

python_setup read_python_setup(py::handle path) {
    python_setup result;
    result.file = file_system_bytes(path);
    const std::filesystem::path file(result.file);
    // A file on a slow or hung file system must not stop every other
    // thread of the interpreter.
    py::gil_scoped_release unlocked;
    result.setup = vorlix::load_setup(file);
    return result;
}

python_setup setup_argument(py::handle setup_or_path) {
    if (py::isinstance<python_setup>(setup_or_path)) return setup_or_path.cast<const python_setup&>();
    return read_python_setup(setup_or_path);
}

void hold_to_library(const python_setup& setup) {
    const vorlix::tube_catalogue catalogue(module_tube_folders());
    std::optional<std::string> unread;
    {
        py::gil_scoped_release unlocked;
        unread = vorlix::library_unread(setup.setup, std::filesystem::path(setup.file), setup.file, catalogue);
    }
    if (!unread) return;
    py::module_::import("warnings")
        .attr("warn")(file_system_text(setup.file + ": " + *unread), py::handle(PyExc_RuntimeWarning), 2);
}

std::vector<python_library_tube> library_tubes(const std::string& pattern) {
    const auto folders = module_tube_folders();
    py::gil_scoped_release unlocked;
    const vorlix::tube_library library(folders.shipped, folders.user);
    std::vector<python_library_tube> tubes;
    for (const auto* tube : library.list(pattern)) tubes.push_back(from_library(*tube));
    return tubes;
}

python_library_tube library_tube_named(const std::string& name) {
    const vorlix::tube_catalogue catalogue(module_tube_folders());
    py::gil_scoped_release unlocked;
    return from_library(catalogue.find(name));
}

}  // namespace vorlix_python
