#include "command_runner.hpp"

#include "interruption.hpp"

namespace vorlix {

template <class Send>
void command_runner::run(const std::string& command, std::string_view console_line, Send send) {
    record_.command = command;
    record_.command_sent = false;
    stop_if_interrupted();
    if (!console_line.empty()) out_ << console_line << '\n';
    record_.command_sent = true;
    send();
    record_.command.reset();
}

void command_runner::setx(const std::string& argument, std::string_view console_line) {
    run("sx! " + argument, console_line, [&] {
        if (argument == "oe") record_.outputs_may_be_on = true;
        link_.setx(argument);
        if (argument == "od") record_.outputs_may_be_on = false;
    });
}

void command_runner::setgs(const std::string& argument, std::string_view console_line) {
    run("sgs! " + argument, console_line, [&] { link_.setgs(argument); });
}

void command_runner::await_quiet() {
    record_.command.reset();
    link_.await_quiet();
}

}  // namespace vorlix
