#include <exception>
#include <iostream>

#include "vorlix/tool.hpp"

int main(int argc, char* argv[]) {
    try {
        return vorlix::vorlix(argc, argv);
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "vorlix: " << vorlix::describe_error(error) << std::endl;
        return 1;
    }
}
