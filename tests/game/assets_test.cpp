// The built asset tree holds what the game code looks up: every widget it
// finds by tag in the two layouts, with the widget type it casts to, and the
// pictures and fonts it loads by name.
#include "engine/base/assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/render/bitmap_font.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "engine/stage/stage.h"

namespace {

using engine::ui::Widget;

constexpr const char* kMenu = "layer/menu.csb";
constexpr const char* kGame = "layer/gamescene.csb";
// Stands for the layout's root as a parent.
constexpr int kRoot = -1;

enum class Kind { Panel, Button, CheckBox, Label, Image };

struct TaggedWidget {
  const char* file;
  int tag;
  Kind kind;
  int parent;  // tag of the direct parent, or kRoot
};

bool isKind(Widget* w, Kind kind) {
  switch (kind) {
    case Kind::Panel:
      return dynamic_cast<engine::ui::Panel*>(w) != nullptr;
    case Kind::Button:
      return dynamic_cast<engine::ui::Button*>(w) != nullptr;
    case Kind::CheckBox:
      return dynamic_cast<engine::ui::CheckBox*>(w) != nullptr;
    case Kind::Label:
      return dynamic_cast<engine::ui::Label*>(w) != nullptr;
    case Kind::Image:
      return dynamic_cast<engine::ui::Image*>(w) != nullptr;
  }
  return false;
}

std::vector<TaggedWidget> taggedWidgets() {
  std::vector<TaggedWidget> rows = {
      // The menu: its panel with the buttons and the sound switch, and the two pages.
      {kMenu, 243, Kind::Panel, kRoot},
      {kMenu, 246, Kind::Button, 243},
      {kMenu, 1003068, Kind::Button, 243},
      {kMenu, 1003070, Kind::Button, 243},
      {kMenu, 1003072, Kind::Button, 243},
      {kMenu, 1003074, Kind::Button, 243},
      {kMenu, 1003077, Kind::CheckBox, 243},
      {kMenu, 1003056, Kind::Panel, kRoot},
      {kMenu, 1003079, Kind::Button, 1003056},
      {kMenu, 1003064, Kind::Panel, kRoot},
      {kMenu, 1003080, Kind::Button, 1003064},
      // The game scene's top-level parts.
      {kGame, 4, Kind::Panel, kRoot},
      {kGame, 6, Kind::Panel, kRoot},
      {kGame, 148, Kind::Panel, kRoot},
      {kGame, 140, Kind::Panel, kRoot},
      {kGame, 217, Kind::Panel, kRoot},
      // Action buttons.
      {kGame, 35, Kind::Button, 4},
      {kGame, 33, Kind::Button, 4},
      {kGame, 42, Kind::Button, 4},
      {kGame, 37, Kind::Button, 4},
      // HUD: a small panel per counter, and the skill count on its own.
      {kGame, 7, Kind::Panel, 6},
      {kGame, 8, Kind::Label, 7},
      {kGame, 23, Kind::Panel, 6},
      {kGame, 24, Kind::Label, 23},
      {kGame, 25, Kind::Panel, 6},
      {kGame, 26, Kind::Label, 25},
      {kGame, 27, Kind::Panel, 6},
      {kGame, 28, Kind::Label, 27},
      {kGame, 29, Kind::Panel, 6},
      {kGame, 30, Kind::Label, 29},
      {kGame, 43, Kind::Label, 6},
      // Revive panel.
      {kGame, 170, Kind::Button, 148},
      {kGame, 168, Kind::Button, 148},
      {kGame, 149, Kind::Panel, 148},
      {kGame, 152, Kind::Label, 149},
      {kGame, 150, Kind::Label, 149},
      {kGame, 151, Kind::Label, 149},
      // Pause panel.
      {kGame, 144, Kind::Button, 140},
      {kGame, 1002998, Kind::Button, 140},
      // Start panel.
      {kGame, 241, Kind::Button, 217},
      {kGame, 237, Kind::Panel, 217},
      {kGame, 238, Kind::Label, 237},
      {kGame, 219, Kind::Panel, 217},
      {kGame, 220, Kind::Label, 219},
      {kGame, 239, Kind::Image, 217},
      {kGame, 242, Kind::Button, 217},  // back to the menu
      {kGame, 240, Kind::Label, 217},   // time to the next stamina
  };
  // The eight rank badges of the revive panel and of the start panel.
  for (int i = 0; i < 8; ++i) {
    rows.push_back({kGame, 153 + 2 * i, Kind::Image, 148});
    rows.push_back({kGame, 222 + 2 * i, Kind::Image, 217});
  }
  return rows;
}

void collectTags(engine::Node* node, std::map<int, int>& counts) {
  for (engine::Node* child : node->children()) {
    if (child->tag() != -1) ++counts[child->tag()];
    collectTags(child, counts);
  }
}

// Names of the widgets that claim touches, other than buttons and check boxes.
void collectOtherTouchClaimers(engine::Node* node, std::string& names) {
  auto* w = dynamic_cast<Widget*>(node);
  if (w && w->isTouchable() && !isKind(w, Kind::Button) && !isKind(w, Kind::CheckBox)) {
    names += " '" + w->name() + "'";
  }
  for (engine::Node* child : node->children()) collectOtherTouchClaimers(child, names);
}

class BuiltAssets : public ::testing::Test {
 protected:
  void SetUp() override { engine::assets::setRoot(FLIPSIDE_ASSETS); }
  engine::Stage stage_;
};

TEST_F(BuiltAssets, LayoutsHoldEveryTaggedWidgetOnceWithItsTypeAndParent) {
  std::map<std::string, Widget*> roots;
  for (const char* file : {kMenu, kGame}) {
    roots[file] = engine::ui::loadLayout(file);
    ASSERT_NE(roots[file], nullptr) << file;
    std::map<int, int> counts;
    collectTags(roots[file], counts);
    for (const auto& [tag, count] : counts) EXPECT_EQ(count, 1) << file << " tag " << tag;
  }

  for (const TaggedWidget& row : taggedWidgets()) {
    SCOPED_TRACE(std::string(row.file) + " tag " + std::to_string(row.tag));
    Widget* root = roots[row.file];
    Widget* w = engine::ui::findWidgetByTag(root, row.tag);
    if (!w) {
      ADD_FAILURE() << "missing";
      continue;
    }
    EXPECT_TRUE(isKind(w, row.kind));
    if (row.parent == kRoot) {
      EXPECT_EQ(w->parent(), root);
    } else {
      EXPECT_EQ(w->parent()->tag(), row.parent);
    }
    if (row.kind == Kind::Button || row.kind == Kind::CheckBox) {
      EXPECT_TRUE(w->isTouchable());
    }
  }

  // The stamina countdown only shows while a start waits for stamina.
  if (Widget* countdown = engine::ui::findWidgetByTag(roots[kGame], 240)) {
    EXPECT_FALSE(countdown->isVisible());
  }

  // A panel claiming touches in the game frame would swallow the taps meant
  // for the screen halves behind it.
  std::string claimers;
  collectOtherTouchClaimers(roots[kGame], claimers);
  EXPECT_EQ(claimers, "");
}

TEST_F(BuiltAssets, PicturesAndTheNumberFontLoad) {
  struct Picture {
    const char* path;
    int width, height;
  };
  const Picture named[] = {{"loading.png", 200, 80},
                           {"time2.png", 80, 80},
                           {"time1.png", 80, 80},
                           {"time0.png", 80, 80},
                           {"ui/menu/background.png", 960, 540}};
  for (const Picture& p : named) {
    engine::Texture* texture = engine::Stage::current()->textures().get(p.path);
    ASSERT_NE(texture, nullptr) << p.path;
    EXPECT_EQ(texture->width(), p.width) << p.path;
    EXPECT_EQ(texture->height(), p.height) << p.path;
  }

  // Every picture of the menu and the game frame, pressed looks included.
  const std::filesystem::path root = FLIPSIDE_ASSETS;
  int pictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "ui")) {
    if (entry.path().extension() != ".png") continue;
    std::string path = std::filesystem::relative(entry.path(), root).string();
    EXPECT_NE(engine::Stage::current()->textures().get(path), nullptr) << path;
    ++pictures;
  }
  EXPECT_GT(pictures, 0);

  engine::BitmapFont* font = engine::Stage::current()->fonts().get("fonts/number.fnt");
  ASSERT_NE(font, nullptr);
  for (char c : std::string("0123456789-:")) {
    EXPECT_NE(font->glyph(static_cast<unsigned char>(c)), nullptr) << c;
  }
  // Numbers sit in 48-point pills.
  EXPECT_LE(font->lineHeight(), 48);
}

