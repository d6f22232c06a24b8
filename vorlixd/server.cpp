#include "server.hpp"

#include <algorithm>
#include <array>
#include <deque>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>

#include "keepalive.hpp"
#include "listen_address.hpp"
#include "scpi_error.hpp"

namespace vorlixd {

using asio::ip::tcp;

class server::connection : public std::enable_shared_from_this<connection> {
public:
    connection(server& owner, tcp::socket socket)
        : owner_(owner), socket_(std::move(socket)), deadline_(owner.io_), pause_(owner.io_) {}

    void start() {
        asio::error_code ignored;
        keep_alive(socket_);
        socket_.set_option(tcp::no_delay(true), ignored);
        const auto peer = socket_.remote_endpoint(ignored);
        address_ = peer.address().to_string();
        client_.peer = endpoint_text(peer);
        owner_.box_.attach(client_);
        attached_ = true;
        std::weak_ptr<connection> self = shared_from_this();
        client_.deliver = [self](const message_outcome& outcome) {
            if (auto alive = self.lock()) alive->finish(outcome);
        };
        owner_.log_ << "connection " << client_.peer << " opened" << std::endl;
        if (!client_.authenticated) {
            deadline_.expires_after(owner_.limits_.authentication_deadline);
            deadline_.async_wait([self](const asio::error_code& error) {
                auto alive = self.lock();
                if (error || !alive || alive->client_.authenticated) return;
                alive->owner_.log_ << "connection " << alive->client_.peer << " refused: no token within the deadline"
                                   << std::endl;
                alive->send("-203,\"Command protected; send SYST:PASS first\"");
                alive->close_after_writes();
            });
        }
        read();
    }

    void close() {
        if (closed_) return;
        closed_ = true;
        asio::error_code ignored;
        deadline_.cancel();
        pause_.cancel();
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        if (attached_) {
            attached_ = false;
            client_.deliver = nullptr;
            owner_.box_.detach(client_);
        }
        owner_.log_ << "connection " << client_.peer << " closed" << std::endl;
        owner_.forget(this);
    }

private:
    void read() {
        if (closed_ || closing_) return;
        auto self = shared_from_this();
        socket_.async_read_some(asio::buffer(chunk_), [self](const asio::error_code& error, std::size_t size) {
            if (error) {
                self->close();
                return;
            }
            self->input_.append(self->chunk_.data(), size);
            self->take_lines();
            if (!self->busy_) self->read();
        });
    }

    void take_lines() {
        while (!busy_ && !closing_ && !closed_) {
            const auto end = input_.find('\n');
            const auto length = end == std::string::npos ? input_.size() : end;
            if (length > owner_.limits_.longest_line) {
                overrun();
                return;
            }
            if (end == std::string::npos) return;
            std::string line = input_.substr(0, end);
            input_.erase(0, end + 1);
            handle(line);
        }
    }

    void overrun() {
        client_.status.push_error(code::input_overrun, std::string(standard_text(code::input_overrun)));
        owner_.log_ << "connection " << client_.peer << ": line longer than " << owner_.limits_.longest_line
                    << " bytes: closed" << std::endl;
        input_.clear();
        send(std::to_string(code::input_overrun) + "," + scpi_quoted(standard_text(code::input_overrun)));
        close_after_writes();
    }

    void handle(const std::string& line) {
        if (!client_.authenticated) {
            const auto wait_until = owner_.next_try(address_);
            if (wait_until > std::chrono::steady_clock::now()) {
                busy_ = true;
                auto self = shared_from_this();
                pause_.expires_at(wait_until);
                pause_.async_wait([self, line](const asio::error_code& error) {
                    if (error || self->closed_) return;
                    self->busy_ = false;
                    self->handle(line);
                    self->take_lines();
                    if (!self->busy_) self->read();
                });
                return;
            }
        }
        const auto outcome = owner_.box_.execute(client_, line);
        if (outcome.waiting) {
            busy_ = true;
            return;
        }
        respond(outcome);
    }

