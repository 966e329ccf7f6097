/*
 * Checks the limits a content text must keep to be parsed, and how a fault in it is reported. A
 * table of texts drives one parameterised test: each row is either sound or names the path and
 * message of the single fault expected. The texts are built by small generators, so that they sit
 * exactly at a limit or just past it. Two plain tests cover syntax faults and the short
 * descriptions of values.
 */
#include "engine/assets/ContentJson.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using engine::ContentError;
using engine::ContentJson;
using ::testing::HasSubstr;

std::string repeated(std::string_view piece, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += piece;
  return out;
}

// The count must be at least 1, as one element is written without a comma: numbers(3) gives
// [0,0,0].
std::string numbers(std::size_t count) {
  return "[" + repeated("0,", count - 1) + "0]";
}

// The keys are numbered so that none repeats: keys(2) gives {"k0":0,"k1":0}.
std::string keys(std::size_t count) {
  std::string out = "{";
  for (std::size_t i = 0; i < count; ++i) out += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":0";
  return out + "}";
}

struct Case {
  const char* what;
  std::string text;
  std::string path;     // where the fault is; ignored for a sound text
  std::string message;  // part of what it says; empty for a sound text
};

// In TooManyValuesInAll the containers count as values too. The outer array and 24 inner ones of
// 4001 values make 96025, the 25th inner array is value 96026, and its element 3974 is value
// 100001, the first past the limit. NestedFarPastTheLimitUnclosed is 200000 pieces of 5 bytes,
// which stays under the byte limit, so the nesting is what stops it.
const std::vector<Case>& cases() {
  static const std::vector<Case> rows = {
      {"LastElementBeyondDouble", R"({"a": [1, 2, 1e309]})", "/a/2", "number overflow parsing '1e309'"},
      {"EscapedKeyBeyondDouble", R"({"a": {"b~/c": -1e309}})", "/a/b~0~1c",
       "number overflow parsing '-1e309'"},
      {"RootBeyondDouble", "1e309", "", "number overflow"},
      {"NestedToTheLimit", repeated("[", 64) + repeated("]", 64), "", ""},
      {"NestedPastTheLimit", repeated("[", 65) + repeated("]", 65), repeated("/0", 64),
       "nesting deeper than 64"},
      {"NestedFarPastTheLimitUnclosed", repeated("{\"x\":", 1000000 / 5), repeated("/x", 64),
       "nesting deeper"},
      {"ArrayAtTheLimit", numbers(4096), "", ""},
      {"ArrayPastTheLimit", numbers(4097), "/4096", "more than 4096 members"},
      {"ObjectPastTheLimit", keys(4097), "/k4096", "more than 4096 members"},
      {"ArrayOfArraysPastTheLimit", "[" + repeated("[0],", 4096) + "[0]]", "/4096", "more than 4096 members"},
      {"TooManyValuesInAll", "[" + repeated(numbers(4000) + ",", 25) + numbers(4000) + "]", "/24/3974",
       "more than 100000 values"},
      {"TooManyBytes", "[" + repeated(" ", ContentJson::kMaxBytes) + "]", "", "larger than 1048576 bytes"},
  };
  return rows;
}

class ContentJsonLimits : public ::testing::TestWithParam<Case> {};

// An empty message marks a sound text, which must parse without any error. Otherwise exactly one
// error is expected, even where the text goes on being wrong after the first fault.
TEST_P(ContentJsonLimits, StopAtTheFirstFaultWithItsPath) {
  std::vector<ContentError> errors;
  const bool parsed = ContentJson::parse(GetParam().text, "Some/File.json", errors).has_value();
  if (GetParam().message.empty()) {
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(errors.empty());
    return;
  }
  EXPECT_FALSE(parsed);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "Some/File.json");
  EXPECT_EQ(errors[0].path, GetParam().path);
  EXPECT_THAT(errors[0].message, HasSubstr(GetParam().message));
  EXPECT_EQ(errors[0].toString().find('\n'), std::string::npos);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Texts, ContentJsonLimits, ::testing::ValuesIn(cases()),
                         [](const auto& row) { return std::string(row.param.what); });

TEST(ContentJson, SyntaxFaultsKeepTheirLineAndColumn) {
  std::vector<ContentError> errors;
  EXPECT_FALSE(ContentJson::parse("{\n  \"a\": }", "F.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  // Both numbers count from 1: the stray brace is the eighth character of the second line, after
  // two spaces, "a", a colon and a space.
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_EQ(errors[0].column, 8);
}

TEST(ContentJson, DescribesAValueInAFewWords) {
  EXPECT_EQ(ContentJson::describe(nlohmann::json::parse(numbers(4000))), "an array of 4000 elements");
  EXPECT_EQ(ContentJson::describe(nlohmann::json::parse(keys(3))), "an object");
  EXPECT_EQ(ContentJson::describe("x"), "\"x\"");
  EXPECT_EQ(ContentJson::describe(std::string(500, 'x')), "a long string");
  EXPECT_EQ(ContentJson::describe(1.5), "1.5");
}

}  // namespace