// The tutorial shows each picture at its button's position, 80 points above it
// (80 to the right for the skill): there the whole picture must be on screen.
TEST_F(BuiltAssets, TutorialPicturesFitOnScreenWhereTheyAreShown) {
  ASSERT_TRUE(engine::Stage::current()->frames().addSheet("teach/teach.plist"));
  Widget* root = engine::ui::loadLayout(kGame);
  ASSERT_NE(root, nullptr);
  struct Prompt {
    const char* frame;
    int buttonTag;
    engine::Vec2 offset;
  };
  const Prompt prompts[] = {{"xiafan.png", 33, {0, 80}},
                            {"shangfan.png", 35, {0, 80}},
                            {"tiaoyue.png", 35, {0, 80}},
                            {"ertiaoyue.png", 35, {0, 80}},
                            {"skill.png", 42, {80, 0}}};
  for (const Prompt& p : prompts) {
    SCOPED_TRACE(p.frame);
    engine::SheetFrame* frame = engine::Stage::current()->frames().frame(p.frame);
    ASSERT_NE(frame, nullptr);
    Widget* button = engine::ui::findWidgetByTag(root, p.buttonTag);
    ASSERT_NE(button, nullptr);
    const engine::Vec2 centre = button->parent()->toWorld(button->position()) + p.offset;
    const engine::Size size = frame->originalSize();
    EXPECT_GE(centre.x - size.width / 2, 0);
    EXPECT_LE(centre.x + size.width / 2, 960);
    EXPECT_GE(centre.y - size.height / 2, 0);
    EXPECT_LE(centre.y + size.height / 2, 540);
  }
}