    // A message that waited is done.
    void finish(const message_outcome& outcome) {
        if (closed_) return;
        busy_ = false;
        respond(outcome);
        take_lines();
        if (!busy_) read();
    }

    void respond(const message_outcome& outcome) {
        if (outcome.wrong_token) owner_.wrong_token(address_);
        if (client_.authenticated) deadline_.cancel();
        if (outcome.reply) send(*outcome.reply);
        if (outcome.close) close_after_writes();
    }

    void send(std::string line) {
        writes_.push_back(std::move(line) + "\n");
        if (writes_.size() == 1) write_next();
    }

    void write_next() {
        if (closed_ || writes_.empty()) {
            if (closing_ && writes_.empty()) close();
            return;
        }
        auto self = shared_from_this();
        asio::async_write(socket_, asio::buffer(writes_.front()), [self](const asio::error_code& error, std::size_t) {
            if (error) {
                self->close();
                return;
            }
            self->writes_.pop_front();
            self->write_next();
        });
    }

    void close_after_writes() {
        closing_ = true;
        if (writes_.empty()) close();
    }

    server& owner_;
    tcp::socket socket_;
    asio::steady_timer deadline_;
    asio::steady_timer pause_;
    session client_;
    std::string address_;
    std::array<char, 1024> chunk_{};
    std::string input_;
    std::deque<std::string> writes_;
    bool busy_ = false;  // a message waits (for the warm-up, or an address's pause)
    bool closing_ = false;
    bool closed_ = false;
    bool attached_ = false;
};

server::server(asio::io_context& io, instrument& box, const std::vector<tcp::endpoint>& endpoints, server_limits limits,
               std::ostream& log)
    : io_(io), box_(box), limits_(limits), log_(log) {
    for (const auto& endpoint : endpoints) {
        auto acceptor = std::make_unique<tcp::acceptor>(io_);
        acceptor->open(endpoint.protocol());
        acceptor->set_option(tcp::acceptor::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen();
        acceptors_.push_back(std::move(acceptor));
    }
    for (auto& acceptor : acceptors_) accept(*acceptor);
}

server::~server() { stop(); }

std::vector<tcp::endpoint> server::endpoints() const {
    std::vector<tcp::endpoint> bound;
    for (const auto& acceptor : acceptors_) bound.push_back(acceptor->local_endpoint());
    return bound;
}

void server::stop() {
    for (auto& acceptor : acceptors_) {
        asio::error_code ignored;
        acceptor->close(ignored);
    }
    for (auto& client : std::vector<std::shared_ptr<connection>>(connections_)) client->close();
    connections_.clear();
}

void server::accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([this, &acceptor](const asio::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!error) {
            if (connections_.size() >= limits_.max_connections) {
                asio::error_code ignored;
                log_ << "connection from " << endpoint_text(socket.remote_endpoint(ignored))
                     << " refused: " << limits_.max_connections << " connections open" << std::endl;
                socket.close(ignored);
            } else {
                auto client = std::make_shared<connection>(*this, std::move(socket));
                connections_.push_back(client);
                client->start();
            }
        }
        accept(acceptor);
    });
}

void server::forget(const connection* gone) {
    // Not at once: the connection may be inside one of its own calls.
    const auto found = std::find_if(connections_.begin(), connections_.end(),
                                    [gone](const std::shared_ptr<connection>& client) { return client.get() == gone; });
    if (found == connections_.end()) return;
    asio::post(io_, [kept = *found] {});
    connections_.erase(found);
}

std::chrono::steady_clock::time_point server::next_try(const std::string& address) const {
    const auto found = pauses_.find(address);
    return found == pauses_.end() ? std::chrono::steady_clock::time_point{} : found->second;
}

void server::wrong_token(const std::string& address) {
    pauses_[address] = std::chrono::steady_clock::now() + limits_.wrong_token_pause;
}

}  // namespace vorlixd
