// The floor of a whole run: the trivial program's start-up and exit with
// the floor apply between, so that the bytes cross between two processes
// as the tool's do.
//
// Usage: vorlix_bench_floor PORT COMMAND END_MARKER [COMMAND END_MARKER]...

#include <exception>
#include <iostream>

#include "plain_port.hpp"

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::cerr << "usage: vorlix_bench_floor PORT COMMAND END_MARKER [COMMAND END_MARKER]...\n";
        return 2;
    }
    try {
        vorlix::bench::plain_port port(argv[1]);
        for (int i = 2; i < argc; i += 2) port.exchange(argv[i], argv[i + 1]);
    } catch (const std::exception& error) {
        std::cerr << "vorlix_bench_floor: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
