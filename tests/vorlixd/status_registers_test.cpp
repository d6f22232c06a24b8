#include <gtest/gtest.h>

#include "scpi_error.hpp"
#include "status_registers.hpp"

namespace vorlixd {
namespace {

TEST(StatusRegisters, EachErrorClassSetsItsEventBit) {
    const struct {
        int code;
        std::uint8_t bit;
    } cases[] = {{-102, status_registers::command_error},
                 {-221, status_registers::execution_error},
                 {-363, status_registers::device_error},
                 {7, status_registers::device_error},
                 {-410, status_registers::query_error}};
    for (const auto& [code, bit] : cases) {
        status_registers registers;
        registers.push_error(code, "x");
        EXPECT_EQ(registers.take_events(), bit) << code;
        EXPECT_EQ(registers.take_events(), 0) << code;
    }
}

TEST(StatusRegisters, TheQueueIsOldestFirstAndItsLastEntryOverflows) {
    status_registers registers;
    for (int i = 1; i <= 20; ++i) registers.push_error(-100 - i, "e" + std::to_string(i));
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(registers.next_error(), std::to_string(-100 - i) + ",\"e" + std::to_string(i) + "\"");
    EXPECT_EQ(registers.next_error(), "-350,\"Queue overflow\"");
    EXPECT_EQ(registers.next_error(), "0,\"No error\"");
}

TEST(StatusRegisters, TheStatusByteSummarisesQueueEventsAndServiceRequest) {
    status_registers registers;
    EXPECT_EQ(registers.status_byte(false), 0);
    registers.push_error(code::syntax_error, "x");
    EXPECT_EQ(registers.status_byte(false), 1 << 2);
    registers.event_enable = status_registers::command_error;
    EXPECT_EQ(registers.status_byte(false), (1 << 2) | (1 << 5));
    registers.service_request_enable = 1 << 5;
    EXPECT_EQ(registers.status_byte(true), (1 << 2) | (1 << 5) | (1 << 6) | (1 << 7));
    registers.clear();
    EXPECT_EQ(registers.status_byte(false), 0);
    EXPECT_EQ(registers.next_error(), "0,\"No error\"");
}

TEST(ScpiError, QuotesAreDoubledInAnswers) { EXPECT_EQ(scpi_quoted("a\"b"), "\"a\"\"b\""); }

}  // namespace
}  // namespace vorlixd
