#include "instrument.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "access.hpp"
#include "change_planner.hpp"
#include "channel_list.hpp"
#include "scpi_error.hpp"
#include "vorlix/apply_service.hpp"
#include "vorlix/text.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlixd {

namespace {

// The operation status bit of a warm-up under way (an instrument-defined one).
constexpr std::uint16_t warming_up_bit = 1 << 8;

struct warm_up_stopped {};

const scpi_parameter& only_parameter(const program_unit& unit) {
    if (unit.parameters.empty()) throw scpi_error(code::missing_parameter, "");
    if (unit.parameters.size() > 1) throw scpi_error(code::parameter_not_allowed, "");
    return unit.parameters.front();
}

void no_parameters(const program_unit& unit) {
    if (!unit.parameters.empty()) throw scpi_error(code::parameter_not_allowed, "");
}

bool boolean_of(const program_unit& unit) {
    const auto& parameter = only_parameter(unit);
    const auto word = vorlix::ascii_upper(parameter.text);
    if (parameter.type == scpi_parameter::kind::word) {
        if (word == "ON" || word == "1") return true;
        if (word == "OFF" || word == "0") return false;
    }
    throw scpi_error(code::command_error, "\"" + parameter.text + "\" is no ON, OFF, 1 or 0");
}

double number_of(const program_unit& unit) {
    const auto& parameter = only_parameter(unit);
    double value = 0;
    const auto& text = parameter.text;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parameter.type != scpi_parameter::kind::word || error != std::errc{} || end != text.data() + text.size() ||
        !std::isfinite(value))
        throw scpi_error(code::command_error, "\"" + text + "\" is no number");
    return value;
}

std::uint8_t register_value(const program_unit& unit) {
    const double value = number_of(unit);
    if (value < 0 || value > 255 || value != std::floor(value))
        throw scpi_error(code::out_of_range, "a register value is 0 to 255");
    return static_cast<std::uint8_t>(value);
}

std::string string_of(const program_unit& unit) {
    const auto& parameter = only_parameter(unit);
    if (parameter.type != scpi_parameter::kind::string)
        throw scpi_error(code::command_error, "a name is given in quotes");
    return parameter.text;
}

std::vector<crosspoint> channels_of(const program_unit& unit) {
    const auto& parameter = only_parameter(unit);
    if (parameter.type != scpi_parameter::kind::expression)
        throw scpi_error(code::syntax_error, "a channel list is written (@1103,1205)");
    return parse_channel_list(parameter.text);
}

// "pin 2 of the EL34 is a heater: HV1 there would destroy the tube", from
// the window's sentence.
std::string rule_text(const vorlix::wiring_violation& violation, const std::string& tube) {
    auto text = vorlix::violation_sentence(violation, tube);
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (!text.empty() && text.front() >= 'A' && text.front() <= 'Z')
        text.front() = static_cast<char>(text.front() + 32);
    return text;
}

std::string idn_field(std::string text) {
    std::replace(text.begin(), text.end(), ',', '_');
    return text.empty() ? "0" : text;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : std::string(separator)) + parts[i];
    return text;
}

// Ends the audit log's change however the message ends.
class settle_at_end {
public:
    explicit settle_at_end(box_changes& box) : box_(box) {}
    ~settle_at_end() { box_.settle(); }
    settle_at_end(const settle_at_end&) = delete;
    settle_at_end& operator=(const settle_at_end&) = delete;

private:
    box_changes& box_;
};

// The audit log names a change by its message, but never keeps the token.
std::string audit_action(std::string_view line, const std::vector<program_unit>& units) {
    for (const auto& unit : units) {
        try {
            if (resolve(unit) == command_id::password) return "a message with SYST:PASS (the token is not kept)";
        } catch (const scpi_error&) {}
    }
    return std::string(line);
}

}  // namespace

instrument::instrument(box_changes& box, tube_finder find_tube, instrument_settings settings, std::ostream& log)
    : box_(box), find_tube_(std::move(find_tube)), settings_(std::move(settings)), log_(log) {}

instrument::~instrument() {
    if (warm_up_thread_.joinable()) {
        {
            std::lock_guard guard(warm_up_mutex_);
            warm_up_stop_ = true;
        }
        warm_up_signal_.notify_all();
        warm_up_thread_.join();
    }
}

void instrument::make_socket_dead(const std::string& why) {
    if (warming_up()) stop_warm_up();
    box_.request(request_of(why, std::nullopt));
    const settle_at_end settled(box_);
    if (!box_.ensure_present()) box_.make_dead();
}

