#pragma once

#include <string>

namespace vorlix::audit {

// A log's UTC stamp as this machine's local time, "2027-01-03 15:02:11";
// a text that is no stamp comes back as it is.
std::string local_time_text(const std::string& utc_stamp);
// Only the time of day, "15:02".
std::string local_clock_text(const std::string& utc_stamp);

}  // namespace vorlix::audit
