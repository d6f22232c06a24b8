#include "program.hpp"

#include <exception>

#include "error_hint.hpp"
#include "vorlix/errors.hpp"
#include "vorlix/tool.hpp"

namespace vorlix {

int run_program(int argc, const char* const argv[], const port_opener& open, std::ostream& out, std::ostream& err,
                const port_enumerator& enumerate) {
    try {
        return vorlix(argc, argv, open, out, err, enumerate);
    } catch (const std::exception& error) {
        out.flush();
        err << "vorlix: " << describe_error(error) << '\n';
        if (auto hint = error_hint(error)) err << "vorlix: hint: " << *hint << '\n';
        err.flush();
        return 1;
    }
}

}  // namespace vorlix
