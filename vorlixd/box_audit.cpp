#include "box_audit.hpp"

#include "vorlix/audit/process_identity.hpp"
#include "vorlix/text.hpp"
#include "vorlix/version.hpp"

namespace vorlixd {

box_audit::box_audit(std::optional<std::filesystem::path> file, std::ostream& log)
    : log_(
          std::move(file), [&log](const std::string& warning) { log << "warning: " << warning << std::endl; },
          vorlix::audit::audit_log::rotation_size, vorlix::audit::audit_log::durability::on_disk),
      recorder_(log_) {}

void box_audit::request(change_request request) {
    settle();
    request_ = std::move(request);
}

void box_audit::sending(const std::string& box, const std::string& firmware, const std::string& port) {
    if (open_) return;
    static const auto identity = vorlix::audit::this_process();
    vorlix::audit::change_info change;
    change.program = "vorlixd";
    change.version = std::string(vorlix::VERSION);
    change.user = identity.user;
    change.host = identity.host;
    change.pid = identity.pid;
    change.box = box;
    change.firmware = firmware;
    change.port = port;
    if (request_) {
        change.action = request_->action;
        change.client = request_->client;
        change.tube = request_->tube;
    }
    failure_.reset();
    open_ = true;
    recorder_.intent(change);
}

void box_audit::sent(const std::string& command, bool answered) {
    if (open_) recorder_.sent(command, answered);
}

void box_audit::failed(const std::string& reason) {
    if (open_ && !failure_) failure_ = reason;
}

void box_audit::settle() {
    if (open_) recorder_.outcome(failure_ ? "failed: " + vorlix::one_line(*failure_) : std::string("ok"));
    open_ = false;
    failure_.reset();
    request_.reset();
}

}  // namespace vorlixd
