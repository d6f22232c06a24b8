#include "vorlix/tool.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>

#include "argument_scan.hpp"
#include "box_sequences.hpp"
#include "check_command.hpp"
#include "command_runner.hpp"
#include "history_command.hpp"
#include "history_options.hpp"
#include "interruption.hpp"
#include "new_tube_command.hpp"
#include "program_name.hpp"
#include "recorded_run.hpp"
#include "tube_options.hpp"
#include "tube_run.hpp"
#include "tube_table.hpp"
#include "vorlix/audit/link_audit.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/text.hpp"
#include "vorlix/tube_catalogue.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/udev_serial_name.hpp"
#include "vorlix/utf8_path.hpp"
#include "vorlix/version.hpp"
#include "vorlix/vocabulary.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

namespace {

constexpr int usage_error_status = 2;

struct tool_options {
    bool list = false;
    bool off = false;
    bool no_enable = false;
    std::string port;
    std::optional<std::string> serial_number;
    std::string fname;
    std::array<std::string, pin_count> pins;
    tube_options tube;
    history_options history;
};

std::string usage_line(const std::string& prog) {
    std::string line = "usage: " + prog + " [-h] [-v] (-p PORT | -s SN) fname";
    for (int pin = 1; pin <= pin_count; ++pin) line += " pin" + std::to_string(pin);
    return line + "\n       " + prog + " [-h] [-v] (-p PORT | -s SN) [--no-enable] SETUP_FILE\n       " + prog +
           " (-p PORT | -s SN) --off\n       " + prog + " -l\n" + tube_usage_lines(prog) + history_usage_lines(prog);
}

void declare_arguments(CLI::App& app, tool_options& options, const std::string& prog) {
    app.set_version_flag("-v,--version", prog + " " + std::string(VERSION));
    auto* port = app.add_option("-p,--port", options.port, "COM port for vorlix")->required();
    // Option callbacks run before the parser checks what is required, so
    // these two can lift the requirements they make unnecessary.
    app.add_flag_callback(
        "-l,--list",
        [&app, &options] {
            options.list = true;
            for (auto* option : app.get_options()) option->required(false);
        },
        "List the attached boxes, one line \"DEVICE SN:SERIAL\" each, and exit; takes no other argument");
    app.add_option_function<std::string>(
           "-s,--serial",
           [&options, port](const std::string& serial_number) {
               options.serial_number = serial_number;
               port->required(false);
           },
           "Use the attached box with this serial number (as --list shows it) instead of --port")
        ->type_name("SN")
        ->excludes(port);
    auto* fname = app.add_option("fname", options.fname, "Tube configuration file name")->required();
    app.add_flag_callback(
           "--off",
           [&options, fname] {
               options.off = true;
               fname->required(false);
           },
           "Make the socket dead and exit: outputs disabled (od), crossbar reset, every pin NC; needs only "
           "--port or --serial")
        ->excludes(app.add_flag("--no-enable", options.no_enable,
                                "Set the pins but leave out the final output enable (oe), so that the wiring "
                                "can be checked first"));
    // Pins are counted after parsing: none (the setup file names them) or all twelve.
    for (int pin = 1; pin <= pin_count; ++pin) {
        auto name = "pin" + std::to_string(pin);
        app.add_option(name, options.pins[pin - 1], "Assignment for " + name);
    }
    declare_tube_options(app, options.tube);
    declare_history_options(app, options.history);
    app.footer("With fname and no pins, fname is a tube setup file (TOML) that names the source of each pin.");
    app.failure_message([prog](const CLI::App*, const CLI::Error& error) -> std::string {
        return usage_line(prog) + prog + ": error: " + error.what() + "\n";
    });
}

// The name /dev/vorlix-<serial number> that udev's rule gives the box, where
// it differs from the serial number itself, and where there is none.
std::string udev_name_note(const std::string& serial_number) {
#ifdef _WIN32
    (void)serial_number;
    return "";
#else
    auto name = udev_serial_name(serial_number);
    if (!name) return " (no /dev/vorlix- name)";
    if (*name == serial_number) return "";
    return " (/dev/vorlix-" + *name + ")";
#endif
}

// Every attached box, one without a serial number too: --serial cannot pick
// it, so a note says how to use it.
std::vector<std::string> list_entries(const std::vector<port_info>& ports, std::ostream& err) {
    return box_list_entries(ports, [&err](const port_info& box) {
        if (box.serial_number) return port_list_entry(box) + udev_name_note(*box.serial_number);
        err << "note: the box at " << box.device << " reports no serial number; use it with --port " << box.device
            << '\n';
        return box.device + " (no serial number)";
    });
}

void list_boxes(const std::vector<port_info>& ports, std::ostream& out, std::ostream& err) {
    auto entries = list_entries(ports, err);
    for (const auto& entry : entries) out << entry << '\n';
    out.flush();
    if (entries.empty()) err << "no box found" << std::endl;
}

// The pins given on the command line: none or all twelve. Throws the
// parser's error for any other count, as a missing pin argument.
int given_pins(const CLI::App& app) {
    int given = 0;
    for (int pin = 1; pin <= pin_count; ++pin) given += app.get_option("pin" + std::to_string(pin))->count() > 0;
    if (given != 0 && given != pin_count) throw CLI::RequiredError("pin" + std::to_string(given + 1));
    return given;
}

void check_off_alone(const CLI::App& app) {
    if (app.get_option("fname")->count() > 0)
        throw CLI::ValidationError("--off", "takes no fname and no pins, only --port or --serial");
}

// The twelve pins typed on the command line; nothing, after the message,
// for a name that is no source.
std::optional<socket_sources> typed_wiring(const std::array<std::string, pin_count>& names, const std::string& prog,
                                           std::ostream& out, std::ostream& err) {
    socket_sources wiring{};
    for (int pin = 1; pin <= pin_count; ++pin) {
        const auto& name = names[static_cast<std::size_t>(pin - 1)];
        const auto source = parse_command_line_name(name);
        if (!source) {
            // Fixed by compatibility, typo and braces too: scripts match
            // both lines.
            out << "Unknow pin name assignment for pin" << pin << ": " << ascii_upper(name) << '\n'
                << " Pin name must be in {HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n";
            out.flush();
            if (auto hint = box_name_hint(name)) err << prog << ": hint: " << *hint << std::endl;
            return std::nullopt;
        }
        wiring[static_cast<std::size_t>(pin - 1)] = *source;
    }
    return wiring;
}

// The device of the one attached box with this serial number; nothing, after
// a message, when there is none or more than one.
std::optional<std::string> device_of_box(const std::vector<port_info>& ports, const std::string& serial_number,
                                         const std::string& prog, std::ostream& err) {
    auto boxes = boxes_with_serial(ports, serial_number);
    if (boxes.size() == 1) return boxes.front().device;
    err << prog << ": error: ";
    if (boxes.empty()) {
        err << "no attached box has the serial number " << serial_number << '\n';
    } else {
        err << boxes.size() << " attached boxes have the serial number " << serial_number << ":";
        for (std::size_t i = 0; i < boxes.size(); ++i) err << (i == 0 ? " " : ", ") << boxes[i].device;
        err << "; choose one with --port\n";
    }
    err.flush();
    return std::nullopt;
}

}  // namespace

