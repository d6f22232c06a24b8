#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "run_record.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

// The run's commands on a connected link: each one goes out, after its
// console line where it has one, only when no stop was asked for (else
// interrupted is thrown), and the record keeps which command the run is at
// and whether the outputs may be on.
// Errors of the link pass unchanged.
class command_runner {
public:
    command_runner(vorlix_comm& link, run_record& record, std::ostream& out)
        : link_(link), record_(record), out_(out) {}

    void setx(const std::string& argument, std::string_view console_line = {});
    void setgs(const std::string& argument, std::string_view console_line = {});
    // After the last command of a stage or of the run.
    void await_quiet();

private:
    template <class Send>
    void run(const std::string& command, std::string_view console_line, Send send);

    vorlix_comm& link_;
    run_record& record_;
    std::ostream& out_;
};

}  // namespace vorlix
