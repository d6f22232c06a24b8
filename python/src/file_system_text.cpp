#include "file_system_text.hpp"

namespace py = pybind11;

namespace vorlix_python {

std::string file_system_bytes(py::handle value) {
    PyObject* converted = nullptr;
    if (!PyUnicode_FSConverter(value.ptr(), &converted)) throw py::error_already_set();
    auto bytes = py::reinterpret_steal<py::bytes>(converted);
    return std::string(bytes);
}

py::str file_system_text(std::string_view bytes) {
    auto text = py::reinterpret_steal<py::str>(
        PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
    if (!text) throw py::error_already_set();
    return text;
}

}  // namespace vorlix_python
