#include "history_options.hpp"

#include "option_checks.hpp"

namespace vorlix {

std::string history_usage_lines(const std::string& prog) {
    const std::string indent = "       " + prog;
    return indent + " --history[=N] [--json] [-s SN]\n" + indent + " --status (-p PORT | -s SN)\n" + indent +
           " --verify-history\n";
}

void declare_history_options(CLI::App& app, history_options& options) {
    app.add_option_function<std::string>(
           "--history",
           [&app, &options](const std::string& count) {
               options.history = default_history_length;
               if (!count.empty()) {
                   std::size_t used = 0;
                   int value = 0;
                   try {
                       value = std::stoi(count, &used);
                   } catch (const std::exception&) {
                       used = 0;
                   }
                   if (used != count.size() || value < 1)
                       throw CLI::ValidationError("--history", "N must be a whole number of at least 1: " + count);
                   options.history = value;
               }
               lift_requirements(app);
           },
           "Print the last N changes of the audit log (20 without N), one a line: local time, program, user, box, "
           "tube, action, outcome, outputs; with -s only that box's")
        ->type_name("[N]")
        ->expected(0, 1);
    app.add_flag_callback(
        "--json",
        [&app, &options] {
            options.json = true;
            lift_requirements(app);
        },
        "With --history: print the log's lines as they are stored");
    app.add_flag_callback(
        "--status",
        [&app, &options] {
            options.status = true;
            lift_requirements(app);
        },
        "Print the last state the audit log knows of the box given by -p (asked only for its serial number) or "
        "-s; exit 1 when the log knows nothing of it");
    app.add_flag_callback(
        "--verify-history",
        [&app, &options] {
            options.verify = true;
            lift_requirements(app);
        },
        "Check the audit log's chain of lines, name the first line changed, removed or reordered, and exit 1 if "
        "there is one");
}

void check_history_options(const CLI::App& app, const history_options& options) {
    if (options.json && !options.history) throw CLI::ValidationError("--json", "needs --history");
    if (!options.reading_log()) return;
    const int modes = (options.history ? 1 : 0) + (options.status ? 1 : 0) + (options.verify ? 1 : 0);
    const char* mode = options.history ? "--history" : options.status ? "--status" : "--verify-history";
    if (modes > 1) throw CLI::ValidationError(mode, "goes with no other of --history, --status and --verify-history");
    for (const char* other : {"fname", "--off", "--no-enable", "--list", "--tube", "--warm-up", "--yes",
                              "--ignore-roles", "--check", "--tubes", "--new-tube", "--like", "--replace"})
        if (given(app, other))
            throw CLI::ValidationError(
                mode, std::string("takes no ") + (other == std::string("fname") ? "setup file or pins" : other));
    if (options.status && given(app, "--port") == given(app, "--serial"))
        throw CLI::ValidationError("--status", "needs one of -p PORT and -s SN");
    if (!options.status && given(app, "--port")) throw CLI::ValidationError(mode, "takes no --port");
    if (options.verify && given(app, "--serial")) throw CLI::ValidationError(mode, "takes no --serial");
}

}  // namespace vorlix
