// A line that quotes a file's own text (an action of a script, a picture a
// layout names, a tileset a map names, a particle file's texture) writes
// every byte a terminal would act on as \xNN: a damaged or hostile file
// cannot retitle the terminal or forge a line of the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "engine/ui/layout_format.h"
#include "support/commands.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";
// Sets the terminal's title, and rings.
const std::string kTitleEscape = "\x1b]0;owned\x07";
const std::string kWrittenOut = "\\x1b]0;owned\\x07";

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

struct QuoteCase {
  const char* name;
  const char* file;  // in the asset tree; null: the script itself is the file
  const char* from;  // the text of the file the escape goes into
  const char* script;
};

void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

// The start button's picture in the menu's layout gets the escape in its name.
void renameStartPicture(const fs::path& file) {
  namespace layout = engine::ui::layout;
  std::string why;
  std::optional<layout::NodeDesc> root = layout::decode(readAll(file), why);
  ASSERT_TRUE(root) << why;
  layout::NodeDesc* panel = &root->children.front();
  for (layout::NodeDesc& child : root->children) {
    for (layout::NodeDesc& button : child.children) {
      if (button.tag == 246) panel = &button;
    }
  }
  ASSERT_EQ(panel->tag, 246);
  panel->pictures[layout::kButtonNormal].name = "start" + kTitleEscape + ".png";
  const std::string bytes = layout::encode(*root, why);
  ASSERT_FALSE(bytes.empty()) << why;
  writeAll(file, bytes);
}

class QuotedBytes : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedBytes, AreWrittenOutInTheLog) {
  const QuoteCase& c = GetParam();
  engine::testing::TempFolder dir;
  const fs::path tree = dir.path() / "assets";
  fs::copy(FLIPSIDE_BUILD_DIR "/assets", tree, fs::copy_options::recursive);
  std::string script = c.script;
  if (!c.file) {
    script.replace(script.find(c.from), std::string(c.from).size(), c.from + kTitleEscape);
  } else if (std::string(c.file) == "layer/menu.csb") {
    renameStartPicture(tree / c.file);
  } else {
    std::string bytes = readAll(tree / c.file);
    const size_t at = bytes.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from << " is not in " << c.file;
    bytes.insert(at + std::string(c.from).size(), kTitleEscape);
    writeAll(tree / c.file, bytes);
  }
  writeAll(dir.path() / "script.txt", script);

  auto r = engine::testing::runCommand("timeout -s KILL 60 " + kBinary +
                                       " --headless --autoplay --seconds 8 --set isFirstGame=false"
                                       " --set tiliCount=3 --script '" +
                                       (dir.path() / "script.txt").string() + "' --assets '" +
                                       tree.string() + "' --profile-dir '" +
                                       (dir.path() / "profile").string() + "'");

  EXPECT_NE(r.output.find(kWrittenOut), std::string::npos) << r.output;
  EXPECT_TRUE(std::all_of(r.output.begin(), r.output.end(), [](char ch) {
    return ch == '\n' || (ch >= 0x20 && ch < 0x7f);
  })) << r.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, QuotedBytes,
    ::testing::Values(QuoteCase{"scriptAction", nullptr, "tap", "0.5 tap 10 10\n"},
                      QuoteCase{"scriptArgument", nullptr, "tap-widget 9", "0.5 tap-widget 9\n"},
                      QuoteCase{"layoutPicture", "layer/menu.csb", "", "7 quit\n"},
                      QuoteCase{"mapTileset", "map/map9.tmx", "source=\"items", "7 quit\n"},
                      QuoteCase{"particleTexture", "particle/fire.plist",
                                "<key>textureFileName</key><string>", "7 quit\n"}),
    [](const ::testing::TestParamInfo<QuoteCase>& param) { return std::string(param.param.name); });

}  // namespace