change_request instrument::request_of(const std::string& action, const std::optional<std::string>& client) const {
    return {action, client, tube_ ? std::optional<std::string>(tube_->name) : std::nullopt};
}

void instrument::attach(session& client) {
    sessions_.insert(&client);
    if (!settings_.token) client.authenticated = true;
}

void instrument::detach(session& client) {
    sessions_.erase(&client);
    if (warm_up_starter_ == &client) warm_up_starter_ = nullptr;
    if (lock_holder_ != &client) return;
    lock_holder_ = nullptr;
    try {
        if (warming_up()) stop_warm_up();
        box_.request(request_of("lock holder gone: outputs off", client.peer));
        const settle_at_end settled(box_);
        const auto state = box_.acknowledged();
        if (!state || state->output) box_.change({{box_command::kind::setx, "od"}});
        log_line("lock holder " + client.peer + " gone: outputs off, lock freed");
    } catch (const std::exception& error) {
        log_line("lock holder " + client.peer +
                 " gone: lock freed, the outputs could not be switched off: " + error.what());
    }
}

message_outcome instrument::execute(session& client, std::string_view line) {
    if (warm_up_thread_.joinable() && warm_up_finished_) finish_warm_up();
    std::vector<program_unit> units;
    try {
        units = parse_message(line);
    } catch (const scpi_error& error) {
        if (!client.authenticated) return authenticate(client, {});
        push_error(client, error.code(), error.what());
        return {};
    }
    if (units.empty()) return {};
    client.audit_action = audit_action(line, units);
    if (!client.authenticated) return authenticate(client, std::move(units));
    client.units = std::move(units);
    client.next_unit = 0;
    client.answers.clear();
    return run_audited(client);
}

// The changes a message makes are one change in the audit log, named by
// the message.
message_outcome instrument::run_audited(session& client) {
    box_.request(request_of(client.audit_action, client.peer));
    const settle_at_end settled(box_);
    return run(client);
}

message_outcome instrument::authenticate(session& client, std::vector<program_unit> units) {
    bool is_password = false;
    try {
        is_password = !units.empty() && !units.front().query && resolve(units.front()) == command_id::password;
    } catch (const scpi_error&) {}
    if (!is_password) {
        log_line("connection " + client.peer + " refused: no token given");
        return {"-203,\"Command protected; send SYST:PASS first\"", false, true, false};
    }
    const auto& first = units.front();
    if (first.parameters.size() != 1 || first.parameters.front().type != scpi_parameter::kind::string ||
        !token_matches(*settings_.token, first.parameters.front().text)) {
        log_line("connection " + client.peer + " refused: wrong token");
        return {"-203,\"Command protected; wrong token\"", false, true, true};
    }
    client.authenticated = true;
    log_line("connection " + client.peer + " authenticated");
    client.units.assign(units.begin() + 1, units.end());
    client.next_unit = 0;
    client.answers.clear();
    return run_audited(client);
}

message_outcome instrument::run(session& client) {
    std::optional<box_state> target;
    while (client.next_unit < client.units.size()) {
        const auto& unit = client.units[client.next_unit];
        bool wait = false;
        try {
            run_unit(client, unit, target, wait);
        } catch (const std::exception& error) {
            report(client, error);
            target.reset();
            client.next_unit = client.units.size();
            break;
        }
        if (wait) {
            client.waiting = true;
            return {std::nullopt, true, false, false};
        }
        ++client.next_unit;
    }
    try {
        commit(target, client);
    } catch (const std::exception& error) {
        report(client, error);
    }
    client.units.clear();
    client.next_unit = 0;
    if (client.answers.empty()) return {};
    message_outcome outcome;
    outcome.reply = join(client.answers, ";");
    client.answers.clear();
    return outcome;
}

