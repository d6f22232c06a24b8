#include "vorlix/audit/local_time.hpp"

#include <ctime>

#include "vorlix/audit/log_line.hpp"

namespace vorlix::audit {

namespace {

std::string formatted(const std::string& utc_stamp, const char* format) {
    const auto time = parse_utc_timestamp(utc_stamp);
    if (!time) return utc_stamp;
    const std::time_t seconds = std::chrono::system_clock::to_time_t(*time);
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &seconds) != 0) return utc_stamp;
#else
    if (!localtime_r(&seconds, &local)) return utc_stamp;
#endif
    char text[64];
    if (std::strftime(text, sizeof text, format, &local) == 0) return utc_stamp;
    return text;
}

}  // namespace

std::string local_time_text(const std::string& utc_stamp) { return formatted(utc_stamp, "%Y-%m-%d %H:%M:%S"); }

std::string local_clock_text(const std::string& utc_stamp) { return formatted(utc_stamp, "%H:%M"); }

}  // namespace vorlix::audit
