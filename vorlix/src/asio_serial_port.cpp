// The serial port on standalone Asio. Every operation looks blocking to the
// caller but runs as an asynchronous operation on a private io_context that
// is run for the time the operation may take; what has not completed by then
// is cancelled, and the context is run again so its handler finishes.
// Bytes read past a line feed stay in buffer_ for the next read. How a port
// is opened, written at once and queried is each platform's own
// (port_platform.hpp).

#include <asio.hpp>

#include <optional>

#include "port_platform.hpp"
#include "vorlix/daemon_record.hpp"
#include "vorlix/output_drain.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix {
namespace {

using clock = std::chrono::steady_clock;

class asio_serial_port final : public serial_port {
public:
    asio_serial_port(const std::string& name, const port_settings& settings) : port_(io_), settings_(settings) {
        // The system would take the name only up to the null byte.
        if (name.find('\0') != std::string::npos) throw serial_error("embedded null byte in port name");
        open(name);
    }

    ~asio_serial_port() override {
        release_exclusive_use();
        std::error_code ignored;
        port_.close(ignored);
    }

    void write(std::string_view bytes) override {
        ensure_open();
        bytes = port_platform::write_at_once(port_, bytes);
        if (bytes.empty()) return;
        std::error_code result;
        asio::async_write(port_, asio::buffer(bytes.data(), bytes.size()),
                          [&](const std::error_code& ec, std::size_t) { result = ec; });
        run_for(settings_.write_timeout);
        if (result == asio::error::operation_aborted) throw serial_error("Write timeout");
        if (result) throw port_platform::port_failure(result);
    }

    void flush() override {
        ensure_open();
        try {
            drain_output(*system_output_queue(port_.native_handle()), settings_.write_timeout);
        } catch (const serial_error& error) {
            if (!error.code()) throw;  // the write time-out
            throw port_platform::port_failure(error.code());
        }
    }

    std::string read_until(std::size_t max_size) override {
        ensure_open();
        if (auto line = take_buffered_line(max_size)) return *line;
        std::error_code result;
        std::size_t line_length = 0;
        asio::async_read_until(port_, asio::dynamic_buffer(buffer_, max_size), '\n',
                               [&](const std::error_code& ec, std::size_t n) {
                                   result = ec;
                                   line_length = n;
                               });
        run_for(settings_.read_timeout);
        if (!result) return take(line_length);
        // A full buffer without a line feed, or the time-out: the caller gets
        // what has arrived, as one line.
        if (result == asio::error::not_found || result == asio::error::operation_aborted) return take(buffer_.size());
        throw read_failure(result);
    }

    std::string take_pending_input() override {
        ensure_open();
        std::string pending = take(buffer_.size());
        // One look at the queue: what arrives after it is left for the reads.
        const std::size_t queued = queued_input();
        if (queued == 0) return pending;
        std::string arrived(queued, '\0');
        std::error_code result;
        std::size_t count = 0;
        asio::async_read(port_, asio::buffer(arrived), [&](const std::error_code& ec, std::size_t n) {
            result = ec;
            count = n;
        });
        run_for(settings_.read_timeout);
        if (result && result != asio::error::operation_aborted) throw read_failure(result);
        arrived.resize(count);
        return pending + arrived;
    }

    void set_read_timeout(std::chrono::milliseconds timeout) override { settings_.read_timeout = timeout; }

    void close() override {
        if (!port_.is_open()) return;
        release_exclusive_use();
        std::error_code ec;
        port_.close(ec);
        if (ec) throw port_platform::port_failure(ec);
    }

private:
    void open(const std::string& name) { port_platform::open(port_, name, settings_); }
    // Bytes in the system's input queue, not yet read.
    std::size_t queued_input() { return port_platform::queued_input(port_); }

    static serial_error read_failure(const std::error_code& result) {
        if (result == asio::error::eof) return serial_error("device disconnected (end of file)");
        return port_platform::port_failure(result);
    }

    void ensure_open() const {
        if (!port_.is_open()) throw serial_error("Attempting to use a port that is not open");
    }

    void run_for(std::chrono::milliseconds limit) {
        io_.restart();
        io_.run_for(limit);
        if (!io_.stopped()) {
            port_.cancel();
            io_.restart();
            io_.run();
        }
    }

    std::optional<std::string> take_buffered_line(std::size_t max_size) {
        auto lf = buffer_.find('\n');
        if (lf != std::string::npos && lf < max_size) return take(lf + 1);
        if (buffer_.size() >= max_size) return take(max_size);
        return std::nullopt;
    }

    std::string take(std::size_t count) {
        std::string line = buffer_.substr(0, count);
        buffer_.erase(0, count);
        return line;
    }

    void release_exclusive_use() { port_platform::release_exclusive_use(port_); }

    asio::io_context io_;
    asio::serial_port port_;
    port_settings settings_;
    std::string buffer_;
};

// The lock's "would block", exclusive mode's "busy"; Windows says "access
// denied" for a COM port another program has open.
bool held_by_another(const std::error_code& code) {
    for (auto condition : {std::errc::device_or_resource_busy, std::errc::resource_unavailable_try_again,
                           std::errc::operation_would_block
#ifdef _WIN32
                           ,
                           std::errc::permission_denied
#endif
         })
        if (code == condition) return true;
    return false;
}

}  // namespace

std::unique_ptr<serial_port> open_serial_port(const std::string& name, const port_settings& settings) {
    try {
        return std::make_unique<asio_serial_port>(name, settings);
    } catch (const serial_error& error) {
        if (!held_by_another(error.code())) throw;
        const auto holder = daemon_holding(name, daemon_record_folders());
        if (!holder) throw;
        throw port_held_by_daemon(name, *holder, error.code());
    }
}

}  // namespace vorlix
