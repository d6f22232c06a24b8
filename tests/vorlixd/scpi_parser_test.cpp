#include <gtest/gtest.h>

#include "command_tree.hpp"
#include "scpi_error.hpp"
#include "scpi_parser.hpp"

namespace vorlixd {
namespace {

using path = std::vector<std::string>;

TEST(ScpiParser, UnitsContinueAtTheNodeBeforeThemAndColonReturnsToTheRoot) {
    const auto units = parse_message("ROUT:CLOS (@1101);OPEN (@1102,1103);:OUTP ON;*IDN?;GSH?\r");
    ASSERT_EQ(units.size(), 5u);
    EXPECT_EQ(units[0].path, (path{"ROUT", "CLOS"}));
    EXPECT_EQ(units[0].parameters, (std::vector<scpi_parameter>{{scpi_parameter::kind::expression, "(@1101)"}}));
    EXPECT_EQ(units[1].path, (path{"ROUT", "OPEN"}));
    EXPECT_EQ(units[2].path, (path{"OUTP"}));
    EXPECT_EQ(units[3].path, (path{"*IDN"}));
    EXPECT_TRUE(units[3].query);
    // A common command leaves the node as it was.
    EXPECT_EQ(units[4].path, (path{"GSH"}));
}

TEST(ScpiParser, StringsKeepTheirDoubledQuotesOnce) {
    const auto units = parse_message("SYST:PASS \"a\"\"b;c\", 'd'");
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].parameters, (std::vector<scpi_parameter>{{scpi_parameter::kind::string, "a\"b;c"},
                                                                {scpi_parameter::kind::string, "d"}}));
}

TEST(ScpiParser, EmptyLinesGiveNoUnit) {
    EXPECT_TRUE(parse_message("").empty());
    EXPECT_TRUE(parse_message("  \r").empty());
}

TEST(ScpiParser, MalformedMessagesAreSyntaxErrors) {
    for (const char* line : {"ROUT:CLOS (@1101", "SYST:PASS \"open", ";", "ROUT::CLOS", "OUTP ON,", "\x01",
                             "caf\xc3\xa9", "OUTP%", "ROUT:CLOS (@(1))", "1ROUT"}) {
        try {
            parse_message(line);
            ADD_FAILURE() << line;
        } catch (const scpi_error& error) {
            EXPECT_EQ(error.code(), code::syntax_error) << line;
        }
    }
}

TEST(CommandTree, ShortAndLongFormsAndOptionalNodesInAnyCase) {
    const struct {
        const char* line;
        command_id command;
    } cases[] = {
        {"OUTP ON", command_id::output},
        {"output:state ON", command_id::output},
        {"OUTPut:STAT?", command_id::output},
        {"outp:gsh:stat off", command_id::grid_short},
        {"SYST:ERR?", command_id::error_next},
        {"system:error:next?", command_id::error_next},
        {"ROUT:CLOS:STAT?", command_id::close_state},
        {"ROUTE:OPEN:ALL", command_id::open_all},
        {"syst:pass:cen \"x\"", command_id::password},
        {"*idn?", command_id::idn},
    };
    for (const auto& [line, command] : cases) EXPECT_EQ(resolve(parse_message(line).front()), command) << line;
}

TEST(CommandTree, UnknownHeadersAndWrongFormsAreUndefined) {
    for (const char* line : {"ROUT:CLO (@1101)", "OUTPU ON", "*IDN", "*RST?", "ROUT:OPEN?", "SYST:ERR", "STAT"}) {
        try {
            resolve(parse_message(line).front());
            ADD_FAILURE() << line;
        } catch (const scpi_error& error) {
            EXPECT_EQ(error.code(), code::undefined_header) << line;
        }
    }
}

}  // namespace
}  // namespace vorlixd
