// A layout that loads but lacks a widget the game binds by tag (or holds one
// of another type there) would leave a menu or a game scene that can never go
// on. The game refuses it as it loads: one line names the file and the tag,
// and the game ends with status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/layout_format.h"
#include "support/commands.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::ui::layout::NodeDesc;
using engine::ui::layout::NodeType;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";
constexpr const char* kMenu = "layer/menu.csb";
constexpr const char* kGame = "layer/gamescene.csb";

// What is done to the widget: taken out with what it holds, or turned into
// an empty panel where the game expects a button, a label or an image.
enum class Change { Drop, Retype };

struct WidgetCase {
  const char* file;
  int tag;
  Change change;
};

void PrintTo(const WidgetCase& c, std::ostream* out) {
  *out << c.file << " tag " << c.tag << (c.change == Change::Drop ? " dropped" : " retyped");
}

// Every widget the game binds by tag, and whether it is a panel (a panel is
// only dropped: no other type would stand in for it).
struct Bound {
  const char* file;
  int tag;
  bool panel;
};

std::vector<Bound> boundWidgets() {
  std::vector<Bound> rows = {
      // The menu's panel, its buttons and sound switch, the two pages and their close buttons.
      {kMenu, 243, true},
      {kMenu, 246, false},
      {kMenu, 1003068, false},
      {kMenu, 1003070, false},
      {kMenu, 1003072, false},
      {kMenu, 1003074, false},
      {kMenu, 1003077, false},
      {kMenu, 1003056, true},
      {kMenu, 1003079, false},
      {kMenu, 1003064, true},
      {kMenu, 1003080, false},
      // The action buttons.
      {kGame, 4, true},
      {kGame, 35, false},
      {kGame, 33, false},
      {kGame, 42, false},
      {kGame, 37, false},
      // The HUD's counters and the skill count.
      {kGame, 6, true},
      {kGame, 7, true},
      {kGame, 8, false},
      {kGame, 23, true},
      {kGame, 24, false},
      {kGame, 25, true},
      {kGame, 26, false},
      {kGame, 27, true},
      {kGame, 28, false},
      {kGame, 29, true},
      {kGame, 30, false},
      {kGame, 43, false},
      // The revive panel.
      {kGame, 148, true},
      {kGame, 170, false},
      {kGame, 168, false},
      {kGame, 149, true},
      {kGame, 152, false},
      {kGame, 150, false},
      {kGame, 151, false},
      // The pause panel.
      {kGame, 140, true},
      {kGame, 144, false},
      {kGame, 1002998, false},
      // The start panel.
      {kGame, 217, true},
      {kGame, 241, false},
      {kGame, 242, false},
      {kGame, 237, true},
      {kGame, 238, false},
      {kGame, 219, true},
      {kGame, 220, false},
      {kGame, 240, false},
      {kGame, 239, false},
  };
  // The eight rank badges of the revive panel and of the start panel.
  for (int i = 0; i < 8; ++i) {
    rows.push_back({kGame, 153 + 2 * i, false});
    rows.push_back({kGame, 222 + 2 * i, false});
  }
  return rows;
}

std::vector<WidgetCase> cases() {
  std::vector<WidgetCase> all;
  for (const Bound& row : boundWidgets()) {
    all.push_back({row.file, row.tag, Change::Drop});
    if (!row.panel) all.push_back({row.file, row.tag, Change::Retype});
  }
  return all;
}

// Applies the change to the first node with the tag below parent, depth first.
bool change(NodeDesc& parent, int tag, Change how) {
  for (auto it = parent.children.begin(); it != parent.children.end(); ++it) {
    if (it->tag == tag) {
      if (how == Change::Drop) {
        parent.children.erase(it);
      } else {
        NodeDesc panel;
        panel.tag = it->tag;
        panel.name = it->name;
        panel.position = it->position;
        panel.size = {40, 40};
        panel.children = std::move(it->children);
        *it = std::move(panel);
      }
      return true;
    }
    if (change(*it, tag, how)) return true;
  }
  return false;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class LayoutWidget : public ::testing::TestWithParam<WidgetCase> {};

TEST_P(LayoutWidget, MissingOrOfAnotherTypeEndsTheGameNamingFileAndTag) {
  const WidgetCase& c = GetParam();
  engine::testing::TempFolder dir;
  const fs::path tree = dir.path() / "assets";
  fs::copy(FLIPSIDE_BUILD_DIR "/assets", tree, fs::copy_options::recursive);

  std::string why;
  std::optional<NodeDesc> root = engine::ui::layout::decode(readAll(tree / c.file), why);
  ASSERT_TRUE(root) << why;
  ASSERT_TRUE(change(*root, c.tag, c.change)) << "no tag " << c.tag << " in " << c.file;
  const std::string bytes = engine::ui::layout::encode(*root, why);
  ASSERT_FALSE(bytes.empty()) << why;
  std::ofstream(tree / c.file, std::ios::binary | std::ios::trunc) << bytes;

  // The menu's layout is met at once; the game scene's after the start.
  std::ofstream(dir.path() / "start.txt") << "0.5 tap-widget 246\n6 quit\n";
  auto r = engine::testing::runCommand(
      "timeout -s KILL 60 " + kBinary + " --headless --script '" +
      (dir.path() / "start.txt").string() + "' --assets '" + tree.string() + "' --profile-dir '" +
      (dir.path() / "profile").string() + "' --set isFirstGame=false");

  EXPECT_EQ(r.exitCode, 1) << r.output;
  const std::string named = "ERROR ui: " + std::string(c.file) + ": ";
  const size_t line = r.output.find(named);
  ASSERT_NE(line, std::string::npos) << r.output;
  const std::string said = r.output.substr(line, r.output.find('\n', line) - line);
  EXPECT_NE(said.find("tag " + std::to_string(c.tag)), std::string::npos) << said;
  EXPECT_NE(said.find(c.change == Change::Drop ? "no " : "is of type panel"), std::string::npos)
      << said;
  EXPECT_NE(r.output.find("the game cannot run without " + std::string(c.file)), std::string::npos)
      << r.output;
}

INSTANTIATE_TEST_SUITE_P(Bound, LayoutWidget, ::testing::ValuesIn(cases()));

}  // namespace
