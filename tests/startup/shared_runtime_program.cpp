// A program with the shared C++ run-time: the check on what the tool loads
// must name it.

#include <iostream>

int main() {
    std::cout << "shared\n";
    return 0;
}
