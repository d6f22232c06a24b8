// vorlixd: one box as a SCPI switch instrument on the network.

#include <CLI/CLI.hpp>
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <asio/steady_timer.hpp>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "access.hpp"
#include "box_changes.hpp"
#include "instrument.hpp"
#include "listen_address.hpp"
#include "runtime_record.hpp"
#include "server.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/version.hpp"

namespace {

struct daemon_options {
    std::string port;
    std::string serial;
    std::vector<std::string> listen{"127.0.0.1:5025"};
    std::string token_file;
    bool insecure_no_token = false;
    std::size_t max_connections = 64;
    std::string audit_file;
};

vorlixd::port_locator locator_of(const daemon_options& options) {
    if (!options.port.empty()) return [port = options.port] { return std::optional<std::string>(port); };
    return [serial = options.serial]() -> std::optional<std::string> {
        const auto boxes = vorlix::boxes_with_serial(vorlix::comports(), serial);
        if (boxes.size() != 1) return std::nullopt;
        return boxes.front().device;
    };
}

vorlix::tube_setup library_type(std::string_view name) {
    // Read afresh each time, so that a file added meanwhile counts.
    const auto folders = vorlix::running_tube_folders();
    const vorlix::tube_library library(folders.shipped, folders.user);
    return library.at(name).setup;
}

// Every second while the box is away: it is made dead as soon as it is back.
void watch_box(asio::steady_timer& timer, vorlixd::box_changes& box, vorlixd::instrument& device, bool& missing) {
    timer.expires_after(std::chrono::seconds(1));
    timer.async_wait([&timer, &box, &device, &missing](const asio::error_code& error) {
        if (error) return;
        if (!box.connected()) {
            try {
                device.make_socket_dead("safe-off: the box is back");
                missing = false;
            } catch (const std::exception& failure) {
                if (!missing) std::cerr << "box missing: " << failure.what() << std::endl;
                missing = true;
            }
        }
        watch_box(timer, box, device, missing);
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves one ombrata vorlix switching box as a SCPI switch instrument over TCP.", "vorlixd"};
    daemon_options options;
    auto* port = app.add_option("-p,--port", options.port, "Serial port of the box")->type_name("PORT");
    app.add_option("-s,--serial", options.serial, "Serial number of the one attached box to serve")
        ->type_name("SERIAL")
        ->excludes(port);
    app.add_option("--listen", options.listen, "Address and port to listen on (repeatable)")
        ->type_name("ADDR:PORT")
        ->capture_default_str();
    auto* token = app.add_option("--token-file", options.token_file, "File holding the token clients send first")
                      ->type_name("FILE");
    app.add_flag("--insecure-no-token", options.insecure_no_token, "Ask no token (loopback listeners only)")
        ->excludes(token);
    app.add_option("--max-connections", options.max_connections, "Most connections open at once")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--audit", options.audit_file, "Audit log to write (default: the one every front end writes)")
        ->type_name("FILE");
    app.set_version_flag("--version", "vorlixd " + std::string(vorlix::VERSION));
    try {
        app.parse(argc, argv);
        if (options.port.empty() && options.serial.empty()) throw CLI::RequiredError("one of --port and --serial");
        if (options.token_file.empty() && !options.insecure_no_token && !std::getenv("CREDENTIALS_DIRECTORY"))
            throw CLI::RequiredError("--token-file (or --insecure-no-token on loopback)");
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }

    std::vector<asio::ip::tcp::endpoint> endpoints;
    vorlixd::instrument_settings settings;
    settings.version = std::string(vorlix::VERSION);
    try {
        for (const auto& text : options.listen) endpoints.push_back(vorlixd::parse_listen_address(text));
        if (options.insecure_no_token) {
            for (const auto& endpoint : endpoints)
                if (!endpoint.address().is_loopback())
                    throw std::invalid_argument("--insecure-no-token is refused for " +
                                                vorlixd::endpoint_text(endpoint) + ", which is not loopback");
        } else if (!options.token_file.empty()) {
            settings.token = vorlixd::read_token_file(options.token_file);
        } else {
            settings.token = *vorlixd::read_credential_token(std::getenv("CREDENTIALS_DIRECTORY"));
        }
    } catch (const std::exception& error) {
        std::cerr << "vorlixd: error: " << error.what() << std::endl;
        return 2;
    }

    try {
        asio::io_context io;
        auto box = vorlixd::make_link_box_changes(
            locator_of(options), std::cerr,
            options.audit_file.empty() ? vorlix::audit::log_path() : std::filesystem::path(options.audit_file));
        vorlixd::runtime_record record(std::cerr);
        box->connected_on = [&record](const std::string& connected) { record.box_port(connected); };
        vorlixd::instrument device(*box, library_type, settings, std::cerr);
        device.warm_up_done = [&io, &device] { asio::post(io, [&device] { device.finish_warm_up(); }); };
        bool missing = false;
        try {
            device.make_socket_dead("safe-off: start");
            std::cerr << "the socket is dead" << std::endl;
        } catch (const std::exception& error) {
            std::cerr << "box missing: " << error.what() << std::endl;
            missing = true;
        }
        vorlixd::server listeners(io, device, endpoints, {options.max_connections}, std::cerr);
        record.listening(listeners.endpoints());
        for (const auto& endpoint : listeners.endpoints())
            std::cerr << "listening on " << vorlixd::endpoint_text(endpoint) << std::endl;

        asio::steady_timer watch(io);
        watch_box(watch, *box, device, missing);
        asio::signal_set signals(io, SIGINT, SIGTERM);
        signals.async_wait([&](const asio::error_code& error, int) {
            if (error) return;
            std::cerr << "stopping" << std::endl;
            listeners.stop();
            watch.cancel();
            try {
                device.make_socket_dead("safe-off: stop");
                std::cerr << "the socket is dead" << std::endl;
            } catch (const std::exception& failure) {
                std::cerr << "box failure: " << failure.what() << std::endl;
            }
            io.stop();
        });
        io.run();
    } catch (const std::exception& error) {
        std::cerr << "vorlixd: error: " << error.what() << std::endl;
        return 1;
    }
    return 0;
}