void instrument::run_unit(session& client, const program_unit& unit, std::optional<box_state>& target, bool& wait) {
    const auto command = resolve(unit);
    if (is_change(command, unit.query)) {
        check_lock(client);
        if (warming_up()) {
            stop_warm_up();
            if (!box_.ensure_present()) box_.make_dead();
            throw scpi_error(code::execution_error, "the warm-up was stopped; the socket is dead");
        }
    }
    if (unit.query) {
        // Queries answer from what the box acknowledged: the changes before
        // them go first.
        if (command != command_id::opc || !own_warm_up(client)) commit(target, client);
        if (command == command_id::opc && own_warm_up(client)) {
            wait = true;
            return;
        }
        query(client, command, unit);
        return;
    }
    switch (command) {
        case command_id::close:
        case command_id::open:
            if (!target) target = current_state();
            set_crosspoints(*target, unit, command == command_id::close);
            return;
        case command_id::open_all:
            no_parameters(unit);
            if (!target) target = current_state();
            target->pins.fill(vorlix::source::null);
            return;
        case command_id::output:
            if (!target) target = current_state();
            target->output = boolean_of(unit);
            return;
        case command_id::grid_short:
            if (!target) target = current_state();
            target->grid_short = boolean_of(unit);
            return;
        default:
            break;
    }
    commit(target, client);
    switch (command) {
        case command_id::rst: {
            no_parameters(unit);
            if (!box_.ensure_present()) box_.make_dead();
            const auto state = box_.acknowledged();
            if (!state || state->grid_short) box_.change({{box_command::kind::setgs, "off"}});
            tube_.reset();
            log_line(client.peer + ": *RST: the socket is dead, tube mode left");
            return;
        }
        case command_id::tube:
            wire_tube(string_of(unit));
            log_line(client.peer + ": tube " + (tube_ ? tube_->name : std::string("mode left, the socket is dead")));
            return;
        case command_id::warm_up:
            start_warm_up(client, unit);
            return;
        case command_id::cls:
            no_parameters(unit);
            client.status.clear();
            client.operation_events = 0;
            return;
        case command_id::ese:
            client.status.event_enable = register_value(unit);
            return;
        case command_id::sre:
            client.status.service_request_enable = register_value(unit);
            return;
        case command_id::opc:
            no_parameters(unit);
            if (own_warm_up(client))
                client.operation_complete_pending = true;
            else
                client.status.set_event(status_registers::operation_complete);
            return;
        case command_id::wai:
            no_parameters(unit);
            if (own_warm_up(client)) wait = true;
            return;
        case command_id::status_preset:
            no_parameters(unit);
            client.operation_events = 0;
            return;
        case command_id::password:
            if (settings_.token && !token_matches(*settings_.token, string_of(unit)))
                throw scpi_error(code::command_protected, "wrong token");
            return;
        case command_id::lock_release:
            no_parameters(unit);
            if (lock_holder_ == &client) {
                lock_holder_ = nullptr;
                log_line(client.peer + ": lock released");
            } else if (lock_holder_) {
                throw scpi_error(code::command_protected, "the lock is held by " + lock_holder_->peer);
            }
            return;
        default:
            throw scpi_error(code::undefined_header, "");
    }
}

void instrument::query(session& client, command_id command, const program_unit& unit) {
    auto& answers = client.answers;
    if (command != command_id::close) no_parameters(unit);
    const auto state = [&] {
        const auto acknowledged = box_.acknowledged();
        if (!acknowledged)
            throw scpi_error(code::data_stale, "the state of the box is unknown after a failure: send *RST");
        return *acknowledged;
    };
    switch (command) {
        case command_id::idn: {
            const auto identity = box_.identity();
            answers.push_back("ombrata,vorlix," + idn_field(identity.serial) + "," + idn_field(identity.firmware) +
                              "/" + settings_.version);
            return;
        }
        case command_id::ese:
            answers.push_back(std::to_string(client.status.event_enable));
            return;
        case command_id::esr:
            answers.push_back(std::to_string(client.status.take_events()));
            return;
        case command_id::opc:
            answers.push_back("1");
            return;
        case command_id::sre:
            answers.push_back(std::to_string(client.status.service_request_enable));
            return;
        case command_id::stb:
            answers.push_back(std::to_string(client.status.status_byte(warming_up())));
            return;
        case command_id::tst:
            answers.push_back("0");
            return;
        case command_id::operation_status:
            answers.push_back(std::to_string(client.operation_events | (warming_up() ? warming_up_bit : 0)));
            client.operation_events = 0;
            return;
        case command_id::questionable_status:
            answers.push_back("0");
            return;
        case command_id::error_next:
            answers.push_back(client.status.next_error());
            return;
        case command_id::version:
            answers.push_back("1999.0");
            return;
        case command_id::warning: {
            std::vector<std::string> sentences;
            if (tube_)
                for (const auto& warning : vorlix::wiring_warnings(state().pins, tube_->roles))
                    sentences.push_back(vorlix::violation_sentence(warning, tube_->name));
            answers.push_back(scpi_quoted(join(sentences, " ")));
            return;
        }
        case command_id::lock_request:
            if (!lock_holder_) {
                lock_holder_ = &client;
                log_line(client.peer + ": lock granted");
            }
            answers.push_back(lock_holder_ == &client ? "1" : "0");
            return;
        case command_id::lock_owner:
            answers.push_back(scpi_quoted(lock_holder_ ? lock_holder_->peer : "NONE"));
            return;
        case command_id::close: {
            const auto points = channels_of(unit);
            const auto now = state();
            std::vector<std::string> closed;
            for (const auto& point : points)
                closed.push_back(now.pins[static_cast<std::size_t>(point.pin - 1)] == point.row ? "1" : "0");
            answers.push_back(join(closed, ","));
            return;
        }
        case command_id::close_state: {
            const auto now = state();
            std::vector<crosspoint> closed;
            for (const auto row : matrix_rows)
                for (int pin = 1; pin <= vorlix::pin_count; ++pin)
                    if (now.pins[static_cast<std::size_t>(pin - 1)] == row) closed.push_back({row, pin});
            answers.push_back(format_channel_list(closed));
            return;
        }
        case command_id::tube:
            answers.push_back(scpi_quoted(tube_ ? tube_->name : ""));
            return;
        case command_id::output:
            answers.push_back(state().output ? "1" : "0");
            return;
        case command_id::grid_short:
            answers.push_back(state().grid_short ? "1" : "0");
            return;
        default:
            throw scpi_error(code::undefined_header, "");
    }
}