std::optional<int> run_vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out,
                              std::ostream& err, const port_enumerator& enumerate, run_record& record,
                              const std::function<tube_folders()>& locate_tubes) {
    const std::string prog = program_name(argc, argv);
    CLI::App app{"ombrata vorlix switching box application.", prog};
    tool_options options;
    declare_arguments(app, options, prog);
    int pins_given = 0;
    try {
        auto scanned = scan_arguments(argc, argv);
        switch (scanned.next) {
            case scanned_arguments::action::help:
                throw CLI::CallForHelp();
            case scanned_arguments::action::version:
                throw CLI::CallForVersion(prog + " " + std::string(VERSION), 0);
            case scanned_arguments::action::usage_error:
                throw CLI::ArgumentMismatch(scanned.error);
            case scanned_arguments::action::parse:
                break;
        }
        relax_for_tube_listing(app, scanned.args);
        std::reverse(scanned.args.begin(), scanned.args.end());  // the parser takes them last first
        app.parse(scanned.args);
        check_history_options(app, options.history);
        if (options.off) check_off_alone(app);
        if (!options.list && !options.off && !options.tube.library_only() && !options.history.reading_log())
            pins_given = given_pins(app);
        check_tube_options(app, options.tube,
                           {options.off, options.no_enable, pins_given == 0 && app.get_option("fname")->count() > 0,
                            pins_given == pin_count});
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err) == 0 ? 0 : usage_error_status;
    }

    if (options.list) {
        list_boxes(enumerate(), out, err);
        return std::nullopt;
    }

    const tube_catalogue tubes(locate_tubes, [&](const std::string& warning) {
        err << prog << ": warning: " << one_line(warning) << std::endl;
    });
    if (options.history.reading_log())
        return run_history_command(options.history, options.serial_number, options.port, open, tubes, out, err, prog);
    if (options.tube.checking()) return check_command(options.tube.check, tubes, out);
    if (options.tube.list) return list_tubes(tubes, options.tube.list_pattern, prog, out, err);
    if (options.tube.new_tube) return new_tube_command(options.tube, tubes, prog, out, err);

    std::optional<tube_setup> setup;
    socket_sources wiring{};
    if (!options.off && pins_given == 0) {
        setup = prepare_run_setup(options.fname, options.tube, tubes, prog, out, err);
        if (!setup) return usage_error_status;
        wiring = setup->pins;
    } else if (!options.off) {
        const auto typed = typed_wiring(options.pins, prog, out, err);
        if (!typed) return usage_error_status;
        wiring = *typed;
    }

    std::string port = options.port;
    if (options.serial_number) {
        auto device = device_of_box(enumerate(), *options.serial_number, prog, err);
        if (!device) return usage_error_status;
        port = *device;
    }

    record.box_contacted = true;
    record.off = options.off;
    // Fixed by compatibility, both blanks too.
    out << "Connecting to vorlix at  " << port << '\n';
    vorlix_comm link(open, out);
    // The apply's own failures are seen to by the apply service, through this.
    bool failure_seen_to = false;
    const auto make_dead = [&](const std::exception_ptr& failure) {
        // Every stop is seen to below.
        if (requested_stop()) return;
        failure_seen_to = true;
        make_dead_after_failure(link, record, out, failure);
    };
    std::optional<audit::link_audit> audit;
    try {
        stop_if_interrupted();
        link.connect(port);
        record.connected = true;
        audit.emplace(link, audit::front_end{prog, std::string(VERSION)}, port, setup ? setup->tube : std::nullopt,
                      [&err, &prog](const std::string& warning) {
                          err << prog << ": warning: " << one_line(warning) << std::endl;
                      });
        audit->begin(options.off ? "off" : options.tube.warm_up_seconds ? "warm-up heaters" : "apply");
        command_runner commands(link, record, out);
        std::optional<int> status;
        if (options.off)
            make_safe(commands, out);
        else
            status = run_wiring(commands, wiring, setup ? &*setup : nullptr, options.tube, !options.no_enable, prog,
                                out, err, make_dead, audit ? &*audit : nullptr);
        // A stop that came with the last reply still turns the outputs off.
        stop_if_interrupted();
        audit->end(status ? "failed: outputs left off: the heater supply was not confirmed" : "ok");
        if (status) return status;
    } catch (...) {
        // What the safe-off sends belongs to the change that failed, or is one of its own.
        if (audit) audit->begin("off");
        if (requested_stop() && record.connected) {
            // Once the heaters have been on alone, the wiring is half made.
            if (options.tube.warm_up_seconds)
                make_dead_after_stop(link, record, out);
            else
                disable_outputs_after_stop(link, record, out);
        } else if (record.connected && !failure_seen_to) {
            make_dead_after_failure(link, record, out, std::current_exception());
        }
        if (audit)
            audit->end(audit::failure_outcome(std::current_exception(),
                                              requested_stop() ? signal_name(requested_stop()) : std::string()));
        throw;
    }
    return std::nullopt;
}

std::optional<int> run_vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out,
                              std::ostream& err, const port_enumerator& enumerate) {
    run_record record;
    return run_vorlix(argc, argv, open, out, err, enumerate, record);
}

std::optional<int> run_vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out,
                              std::ostream& err, const port_enumerator& enumerate,
                              const std::function<tube_folders()>& locate_tubes) {
    run_record record;
    return run_vorlix(argc, argv, open, out, err, enumerate, record, locate_tubes);
}

int vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out, std::ostream& err,
           const port_enumerator& enumerate) {
    return run_vorlix(argc, argv, open, out, err, enumerate).value_or(0);
}

}  // namespace vorlix
