#include "runtime_record.hpp"

#include <fstream>
#include <system_error>

#include "listen_address.hpp"

namespace vorlixd {

runtime_record::runtime_record(std::ostream& log) : log_(log) {
    record_.pid = vorlix::this_process_id();
    const auto folder = vorlix::daemon_record_folder();
    if (!folder) {
        log_ << "no runtime folder for the daemon's record: the tool and the window will not name vorlixd" << std::endl;
        return;
    }
    file_ = *folder / ("vorlixd-" + std::to_string(record_.pid));
}

runtime_record::~runtime_record() {
    if (!file_) return;
    std::error_code ignored;
    std::filesystem::remove(*file_, ignored);
}

void runtime_record::box_port(const std::string& port) {
    if (record_.port == port) return;
    record_.port = port;
    write();
}

void runtime_record::listening(const std::vector<asio::ip::tcp::endpoint>& endpoints) {
    record_.listen.clear();
    for (const auto& endpoint : endpoints) record_.listen.push_back(endpoint_text(endpoint));
    write();
}

void runtime_record::write() {
    if (!file_ || record_.port.empty() || record_.listen.empty()) return;
    // Written aside and renamed, so that a reader never sees half of it.
    auto aside = *file_;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::trunc);
        out << vorlix::record_text(record_);
        out.close();
        if (!out) {
            log_ << "could not write the daemon's record " << aside.string() << std::endl;
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(aside, *file_, error);
    if (error)
        log_ << "could not write the daemon's record " << file_->string() << ": " << error.message() << std::endl;
}

}  // namespace vorlixd
