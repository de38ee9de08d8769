// The --script reader on its own: what it refuses, and where it says the fault is.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "launcher/script.h"

namespace flipside {
namespace {

// One refused script. The pointers are to string literals, so copying a case into the parameter
// list leaves nothing to free.
struct BadScript {
  // Becomes the test's name suffix, so it must be unique in the suite and hold only letters,
  // digits or underscores.
  const char* name;
  const char* text;
  const char* error;  // the whole error line
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadScript's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const BadScript& c, std::ostream* out) { *out << c.name; }

class BadScriptText : public testing::TestWithParam<BadScript> {};

TEST_P(BadScriptText, IsRefusedNamingTheLine) {
  std::istringstream in(GetParam().text);
  ScriptParse parsed = parseScript(in, "s.txt");
  EXPECT_FALSE(parsed.ok());
  // Compared whole, so the file name, line number and wording all count. Comment lines are counted
  // too: in NotATime the fault after one comment is at s.txt:2.
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_TRUE(parsed.actions.empty());
}

// The first four came from the fuzzer: numbers whose conversion to the
// action's int or float was undefined.
INSTANTIATE_TEST_SUITE_P(
    Script, BadScriptText,
    testing::Values(BadScript{"TagBeyondInt", "0.5 tap 1 2\n1 tap-widget 2555055550\n",
                              "s.txt:2: tap-widget needs a whole-number tag"},
                    BadScript{"FractionalTag", "1 tap-widget 24.6\n",
                              "s.txt:1: tap-widget needs a whole-number tag"},
                    BadScript{"PointBeyondFloat", "1 tap 1e300 0\n",
                              "s.txt:1: tap needs a point within 1000000 points of the origin"},
                    BadScript{"PointFarOff", "1 down 5 -1000000.5\n",
                              "s.txt:1: down needs a point within 1000000 points of the origin"},
                    BadScript{"NotATime", "# only a comment\nsoon tap 1 2\n",
                              "s.txt:2: 'soon' is not a time in seconds"},
                    BadScript{"MissingNumber", "1 up 5\n", "s.txt:1: up needs 2 numbers"},
                    BadScript{"UnknownKeyName", "0.5 keysym W\n1 keysym Wubble\n",
                              "s.txt:2: keysym needs a key name SDL knows ('Wubble' is none)"},
                    BadScript{"NoKeyName", "1 keysym   # the name forgotten\n",
                              "s.txt:1: keysym needs a key name SDL knows ('' is none)"}),
    [](const testing::TestParamInfo<BadScript>& c) { return std::string(c.param.name); });

// Both limits are inclusive: 1000000 is read here, while PointFarOff's -1000000.5 is refused.
TEST(Script, ReadsTagsAndPointsAtTheEdgeOfTheirRanges) {
  std::istringstream in("2 tap -1000000 1000000\n1 tap-widget -2147483648\n");
  ScriptParse parsed = parseScript(in, "s.txt");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  // Stops the test before the indexing below could run past the end.
  ASSERT_EQ(parsed.actions.size(), 2u);
  EXPECT_EQ(parsed.actions[0].tag, INT_MIN);
  EXPECT_EQ(parsed.actions[0].line, 2);
  EXPECT_EQ(parsed.actions[1].point, engine::Vec2(-1e6f, 1e6f));
}

}  // namespace
}  // namespace flipside
