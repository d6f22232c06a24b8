#include <gtest/gtest.h>

#include <string>

#include "vorlix/audit/json.hpp"

namespace vorlix::audit {
namespace {

TEST(Json, WritesOneLineThatReadsBackTheSame) {
    const json_value value = json_object{{"kind", "outcome"},
                                         {"pid", 4242LL},
                                         {"client", nullptr},
                                         {"ok", true},
                                         {"text", "Röhre \"A\"\\\n\t\x01"},
                                         {"sent", json_array{"sx! od", "sx! reset"}},
                                         {"empty", json_object{}}};
    const auto line = write_json(value);
    EXPECT_EQ(line,
              "{\"kind\":\"outcome\",\"pid\":4242,\"client\":null,\"ok\":true,\"text\":\"Röhre \\\"A\\\"\\\\\\n\\t"
              "\\u0001\",\"sent\":[\"sx! od\",\"sx! reset\"],\"empty\":{}}");
    EXPECT_EQ(parse_json(line), value);
}

TEST(Json, ReadsEscapesAndBlanks) {
    const auto value = parse_json(" { \"a\" : [ 1.5 , -2e3, \"\\u00e9\\ud83d\\ude00\\/\" ] } ");
    const auto* items = value.find("a")->array();
    ASSERT_EQ(items->size(), 3u);
    EXPECT_EQ(*(*items)[0].number(), 1.5);
    EXPECT_EQ(*(*items)[1].number(), -2000);
    EXPECT_EQ(*(*items)[2].string(), "é😀/");
}

TEST(Json, RefusesWhatIsNotJson) {
    const char* cases[] = {
        "",   "{", "{\"a\":1,}", "{\"a\" 1}", "[1 2]",       "\"open", "\"a\\x\"",      "01",
        "1.", "-", "tru",        "{} {}",     "\"\\ud800\"", "{a:1}",  "\"tab\there\"",
    };
    for (const char* text : cases) EXPECT_THROW(parse_json(text), json_error) << text;
    EXPECT_THROW(parse_json(std::string(100, '[') + std::string(100, ']')), json_error);
}

}  // namespace
}  // namespace vorlix::audit
