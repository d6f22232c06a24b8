#include "app/setup_matrix.hpp"

namespace vorlix_gui {

pin_sources matrix_of(const vorlix::socket_sources& sources) {
    pin_sources matrix{};
    for (std::size_t pin = 0; pin < matrix.size(); ++pin) matrix[pin] = vorlix::window_row(sources[pin]);
    return matrix;
}

vorlix::socket_sources sources_of_matrix(const pin_sources& matrix) {
    vorlix::socket_sources sources{};
    for (std::size_t pin = 0; pin < sources.size(); ++pin) sources[pin] = vorlix::window_row_source(matrix[pin]);
    return sources;
}

}  // namespace vorlix_gui
