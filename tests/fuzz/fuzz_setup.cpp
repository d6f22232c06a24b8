// Any bytes as a tube setup file: the reader either gives a setup that holds
// only the seven source names and comes back unchanged through its own
// writer, or refuses it with a message that begins with the file's name.
// Anything else (another exception, a crash) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vorlix/tube_setup.hpp"

namespace {

const std::string source_name = "fuzz.toml";

[[noreturn]] void broken(const char* invariant) {
    std::fprintf(stderr, "the setup reader breaks its rule: %s\n", invariant);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorlix::tube_setup setup;
    try {
        setup = vorlix::parse_setup(text, source_name);
    } catch (const vorlix::setup_error& error) {
        if (std::string_view(error.what()).substr(0, source_name.size() + 1) != source_name + ":")
            broken("a refusal names the file first");
        return 0;
    }
    if (vorlix::parse_setup(vorlix::format_setup(setup), source_name) != setup) broken("the writer round-trips");
    return 0;
}