box_state instrument::current_state() {
    box_.ensure_present();
    const auto state = box_.acknowledged();
    if (!state) throw scpi_error(code::data_stale, "the state of the box is unknown after a failure: send *RST");
    return *state;
}

void instrument::set_crosspoints(box_state& target, const program_unit& unit, bool close) {
    for (const auto& point : channels_of(unit)) {
        auto& pin = target.pins[static_cast<std::size_t>(point.pin - 1)];
        if (!close) {
            if (pin == point.row) pin = vorlix::source::null;
            continue;
        }
        if (pin != vorlix::source::null && pin != point.row)
            throw scpi_error(code::settings_conflict, "pin " + std::to_string(point.pin) + " is on " +
                                                          std::string(vorlix::command_line_name(pin)) +
                                                          ": open it first");
        pin = point.row;
    }
}

void instrument::check_rules(const box_state& target, const box_state& from) const {
    if (!tube_) return;
    const bool live = target.output || from.output;
    for (const auto& finding : vorlix::check_wiring(target.pins, tube_->roles)) {
        if (finding.kind == vorlix::finding_kind::warning) continue;
        if (finding.kind == vorlix::finding_kind::harmful || live)
            throw scpi_error(code::settings_conflict, rule_text(finding, tube_->name));
    }
}

void instrument::commit(std::optional<box_state>& target, const session& client) {
    if (!target) return;
    const auto wanted = *target;
    target.reset();
    const auto from = current_state();
    if (from == wanted) return;
    check_rules(wanted, from);
    const auto plan = plan_change(from, wanted);
    std::vector<std::string> sent;
    for (const auto& command : plan)
        sent.push_back((command.type == box_command::kind::setgs ? "sgs! " : "sx! ") + command.argument);
    box_.change(plan);
    log_line(client.peer + ": change: " + join(sent, ", "));
}

void instrument::check_lock(const session& client) const {
    if (lock_holder_ && lock_holder_ != &client)
        throw scpi_error(code::command_protected, "the lock is held by " + lock_holder_->peer);
}

void instrument::wire_tube(const std::string& name) {
    if (name.empty()) {
        tube_.reset();
        if (!box_.ensure_present()) box_.make_dead();
        return;
    }
    vorlix::tube_setup setup;
    try {
        setup = find_tube_(name);
    } catch (const vorlix::setup_error& error) {
        throw scpi_error(code::out_of_range, error.what());
    }
    if (!setup.roles) throw scpi_error(code::settings_conflict, "the tube " + name + " gives no roles of its pins");
    const vorlix::socket_sources wiring = setup.pins;
    const std::string tube_name = setup.tube.value_or(name);
    for (const auto& finding : vorlix::check_wiring(wiring, *setup.roles))
        if (finding.kind == vorlix::finding_kind::harmful)
            throw scpi_error(code::settings_conflict, rule_text(finding, tube_name));
    const auto from = current_state();
    box_.wire({wiring, from.grid_short, false});
    tube_ = tube_mode{tube_name, *setup.roles};
}

