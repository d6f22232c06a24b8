#include "vorlix/audit/link_audit.hpp"

#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/process_identity.hpp"
#include "vorlix/text.hpp"

namespace vorlix::audit {

namespace {

std::string firmware_of(const vorlix_comm& link) {
    if (!link.fw_major) return "";
    return *link.fw_major + (link.fw_minor ? "." + *link.fw_minor : std::string());
}

}  // namespace

link_audit::link_audit(vorlix_comm& link, const front_end& writer, const std::string& port,
                       std::optional<std::string> tube, audit_log::warning_sink warn)
    : link_(link), log_(log_path(), std::move(warn)), recorder_(log_) {
    static const auto identity = this_process();
    change_.program = writer.program;
    change_.version = writer.version;
    change_.user = identity.user;
    change_.host = identity.host;
    change_.pid = this_process_id();
    change_.port = port;
    change_.tube = std::move(tube);
    link_.on_sent = [this](const std::string& command, bool answered) {
        recorder_.sent(command, answered);
        if (open_ && !answered && !unanswered_) unanswered_ = command;
    };
}

link_audit::~link_audit() { link_.on_sent = nullptr; }

void link_audit::begin(const std::string& action) {
    if (open_) return;
    change_.box = link_.sn.value_or("");
    change_.firmware = firmware_of(link_);
    change_.action = action;
    unanswered_.reset();
    recorder_.intent(change_);
    open_ = true;
}

void link_audit::end(const std::string& outcome) {
    if (!open_) return;
    recorder_.outcome(outcome);
    open_ = false;
}

std::string failure_outcome(const std::exception_ptr& failure, const std::string& stop_signal_name) {
    if (!stop_signal_name.empty()) return "interrupted: " + stop_signal_name;
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return "failed: " + one_line(error.what());
    } catch (...) {
        return "failed: an error that is no exception";
    }
    return "failed";
}

}  // namespace vorlix::audit
