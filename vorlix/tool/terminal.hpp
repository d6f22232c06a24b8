#pragma once

// The little the tool asks of its terminal.

#include <functional>
#include <optional>
#include <string>

namespace vorlix {

enum class standard_stream { in, out, err };

bool is_terminal(standard_stream stream);

// Whether standard output is a pipe or socket whose reader has gone (a
// pager quit, "| head" done); false where that cannot be told without a
// write: a file, a terminal, Windows.
bool standard_output_closed();

// A line typed on standard input, without its line feed; nothing at the end
// of the input. stop is called while it waits and may throw to give up.
std::optional<std::string> read_input_line(const std::function<void()>& stop);

}  // namespace vorlix