// The help page's words, as its picture's source writes them.
std::vector<std::string> helpPageTexts() {
  const std::filesystem::path source = std::filesystem::path(FLIPSIDE_FIXTURES) / ".." / ".." /
                                       "assets" / "pictures" / "ui" / "menu" / "help_page.svg";
  std::ifstream in(source);
  const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> texts;
  const std::regex text(R"(<text[^>]*>([^<]*)</text>)");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
       ++it) {
    texts.push_back((*it)[1]);
  }
  return texts;
}

// Every key the desktop gives the game is on the help page, on a key cap of
// its own followed by what it does, and so are what the magnet pickup costs
// and that a game controller plays too.
TEST(HelpPage, ListsEveryKeyAndWhatTheMagnetCosts) {
  const std::vector<std::string> texts = helpPageTexts();
  ASSERT_FALSE(texts.empty());
  const std::pair<const char*, const char*> keys[] = {
      {"Up", "jump"},  {"Down", "flip"}, {"S", "skill"},
      {"P", "pause"},  {"R", "revive"},  {"Enter", "start, replay or resume"},
      {"Esc", "back"},
  };
  for (auto [key, does] : keys) {
    SCOPED_TRACE(key);
    auto cap = std::find(texts.begin(), texts.end(), key);
    ASSERT_NE(cap, texts.end());
    ASSERT_NE(cap + 1, texts.end());
    EXPECT_EQ((cap + 1)->rfind(does, 0), 0u) << *(cap + 1);
  }
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Space"), texts.end());
  std::string all;
  for (const std::string& t : texts) all += t + " ";
  EXPECT_NE(all.find("magnet pickup"), std::string::npos);
  EXPECT_NE(all.find("costs 150 coins"), std::string::npos);
  EXPECT_NE(all.find("controllers too"), std::string::npos) << "a controller plays as well";
}

}  // namespace
