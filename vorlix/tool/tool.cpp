#include "vorlix/tool.hpp"

#include <CLI/CLI.hpp>

#include <array>
#include <filesystem>

#include "vorlix/box_ports.hpp"
#include "vorlix/pin_names.hpp"
#include "vorlix/text.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

namespace {

constexpr int pin_count = 12;
constexpr int usage_error_status = 2;

struct tool_options {
    bool list = false;
    std::string port;
    std::optional<std::string> serial_number;
    std::string fname;
    std::array<std::string, pin_count> pins;
};

std::string program_name(int argc, const char* const argv[]) {
    if (argc < 1 || argv[0] == nullptr || *argv[0] == '\0') return "vorlix";
    return std::filesystem::path(argv[0]).filename().string();
}

std::string usage_line(const std::string& prog) {
    std::string line = "usage: " + prog + " [-h] [-v] (-p PORT | -s SN) fname";
    for (int pin = 1; pin <= pin_count; ++pin) line += " pin" + std::to_string(pin);
    return line + "\n       " + prog + " -l\n";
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
        "List the attached boxes, one line \"DEVICE SN:SERIAL\" each, and exit; no other argument is needed");
    app.add_option_function<std::string>(
           "-s,--serial",
           [&options, port](const std::string& serial_number) {
               options.serial_number = serial_number;
               port->required(false);
           },
           "Use the attached box with this serial number (as --list shows it) instead of --port")
        ->type_name("SN")
        ->excludes(port);
    app.add_option("fname", options.fname, "Tube configuration file name")->required();
    for (int pin = 1; pin <= pin_count; ++pin) {
        auto name = "pin" + std::to_string(pin);
        app.add_option(name, options.pins[pin - 1], "Assignment for " + name)->required();
    }
    app.failure_message([prog](const CLI::App*, const CLI::Error& error) -> std::string {
        return usage_line(prog) + prog + ": error: " + error.what() + "\n";
    });
}

void list_boxes(const std::vector<port_info>& ports, std::ostream& out) {
    for (const auto& entry : box_list_entries(ports)) out << entry << '\n';
    out.flush();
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
                              std::ostream& err, const port_enumerator& enumerate) {
    const std::string prog = program_name(argc, argv);
    CLI::App app{"ombrata vorlix switching box application.", prog};
    tool_options options;
    declare_arguments(app, options, prog);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error, out, err) == 0 ? 0 : usage_error_status;
    }

    if (options.list) {
        list_boxes(enumerate(), out);
        return std::nullopt;
    }

    std::array<std::string, pin_count> sources;
    for (int pin = 1; pin <= pin_count; ++pin) {
        auto name = ascii_upper(options.pins[pin - 1]);
        auto found = PIN_NAME_MAPPING.find(name);
        if (found == PIN_NAME_MAPPING.end()) {
            out << "Unknow pin name assignment for pin" << pin << ": " << name << '\n'
                << " Pin name must be in {HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n";
            out.flush();
            return usage_error_status;
        }
        sources[pin - 1] = found->second;
    }

    std::string port = options.port;
    if (options.serial_number) {
        auto device = device_of_box(enumerate(), *options.serial_number, prog, err);
        if (!device) return usage_error_status;
        port = *device;
    }

    out << "Connecting to vorlix at  " << port << '\n';
    vorlix_comm link(open, out);
    link.connect(port);
    out << "Reset crossbar\n";
    link.setx("reset");
    out << "Short the leakage resistor on NEGV\n";
    link.setgs("on");
    for (int pin = 1; pin <= pin_count; ++pin) link.setx(std::to_string(pin) + " " + sources[pin - 1]);
    link.setx("oe");
    return std::nullopt;
}

int vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out, std::ostream& err,
           const port_enumerator& enumerate) {
    return run_vorlix(argc, argv, open, out, err, enumerate).value_or(0);
}

}  // namespace vorlix