void instrument::start_warm_up(session& client, const program_unit& unit) {
    const double seconds = number_of(unit);
    if (!tube_) throw scpi_error(code::settings_conflict, "a warm-up needs a tube: send ROUT:TUBE first");
    if (seconds <= 0 || seconds > vorlix::longest_warm_up_seconds || vorlix::warm_up_too_short(seconds))
        throw scpi_error(code::out_of_range, "a warm-up takes more than 0 and at most " +
                                                 std::to_string(static_cast<int>(vorlix::longest_warm_up_seconds)) +
                                                 " seconds");
    const auto from = current_state();
    auto live = from;
    live.output = true;
    check_rules(live, from);
    vorlix::apply_plan plan;
    plan.wiring = from.pins;
    plan.enable = true;
    plan.warm_up = vorlix::warm_up_duration(seconds);
    plan.roles = tube_->roles;
    plan.grid_short = from.grid_short;

    if (warm_up_thread_.joinable()) finish_warm_up();
    warm_up_stop_ = false;
    warm_up_finished_ = false;
    warm_up_failure_.reset();
    warm_up_starter_ = &client;
    for (auto* other : sessions_) other->operation_events |= warming_up_bit;
    log_line(client.peer + ": warm-up of " + tube_->name + " for " + unit.parameters.front().text + " s");
    auto request = request_of(client.audit_action, client.peer);
    warm_up_thread_ = std::thread([this, plan, request] {
        try {
            box_.warm_up(
                plan,
                [this](std::chrono::milliseconds duration) {
                    std::unique_lock guard(warm_up_mutex_);
                    if (warm_up_signal_.wait_for(guard, duration, [this] { return warm_up_stop_; }))
                        throw warm_up_stopped{};
                },
                request);
        } catch (const warm_up_stopped&) {
        } catch (const std::exception& error) {
            std::lock_guard guard(warm_up_mutex_);
            warm_up_failure_ = error.what();
        }
        warm_up_finished_ = true;
        if (warm_up_done) warm_up_done();
    });
}

void instrument::stop_warm_up() {
    {
        std::lock_guard guard(warm_up_mutex_);
        warm_up_stop_ = true;
    }
    warm_up_signal_.notify_all();
    warm_up_thread_.join();
    log_line("warm-up stopped");
    // The messages that waited for it go on from finish_warm_up, once the
    // present one is done.
}

void instrument::finish_warm_up() {
    if (warm_up_thread_.joinable()) warm_up_thread_.join();
    std::optional<std::string> failure;
    {
        std::lock_guard guard(warm_up_mutex_);
        failure = warm_up_failure_;
        warm_up_failure_.reset();
    }
    if (failure) {
        log_line("warm-up failed: " + *failure);
        if (warm_up_starter_)
            push_error(*warm_up_starter_, code::hardware_error, scpi_error(code::hardware_error, *failure).what());
    }
    warm_up_starter_ = nullptr;
    for (auto* client : std::vector<session*>(sessions_.begin(), sessions_.end())) {
        if (client->operation_complete_pending) {
            client->status.set_event(status_registers::operation_complete);
            client->operation_complete_pending = false;
        }
        if (client->waiting && client->deliver) {
            client->waiting = false;
            const auto outcome = run_audited(*client);
            if (outcome.waiting)
                client->waiting = true;
            else
                client->deliver(outcome);
        }
    }
}

void instrument::report(session& client, const std::exception& error) {
    if (const auto* refused = dynamic_cast<const scpi_error*>(&error)) {
        push_error(client, refused->code(), refused->what());
        return;
    }
    // Anything else that stops a command (a tube folder that cannot be
    // read, say) is an execution error.
    const int value = dynamic_cast<const box_failed*>(&error)    ? code::hardware_error
                      : dynamic_cast<const box_missing*>(&error) ? code::hardware_missing
                                                                 : code::execution_error;
    push_error(client, value, scpi_error(value, error.what()).what());
}

void instrument::push_error(session& client, int code, const std::string& text) {
    client.status.push_error(code, text);
    log_line(client.peer + ": " + std::to_string(code) + ", " + text);
}

void instrument::log_line(const std::string& line) { log_ << line << std::endl; }

}  // namespace vorlixd
