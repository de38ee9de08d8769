// The log's lines: every byte a terminal would act on is written out, and a
// fault said once is not said again until the log has a new listener.
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

struct Heard {
  Heard() {
    log::setSink(
        [this](LogLevel, const std::string&, const std::string& text) { lines.push_back(text); });
  }
  ~Heard() { log::setSink({}); }
  std::vector<std::string> lines;
};

TEST(Log, LinesAreWrittenPrintableAndAQuoteMadePrintableStaysAsItIs) {
  Heard heard;
  log::error("test", "unknown action '%s'", "t\x1b]0;owned\x07p");
  log::warning("test", "two\nlines");
  log::error("test", "%s", log::printable("caf\xc3\xa9").c_str());
  const std::vector<std::string> said = {"unknown action 't\\x1b]0;owned\\x07p'", "two\\x0alines",
                                         "caf\\xc3\\xa9"};
  EXPECT_EQ(heard.lines, said);
}

TEST(Log, AFaultSaidOnceIsSaidAgainOnlyToANewListener) {
  {
    Heard heard;
    for (int i = 0; i < 3; ++i) log::warningOnce("test", "tile %d has no type", 7);
    log::warningOnce("test", "tile %d has no type", 8);
    log::errorOnce("test", "tile %d has no type", 7);  // the same line at another level
    log::warning("test", "tile %d has no type", 7);    // the plain function always writes
    const std::vector<std::string> said = {"tile 7 has no type", "tile 8 has no type",
                                           "tile 7 has no type"};
    EXPECT_EQ(heard.lines, said);
  }
  Heard again;
  log::warningOnce("test", "tile %d has no type", 7);
  EXPECT_EQ(again.lines.size(), 1u);
}

}  // namespace
