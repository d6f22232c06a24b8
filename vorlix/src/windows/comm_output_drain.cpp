#include "vorlix/comm_output_drain.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

#include "vorlix/windows_api.hpp"

#include "vorlix/serial_port.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

class system_queue final : public comm_output_queue {
public:
    unsigned long queued(void* handle, unsigned long& count) override {
        DWORD errors = 0;
        COMSTAT status{};
        if (!ClearCommError(static_cast<HANDLE>(handle), &errors, &status)) return GetLastError();
        count = status.cbOutQue;
        return 0;
    }
    void discard(void* handle) override { PurgeComm(static_cast<HANDLE>(handle), PURGE_TXABORT | PURGE_TXCLEAR); }
    std::chrono::steady_clock::time_point now() override { return std::chrono::steady_clock::now(); }
    void pause(std::chrono::microseconds how_long) override { std::this_thread::sleep_for(how_long); }
};

// As on Linux: short at first, since a command frame leaves a USB port
// within a millisecond or two; longer while a slow line works through a
// full queue.
constexpr std::chrono::microseconds first_pause = 500us;
constexpr std::chrono::microseconds longest_pause = 16ms;

}  // namespace

comm_output_queue& system_comm_output_queue() {
    static system_queue queue;
    return queue;
}

void drain_comm_output(void* handle, std::chrono::milliseconds limit, comm_output_queue& os) {
    const auto deadline = os.now() + limit;
    auto pause = first_pause;
    while (true) {
        unsigned long count = 0;
        if (const unsigned long error = os.queued(handle, count); error != 0) {
            const std::error_code code(static_cast<int>(error), std::system_category());
            throw serial_error(code.message(), code);
        }
        if (count == 0) return;
        const auto now = os.now();
        if (now >= deadline) {
            os.discard(handle);
            throw serial_error("Write timeout");
        }
        os.pause(std::min<std::chrono::microseconds>(
            pause, std::chrono::duration_cast<std::chrono::microseconds>(deadline - now)));
        pause = std::min<std::chrono::microseconds>(pause * 2, longest_pause);
    }
}

}  // namespace vorlix
