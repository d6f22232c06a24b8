#include "vorlix/output_drain.hpp"

#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "vorlix/serial_port.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

class system_queue final : public output_queue {
public:
    int queued(int fd, int& count) override { return ::ioctl(fd, TIOCOUTQ, &count) == 0 ? 0 : errno; }
    void discard(int fd) override { ::tcflush(fd, TCOFLUSH); }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::microseconds how_long) override { std::this_thread::sleep_for(how_long); }
};

// Short at first, since a command frame leaves a USB port within a
// millisecond or two; longer while a slow line works through a full queue.
constexpr std::chrono::microseconds first_pause = 500us;
constexpr std::chrono::microseconds longest_pause = 16ms;

}  // namespace

output_queue& system_output_queue() {
    static system_queue queue;
    return queue;
}

void drain_output(int fd, std::chrono::milliseconds limit, output_queue& os) {
    const auto deadline = os.now() + limit;
    auto pause = first_pause;
    while (true) {
        int count = 0;
        const int error = os.queued(fd, count);
        if (error != 0 && error != EINTR)
            throw serial_error(std::strerror(error), std::error_code(error, std::generic_category()));
        if (error == 0 && count == 0) return;
        const auto now = os.now();
        if (now >= deadline) {
            os.discard(fd);
            throw serial_error("Write timeout");
        }
        if (error == EINTR) continue;  // a signal, not the device: ask again at once
        os.pause(std::min<std::chrono::microseconds>(
            pause, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now)));
        pause = std::min<std::chrono::microseconds>(pause * 2, longest_pause);
    }
}

}  // namespace vorlix
