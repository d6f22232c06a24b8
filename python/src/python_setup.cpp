#include "python_setup.hpp"

#include <filesystem>
#include <optional>

#include "check_command.hpp"
#include "file_system_text.hpp"
#include "module_tube_folders.hpp"
#include "vorlix/new_tube_file.hpp"
#include "vorlix/tube_catalogue.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/utf8_path.hpp"

namespace py = pybind11;

namespace vorlix_python {

namespace {

python_library_tube from_library(const vorlix::library_tube& tube) {
    python_library_tube result;
    result.setup = tube.setup;
    result.file = vorlix::utf8_from_path(tube.file);
    result.user_file = tube.user_file;
    result.replaces_shipped = tube.replaces_shipped;
    return result;
}

// One Python warning a line; called with the interpreter held.
void warn_each(const std::vector<std::string>& warnings) {
    for (const auto& warning : warnings)
        if (PyErr_WarnEx(PyExc_UserWarning, warning.c_str(), 1) != 0) throw py::error_already_set();
}

}  // namespace

std::vector<std::string> pin_names(const vorlix::tube_setup& setup) {
    std::vector<std::string> names;
    for (const auto source : setup.pins) names.emplace_back(vorlix::command_line_name(source));
    return names;
}

python_setup read_python_setup(py::handle path) {
    python_setup result;
    result.file = file_system_bytes(path);
    const auto file = vorlix::path_from_utf8(result.file);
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
        unread = vorlix::library_unread(setup.setup, vorlix::path_from_utf8(setup.file), setup.file, catalogue);
    }
    if (!unread) return;
    py::module_::import("warnings")
        .attr("warn")(file_system_text(setup.file + ": " + *unread), py::handle(PyExc_RuntimeWarning), 2);
}

std::vector<python_library_tube> library_tubes(const std::string& pattern) {
    const auto folders = module_tube_folders();
    std::vector<python_library_tube> tubes;
    std::vector<std::string> warnings;
    {
        py::gil_scoped_release unlocked;
        const vorlix::tube_library library(folders.shipped, folders.user);
        warnings = vorlix::skipped_file_warnings(library);
        for (const auto* tube : library.list(pattern)) tubes.push_back(from_library(*tube));
    }
    warn_each(warnings);
    return tubes;
}

python_library_tube library_tube_named(const std::string& name) {
    std::vector<std::string> warnings;
    const vorlix::tube_catalogue catalogue(module_tube_folders(),
                                           [&](const std::string& warning) { warnings.push_back(warning); });
    std::optional<vorlix::library_tube> tube;
    std::optional<vorlix::setup_error> failure;
    {
        py::gil_scoped_release unlocked;
        try {
            tube = catalogue.find(name);
        } catch (const vorlix::setup_error& error) {
            failure = error;
        }
    }
    warn_each(warnings);
    if (failure) throw *failure;
    // A type is wired by its roles; a file without them is read with
    // read_setup, on purpose.
    if (!tube->setup.roles)
        throw vorlix::setup_error("tube \"" + name + "\" refused: " + vorlix::utf8_from_path(tube->file) +
                                  " has no [roles]");
    return from_library(*tube);
}

py::str new_library_tube(const std::string& name, const std::optional<std::string>& like, bool replace) {
    const auto folders = module_tube_folders();
    std::vector<std::string> warnings;
    std::filesystem::path file;
    std::optional<vorlix::setup_error> failure;
    {
        py::gil_scoped_release unlocked;
        try {
            const vorlix::tube_library library(folders.shipped, folders.user);
            warnings = vorlix::skipped_file_warnings(library);
            file = vorlix::new_tube_file(library, folders.user, name, like, replace);
        } catch (const vorlix::setup_error& error) {
            failure = error;
        }
    }
    warn_each(warnings);
    if (failure) throw *failure;
    return file_system_text(vorlix::utf8_from_path(file));
}

}  // namespace vorlix_python
