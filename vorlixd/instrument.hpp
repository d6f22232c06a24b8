#pragma once

// The box as one SCPI instrument shared by every connection: the commands'
// meaning, the lock, tube mode and the warm-up. Messages run one at a time
// on the caller's thread; only a warm-up's wait runs on a thread of its
// own, and what it ends is handed back through warm_up_done.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "box_changes.hpp"
#include "box_model.hpp"
#include "command_tree.hpp"
#include "session.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlixd {

// A library type by name or alias; throws vorlix::setup_error.
using tube_finder = std::function<vorlix::tube_setup(std::string_view name)>;

struct instrument_settings {
    std::optional<std::string> token;  // none: no token asked
    std::string version;
};

class instrument {
public:
    instrument(box_changes& box, tube_finder find_tube, instrument_settings settings, std::ostream& log);
    ~instrument();

    instrument(const instrument&) = delete;
    instrument& operator=(const instrument&) = delete;

    // At start, when the box is back and at the end: the socket dead, a
    // change the audit log names by why. Throws what box_changes does.
    void make_socket_dead(const std::string& why);

    void attach(session& client);
    // The connection is gone: the lock holder's outputs go off.
    void detach(session& client);

    message_outcome execute(session& client, std::string_view line);

    // Called on the warm-up's thread when it ends; the callee must call
    // finish_warm_up on the messages' thread.
    std::function<void()> warm_up_done;
    void finish_warm_up();

private:
    struct tube_mode {
        std::string name;
        vorlix::socket_roles roles;
    };

    message_outcome authenticate(session& client, std::vector<program_unit> units);
    message_outcome run(session& client);
    message_outcome run_audited(session& client);
    change_request request_of(const std::string& action, const std::optional<std::string>& client) const;
    void run_unit(session& client, const program_unit& unit, std::optional<box_state>& target, bool& wait);
    void query(session& client, command_id command, const program_unit& unit);
    void commit(std::optional<box_state>& target, const session& client);
    box_state current_state();
    void check_lock(const session& client) const;
    void check_rules(const box_state& target, const box_state& from) const;
    void set_crosspoints(box_state& target, const program_unit& unit, bool close);
    void wire_tube(const std::string& name);
    void start_warm_up(session& client, const program_unit& unit);
    void stop_warm_up();
    bool warming_up() const { return warm_up_thread_.joinable() && !warm_up_finished_; }
    // *OPC and *WAI wait for the warm-up this connection started.
    bool own_warm_up(const session& client) const { return warming_up() && warm_up_starter_ == &client; }
    // The error a command that threw puts in the connection's queue.
    void report(session& client, const std::exception& error);
    void push_error(session& client, int code, const std::string& text);
    void log_line(const std::string& line);

    box_changes& box_;
    tube_finder find_tube_;
    instrument_settings settings_;
    std::ostream& log_;
    std::set<session*> sessions_;
    session* lock_holder_ = nullptr;
    std::optional<tube_mode> tube_;

    std::thread warm_up_thread_;
    std::mutex warm_up_mutex_;
    std::condition_variable warm_up_signal_;
    bool warm_up_stop_ = false;
    std::atomic<bool> warm_up_finished_ = false;
    std::optional<std::string> warm_up_failure_;
    session* warm_up_starter_ = nullptr;
};

}  // namespace vorlixd
