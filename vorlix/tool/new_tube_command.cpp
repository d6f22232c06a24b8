#include "new_tube_command.hpp"

#include "vorlix/new_tube_file.hpp"
#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

int new_tube_command(const tube_options& options, const tube_catalogue& tubes, const std::string& prog,
                     std::ostream& out, std::ostream& err) {
    const auto& name = *options.new_tube;
    try {
        const auto file = new_tube_file(tubes.library(), tubes.folders().user, name, options.like, options.replace);
        out << utf8_from_path(file) << '\n'
            << (options.like ? "Check every pin of it" : "Fill in its pins and roles, and check each")
            << " against a data sheet of the tube before you use it; " << prog << " --check " << name
            << " then holds it to the wiring rules.\n";
        out.flush();
        return 0;
    } catch (const setup_error& error) {
        err << prog << ": error: " << one_line(error.what()) << std::endl;
        return 2;
    }
}

}  // namespace vorlix
