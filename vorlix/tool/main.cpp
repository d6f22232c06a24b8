#include <iostream>

#include "program.hpp"

int main(int argc, char* argv[]) {
    return vorlix::run_program(argc, argv, vorlix::open_serial_port, std::cout, std::cerr, vorlix::comports);
}
