#include "run_audit.hpp"

#include "interruption.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/process_identity.hpp"
#include "vorlix/text.hpp"
#include "vorlix/version.hpp"

namespace vorlix {

namespace {

std::string firmware_of(const vorlix_comm& link) {
    if (!link.fw_major) return "";
    return *link.fw_major + (link.fw_minor ? "." + *link.fw_minor : std::string());
}

}  // namespace

run_audit::run_audit(vorlix_comm& link, const std::string& program, const std::string& port,
                     std::optional<std::string> tube, std::ostream& err)
    : link_(link),
      log_(audit::log_path(),
           [&err, program](const std::string& warning) {
               err << program << ": warning: " << one_line(warning) << std::endl;
           }),
      recorder_(log_) {
    const auto identity = audit::this_process();
    change_.program = program;
    change_.version = std::string(VERSION);
    change_.user = identity.user;
    change_.host = identity.host;
    change_.pid = identity.pid;
    change_.box = link.sn.value_or("");
    change_.firmware = firmware_of(link);
    change_.port = port;
    change_.tube = std::move(tube);
    link_.on_sent = [this](const std::string& command, bool answered) { recorder_.sent(command, answered); };
}

run_audit::~run_audit() { link_.on_sent = nullptr; }

void run_audit::begin(const std::string& action) {
    if (open_) return;
    change_.action = action;
    recorder_.intent(change_);
    open_ = true;
}

void run_audit::end(const std::string& outcome) {
    if (!open_) return;
    recorder_.outcome(outcome);
    open_ = false;
}

std::string failure_outcome(const std::exception_ptr& failure, int stop_signal) {
    if (stop_signal != 0) return "interrupted: " + signal_name(stop_signal);
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return "failed: " + one_line(error.what());
    } catch (...) {
        return "failed: an error that is no exception";
    }
    return "failed";
}

}  // namespace vorlix
