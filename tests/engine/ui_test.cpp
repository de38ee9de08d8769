/*
 * Drives widgets through a running stage and checks which touch phases their handlers hear, how
 * they look, how a label fits its field and how findByTag searches. UiTest sends each touch
 * through the stage's queue and one step, and collects phases and log lines in members that the
 * tests compare. The rest checks layouts, which go from JSON to a NodeDesc tree, from there to
 * bytes, and from bytes to widgets. Damaged bytes must give null and one log line; they are
 * patched at fixed offsets, which have to match the format.
 */
#include "engine/ui/ui.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/renderer.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "engine/ui/layout_format.h"
#include "engine/ui/layout_source.h"

namespace engine::ui {
namespace {

namespace fs = std::filesystem;
using layout::NodeDesc;
using layout::NodeType;
using P = TouchPhase;

const fs::path kFixtures = FLIPSIDE_FIXTURES "/ui";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Layouts go into subfolders such as layer/, and an ofstream does not create folders.
void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A private copy of the fixture pictures and font that a test may add files to.
class TempAssetTree {
 public:
  // Made in the test body, after SetUp has set the shared fixtures as the root, so this root is
  // the one in force. The folder is filled before setRoot points at it.
  TempAssetTree() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) /
           ("ui_" + std::string(info->name()) + "_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(kFixtures)) fs::copy(entry.path(), dir_);
    assets::setRoot(dir_);
  }
  ~TempAssetTree() {
    // The root moves back first, so it does not name a folder that has been removed.
    assets::setRoot(kFixtures);
    fs::remove_all(dir_);
  }
  void write(const std::string& relative, const std::string& bytes) const {
    writeFile(dir_ / relative, bytes);
  }

 private:
  fs::path dir_;
};

struct DrawCall {
  std::string texture;  // "colour" for a plain fill
  Color4 color;
};

// Draws nothing and keeps one entry for each call that has vertices, in drawing order, so a later
// entry lies on top of an earlier one. The first vertex's color stands for the whole call.
class RecordingRenderer : public Renderer {
 public:
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override {
    // An empty call is skipped, as it has no vertices[0] to read.
    if (count) calls.push_back({texture ? texture->name() : "colour", vertices[0].color});
  }
  std::vector<DrawCall> calls;
};

// A stage running one plain scene with a listener behind every widget that
// counts the touches nothing in front of it claimed.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets::setRoot(kFixtures);
    // Set before the scene is made, so that lines from setting up count as well.
    log::setSink([this](LogLevel, const std::string& tag, const std::string& text) {
      lines.push_back(tag + ": " + text);
    });
    scene = Scene::create();
    stage.runFirst(scene);
    TouchListener* behind = TouchListener::create();
    // Counts only touches that begin, so one tap adds one. A touch that a widget claims does not
    // get this far.
    behind->onBegan = [this](const Touch&) {
      ++heardBehind;
      return true;
    };
    Stage::current()->input().addListener(behind, scene);
  }
  // The sink holds a pointer to this fixture, which is gone after the test; a later line would
  // write through it.
  void TearDown() override { log::setSink({}); }

  // Each phase gets its own step, so its handlers have run when this returns and a test can look
  // at the state between two phases.
  void touch(P phase, Vec2 point) {
    stage.queueTouch(phase, 0, point);
    stage.step();
  }
  void tap(Vec2 point) {
    touch(P::Began, point);
    touch(P::Ended, point);
  }
  // A 40 x 20 button centred on (200, 100) whose callback records the phases it hears.
  Button* addButton(Node* parent) {
    Button* button = Button::create(filePicture("button.png"), filePicture("button_down.png"));
    button->setPosition(200, 100);
    button->setTouchHandler([this](Widget*, P phase) { phases.push_back(phase); });
    parent->addChild(button);
    return button;
  }

  Stage stage;
  Scene* scene = nullptr;
  int heardBehind = 0;
  std::vector<P> phases;
  std::vector<std::string> lines;
};

TEST_F(UiTest, ButtonHearsBeganMovesAndEndedWhenReleasedOnIt) {
  Button* button = addButton(scene);
  ASSERT_EQ(button->contentSize(), Size(40, 20));  // the picture's own size

  touch(P::Began, {200, 100});
  EXPECT_TRUE(button->isHighlighted());
  // (215, 105) is still 5 short of both the right and the top edge, so the release there counts as
  // Ended.
  touch(P::Moved, {215, 105});
  touch(P::Ended, {215, 105});

  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Ended}));
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(heardBehind, 0) << "the button swallows the touch it claims";

  tap({230, 100});  // beside it: not claimed, the listener behind hears it
  EXPECT_EQ(phases.size(), 3u);
  EXPECT_EQ(heardBehind, 1);
}

TEST_F(UiTest, ReleasingOffTheButtonCancelsAndTheHighlightFollowsTheFinger) {
  Button* button = addButton(scene);
  touch(P::Began, {200, 100});
  // A held button goes on hearing Moved while the finger is off it; only the highlight changes.
  touch(P::Moved, {300, 300});
  EXPECT_FALSE(button->isHighlighted());
  touch(P::Moved, {205, 95});
  EXPECT_TRUE(button->isHighlighted());
  touch(P::Moved, {200, 111});  // just above the top edge
  // The top edge is at y 110. Where the finger is let go decides the last phase: Cancelled here,
  // although an earlier move had brought it back onto the button.
  touch(P::Ended, {200, 111});
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Moved, P::Moved, P::Moved, P::Cancelled}));
}

TEST_F(UiTest, AWidgetMadeInertWhileHeldReportsCancelledOnRelease) {
  Panel* panel = Panel::create({960, 540});
  scene->addChild(panel);
  Button* button = addButton(panel);
  button->setTouchHandler([&](Widget*, P phase) {
    phases.push_back(phase);
    if (phase == P::Began) panel->setEnabled(false);  // the way a pause disables a panel
  });
  // The release lands on the button, so it is the disabled panel that turns Ended into Cancelled.
  // The handler still hears a last phase and learns that the touch it saw begin is over.
  tap({200, 100});
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Cancelled}));
}

TEST_F(UiTest, HiddenOrDisabledWidgetsAndAncestorsMakeAButtonInert) {
  struct Case {
    const char* what;
    std::function<void(Node& holder, Panel& panel, Button& button)> spoil;
  };
  // Each case changes one of three levels, the holder, the panel or the button, so the button has
  // to ask its ancestors and not just its own flags.
  const std::vector<Case> cases = {
      {"button disabled", [](Node&, Panel&, Button& b) { b.setEnabled(false); }},
      {"button hidden", [](Node&, Panel&, Button& b) { b.setVisible(false); }},
      {"button not touch-enabled", [](Node&, Panel&, Button& b) { b.setTouchable(false); }},
      {"panel disabled", [](Node&, Panel& p, Button&) { p.setEnabled(false); }},
      {"panel hidden", [](Node&, Panel& p, Button&) { p.setVisible(false); }},
      {"plain node above the panel hidden", [](Node& n, Panel&, Button&) { n.setVisible(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* holder = Node::create();
    Panel* panel = Panel::create({960, 540});
    scene->addChild(holder);
    holder->addChild(panel);
    Button* button = addButton(panel);
    c.spoil(*holder, *panel, *button);
    // These members live for the whole test, so each case has to start from zero.
    phases.clear();
    heardBehind = 0;
    tap({200, 100});
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(heardBehind, 1) << "an inert widget lets the touch through";
    // Takes out the case's whole tree, so that one button at a time stands at (200, 100).
    holder->removeFromParent();
  }
}

TEST_F(UiTest, HitTestFollowsTheWorldTransform) {
  // The doubled size and the quarter turn tell a real inverse transform from a plain box check.
  // Local point (39, 19) lies (19, 9) from the button's centre and (38, 18) when doubled. Turned,
  // that is 18 sideways and 38 up or down, where an unturned 80 x 40 box would reach only 20.
  Panel* panel = Panel::create({100, 100});
  panel->setPosition(400, 200);
  panel->setScale(2);
  panel->setRotation(90);
  scene->addChild(panel);
  Button* button = addButton(panel);
  button->setPosition(50, 0);

  // The button's own area runs from (0, 0) to (40, 20). The points are chosen close to its edges
  // and taken to the world first, since hitTest expects world points.
  for (Vec2 inside : {Vec2(1, 1), Vec2(39, 19), Vec2(20, 10)}) {
    EXPECT_TRUE(button->hitTest(button->toWorld(inside))) << inside.x << "," << inside.y;
  }
  for (Vec2 outside : {Vec2(41, 10), Vec2(20, -1), Vec2(-1, 19), Vec2(20, 21)}) {
    EXPECT_FALSE(button->hitTest(button->toWorld(outside))) << outside.x << "," << outside.y;
  }
  // A scale of 0 gives a transform that has no inverse, so the hit test must answer no. The scale
  // goes back to 1 for the tap below.
  button->setScaleY(0);
  EXPECT_FALSE(button->hitTest(button->toWorld({20, 0}))) << "a squashed widget has no area";
  button->setScaleY(1);

  tap(button->toWorld({39, 19}));
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended}));
}

TEST_F(UiTest, CheckBoxTogglesWhenReleasedOnItBeforeItsCallbackHears) {
  CheckBox* box = CheckBox::create(filePicture("box.png"), filePicture("tick.png"));
  box->setPosition(100, 100);
  std::vector<bool> seenAtEnd;
  // By the time Ended is heard the box has already toggled, so the handler reads the new state:
  // true after the first tap, false after the second.
  box->setTouchHandler([&](Widget* w, P phase) {
    if (phase == P::Ended) seenAtEnd.push_back(static_cast<CheckBox*>(w)->isSelected());
  });
  scene->addChild(box);

  tap({100, 100});
  tap({105, 95});
  EXPECT_EQ(seenAtEnd, (std::vector<bool>{true, false}));

  touch(P::Began, {100, 100});
  touch(P::Ended, {300, 300});  // dragged off: no toggle
  EXPECT_FALSE(box->isSelected());

  // Ticked first, so a toggle by the disabled box would show as false.
  box->setSelected(true);
  EXPECT_TRUE(box->isSelected());
  box->setEnabled(false);
  tap({100, 100});
  EXPECT_TRUE(box->isSelected()) << "a disabled check box does not toggle";
}

TEST_F(UiTest, AWidgetMovedToAnotherParentWithCleanupStillHearsTouches) {
  Panel* from = Panel::create({960, 540});
  Panel* to = Panel::create({960, 540});
  scene->addChild(from);
  scene->addChild(to);
  Button* button = addButton(from);
  // Holds the button while it has no parent, since removal gives up the parent's hold on it. The
  // release below drops this extra hold once the new parent has the button.
  button->retain();
  button->removeFromParent();  // cleanup drops its listener
  // Joining a parent has to register the touch listener again, or the tap below would go unheard.
  to->addChild(button);
  button->release();
  tap({200, 100});
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended}));
}

TEST_F(UiTest, ButtonAndCheckBoxLooksFollowTheirState) {
  RecordingRenderer renderer;
  // Draws the whole stage into an emptied recorder and returns a copy of the calls. The scene adds
  // none of its own, so entry 0 belongs to the widget, and at() throws when nothing was drawn.
  auto drawn = [&] {
    renderer.calls.clear();
    stage.draw(renderer);
    return renderer.calls;
  };
  Button* button = addButton(scene);
  EXPECT_EQ(drawn().at(0).texture, "button.png");
  touch(P::Began, {200, 100});
  EXPECT_EQ(drawn().at(0).texture, "button_down.png");
  touch(P::Ended, {200, 100});
  button->setEnabled(false);  // no disabled picture: the normal one, darkened
  auto calls = drawn();
  EXPECT_EQ(calls.at(0).texture, "button.png");
  // The vertex color multiplies the picture, so less than 255 means darker; how much darker is
  // left open.
  EXPECT_LT(calls.at(0).color.r, 255);

  button->removeFromParent();
  CheckBox* box = CheckBox::create(filePicture("box.png"), filePicture("tick.png"));
  scene->addChild(box);
  // The box alone takes one call. The tick adds a second one after it, and so on top of it.
  EXPECT_EQ(drawn().size(), 1u);
  box->setSelected(true);
  calls = drawn();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].texture, "tick.png");
}

// A button or check box that cannot be pressed looks so, whatever holds it back.
TEST_F(UiTest, ButtonsAndCheckBoxesLookDisabledWhileTheyOrAnAncestorAre) {
  RecordingRenderer renderer;
  struct Case {
    const char* what;
    bool buttonEnabled, panelEnabled, holderEnabled;
    bool looksDisabled;
  };
  // The last row disables only the outer panel, so the look has to depend on the whole chain of
  // ancestors and not just on the widget or its parent.
  const Case cases[] = {
      {"all enabled", true, true, true, false},
      {"itself disabled", false, true, true, true},
      {"its panel disabled", true, false, true, true},
      {"a panel further up disabled", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Panel* holder = Panel::create({960, 540});
    Panel* panel = Panel::create({960, 540});
    scene->addChild(holder);
    holder->addChild(panel);
    Button* button = addButton(panel);
    CheckBox* box = CheckBox::create(filePicture("box.png"), filePicture("tick.png"));
    panel->addChild(box);
    button->setEnabled(c.buttonEnabled);
    box->setEnabled(c.buttonEnabled);
    panel->setEnabled(c.panelEnabled);
    holder->setEnabled(c.holderEnabled);
    renderer.calls.clear();
    stage.draw(renderer);
    // The box is not ticked and so needs one picture; together with the button that makes two
    // calls.
    ASSERT_EQ(renderer.calls.size(), 2u);
    for (const auto& call : renderer.calls) {
      SCOPED_TRACE(call.texture);
      EXPECT_EQ(call.color.r < 255, c.looksDisabled);
    }
    holder->removeFromParent();
  }
}

// The fixture font's digits are 6 points wide on lines 12 high.
TEST_F(UiTest, ALabelsTextIsDrawnSmallerEvenlyToFitItsField) {
  struct Case {
    const char* what;
    Size field;
    const char* text;
    Size drawn;
  };
  // A side of 0 sets no limit, and text only ever shrinks, by the smaller of the two ratios.
  // "1234" is 24 wide, so a field of 12 halves it to 12 x 6. "12" is 12 x 12: in a field of 12 x 3
  // the width would allow full size but the height only 3 / 12, which gives 3 x 3.
  const Case cases[] = {
      {"no field", {}, "1234", {24, 12}},
      {"room to spare", {30, 0}, "1234", {24, 12}},
      {"exactly the room", {24, 12}, "1234", {24, 12}},
      {"too wide", {12, 0}, "1234", {12, 6}},
      {"too high", {0, 6}, "12", {6, 6}},
      {"the tighter side decides", {12, 3}, "12", {3, 3}},
  };
  // contentSize could report the small size while the glyphs stay large, so this measures the
  // vertices that are really drawn.
  struct Extent : Renderer {
    float right = 0, top = 0;
    void drawTriangles(const Texture*, const Vertex* vertices, size_t count) override {
      for (size_t i = 0; i < count; ++i) {
        right = std::max(right, vertices[i].position.x);
        top = std::max(top, vertices[i].position.y);
      }
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Label* label = Label::create("digits.fnt", c.text);
    ASSERT_NE(label, nullptr);
    // Puts the label's lower left corner at the origin, so the furthest vertex to the right and to
    // the top gives the drawn size directly.
    label->setAnchor({0, 0});
    label->setField(c.field);
    EXPECT_EQ(label->contentSize(), c.drawn);
    Extent extent;
    label->draw(extent, label->worldTransform(), 255);
    EXPECT_LE(extent.right, c.drawn.width + 0.001f) << "the glyphs shrink with it";
    // The small margin allows for rounding in the float transform.
    EXPECT_LE(extent.top, c.drawn.height + 0.001f);
  }
  // First 24 points go into 12, at half size; then "12" is 12 wide and fits as it is. The size
  // must therefore be worked out from the text's full size each time and not from the last, shrunk
  // one.
  Label* label = Label::create("digits.fnt", "1234");
  label->setField({12, 0});
  label->setString("12");
  EXPECT_EQ(label->contentSize(), Size(12, 12)) << "a shorter text has its full size again";
}

TEST_F(UiTest, FindByTagSearchesDepthFirstForWidgetsOnly) {
  Panel* root = Panel::create();
  root->setTag(1);
  Panel* first = Panel::create();
  first->setTag(2);
  Button* deep = Button::create(filePicture("button.png"));
  deep->setTag(3);
  Button* later = Button::create(filePicture("button.png"));
  later->setTag(3);
  Node* plain = Node::create();
  plain->setTag(4);
  Image* underPlain = Image::create(filePicture("tick.png"));
  underPlain->setTag(4);
  // deep and later share tag 3: a depth-first search finds deep, though later is nearer the root.
  // plain and underPlain share tag 4, so the search has to go through a plain node without giving
  // it as the result.
  root->addChild(first);
  first->addChild(deep);
  root->addChild(later);
  root->addChild(plain);
  plain->addChild(underPlain);

  EXPECT_EQ(findByTag(root, 3), deep);
  EXPECT_EQ(findByTag<Button>(root, 3), deep);
  EXPECT_EQ(findByTag<CheckBox>(root, 3), nullptr);
  EXPECT_EQ(findByTag(root, 4), underPlain) << "plain nodes are not widgets";
  EXPECT_EQ(findByTag(root, 1), nullptr) << "the root itself is not below itself";
  EXPECT_EQ(findByTag(root, 99), nullptr);
  // A null root gives null, so a search can start from the result of one that found nothing.
  EXPECT_EQ(findByTag(nullptr, 3), nullptr);
}

TEST_F(UiTest, SourceCompilesToBytesThatLoadAsTheSameTree) {
  TempAssetTree tree;
  std::string why;
  // why takes the reason from whichever step fails, and the ASSERT after that step prints it.
  auto source = layout::parseSource(readFile(kFixtures / "layout.json"), why);
  ASSERT_TRUE(source) << why;
  // encode reports failure by giving no bytes, so an empty string is the error check.
  std::string bytes = layout::encode(*source, why);
  ASSERT_FALSE(bytes.empty()) << why;
  auto decoded = layout::decode(bytes, why);
  ASSERT_TRUE(decoded) << why;
  // Compares whole trees, so a field that gets lost on the way shows up wherever the source gives
  // it a value other than the default.
  EXPECT_EQ(*decoded, *source);

  tree.write("layer/round.csb", bytes);
  // Frames are looked up by name while a layout loads, and a missing one makes the load fail, so
  // this has to come first.
  Stage::current()->frames().addFrame(
      "tick_frame", SheetFrame::createWhole(Stage::current()->textures().get("tick.png")));
  Widget* root = loadLayout("layer/round.csb");
  ASSERT_NE(root, nullptr);
  // The message is evaluated only when the check fails, so front() is not called on an empty
  // vector.
  EXPECT_TRUE(lines.empty()) << lines.front();

  EXPECT_EQ(root->tag(), 10);
  EXPECT_EQ(root->contentSize(), Size(960, 540));
  auto* menu = findByTag<Panel>(root, 243);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->name(), "menu");
  EXPECT_EQ(menu->position(), Vec2(100, 50));
  EXPECT_EQ(menu->anchor(), Vec2(0, 0));
  EXPECT_EQ(menu->backgroundColor(), (Color4{0, 0, 0, 128}));
  EXPECT_TRUE(menu->isTouchable());

  auto* start = findByTag<Button>(menu, 246);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->contentSize(), Size(40, 20));
  EXPECT_EQ(start->anchor(), Vec2(0.5f, 0.5f));
  EXPECT_TRUE(start->isTouchable());
  auto* sound = findByTag<CheckBox>(menu, 1003077);
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isSelected());
  auto* score = findByTag<Label>(menu, 88);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->string(), "123");
  EXPECT_EQ(score->contentSize(), Size(18, 12));
  EXPECT_EQ(score->color(), (Color3{255, 0, 0}));
  score->setString("4567");
  EXPECT_EQ(score->contentSize(), Size(24, 12));
  auto* rank = findByTag<Image>(menu, 99);
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->contentSize(), Size(48, 48));
  EXPECT_FALSE(rank->isVisible());
  auto* pause = findByTag<Button>(root, 5);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->anchor(), Vec2(0, 1));
  EXPECT_EQ(pause->scaleX(), 2);
  EXPECT_EQ(pause->scaleY(), 1.5f);
  EXPECT_EQ(pause->opacity(), 200);
  EXPECT_FALSE(pause->isEnabled());

  // The loaded tree works in a running scene.
  start->setTouchHandler([this](Widget*, P phase) { phases.push_back(phase); });
  // The tree gets touches only once it is in the running scene. The tap goes to the middle of the
  // 40 x 20 button.
  scene->addChild(root);
  tap(start->toWorld({20, 10}));
  EXPECT_EQ(phases, (std::vector<P>{P::Began, P::Ended}));
  Stage::current()->frames().removeAll();
}

TEST(LayoutSource, ErrorsNameTheJsonPathOfTheBadValue) {
  std::string deep = R"({"type": "panel"})";
  // Wraps one panel kMaxDepth times, which gives kMaxDepth + 1 levels, one more than allowed.
  for (int i = 0; i < layout::kMaxDepth; ++i)
    deep = R"({"type": "panel", "children": [)" + deep + "]}";
  struct Case {
    std::string source;
    std::string pathPrefix;
  };
  // A prefix of "/:" means the root node or the whole text, as for a button without a picture.
  // Children are counted from 0, so "/children/0/tag:" is the tag of the root's first child.
  const std::vector<Case> cases = {
      {"{", "/: not valid JSON"},
      // Found by fuzzing: the JSON reader throws another kind of error for it.
      {R"({"type": "panel", "tag": 7777e7777})", "/: not valid JSON"},
      {R"([1, 2])", "/: expected a node object"},
      {R"({"type": "slider"})", "/type:"},
      {R"({"type": "panel", "colour": [1, 2, 3]})", "/colour:"},
      {R"({"type": "panel", "children": [{"type": "button", "normal": "b.png", "tag": "x"}]})",
       "/children/0/tag:"},
      {R"({"type": "panel", "children": [{"type": "label"}]})", "/children/0:"},
      {R"({"type": "image", "picture": "../outside.png"})", "/picture:"},
      {R"({"type": "image", "picture": {"frame": 3}})", "/picture/frame:"},
      {R"({"type": "panel", "size": [-1, 5]})", "/:"},
      {R"({"type": "panel", "opacity": 256})", "/opacity:"},
      {R"({"type": "button"})", "/:"},
      {deep, "/children/0/children/0/children/0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source.substr(0, 80));
    std::string why;
    EXPECT_FALSE(layout::parseSource(c.source, why));
    // The match has to be at the start, and a colon in the prefix marks the end of the path, so a
    // longer path does not pass for a shorter one.
    EXPECT_EQ(why.rfind(c.pathPrefix, 0), 0u) << why;
  }
}

// The base of every damaged case: a panel holding a button, a label and a
// framed image, with values that are easy to find in the bytes.
NodeDesc damageBase() {
  NodeDesc root;
  root.name = "r";
  root.tag = 1;
  // 7.75 and 123.25 are exact as floats and occur once each in the tree, so replaced can find
  // their four bytes.
  root.position = {7.75f, 0};
  root.size = {123.25f, 50};
  NodeDesc button;
  button.type = NodeType::Button;
  button.name = "b";
  button.pictures[layout::kButtonNormal] = filePicture("up/xx.png");
  NodeDesc label;
  label.type = NodeType::Label;
  label.font = "digits.fnt";
  label.text = "42";
  NodeDesc image;
  image.type = NodeType::Image;
  image.pictures[layout::kImagePicture] = framePicture("tick_frame");
  // The button comes first because the offsets used for patching point at the first child and its
  // picture count.
  root.children = {button, label, image};
  return root;
}

std::string encoded(const NodeDesc& tree) {
  std::string why;
  std::string bytes = layout::encode(tree, why);
  EXPECT_FALSE(bytes.empty()) << why;
  return bytes;
}

// The header's payload size made to agree with the bytes that follow it.
std::string withPayloadFixed(std::string bytes) {
  // The header is ten bytes: four of magic, two of version and, from offset 6, the payload size
  // with its lowest byte first. A file of 300 bytes has a payload of 290, or 0x122, stored as 22
  // 01 00 00. The text must hold at least the header, or the subtraction wraps.
  uint32_t payload = static_cast<uint32_t>(bytes.size() - 10);
  for (int i = 0; i < 4; ++i) bytes[6 + i] = static_cast<char>(payload >> (8 * i));
  return bytes;
}

// Used with texts of equal length, such as "up/xx.png" and "../xx.png", so the string lengths and
// the payload size stay right. The text must occur exactly once, or the damage could land in
// another field.
std::string replaced(std::string bytes, const std::string& from, const std::string& to) {
  size_t at = bytes.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  EXPECT_EQ(bytes.find(from, at + 1), std::string::npos) << from << " is not unique";
  return bytes.replace(at, from.size(), to);
}

std::string floatBytes(float v) {
  std::string out(4, '\0');
  std::memcpy(out.data(), &v, 4);  // the format is little-endian, like this machine
  return out;
}

TEST_F(UiTest, ALabelsSizeInALayoutIsItsField) {
  TempAssetTree tree;
  NodeDesc root;
  NodeDesc label;
  label.type = NodeType::Label;
  label.font = "digits.fnt";
  label.text = "123456";
  // Six digits are 36 wide, so a field of 18 halves them to 18 x 6; the height of 0 sets no limit.
  label.size = {18, 0};
  root.children = {label};
  tree.write("layer/field.csb", encoded(root));
  Widget* loaded = loadLayout("layer/field.csb");
  ASSERT_NE(loaded, nullptr);
  auto* shown = dynamic_cast<Label*>(loaded->children().at(0));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->field(), Size(18, 0));
  EXPECT_EQ(shown->contentSize(), Size(18, 6));
}

// Offset of the first child's first byte: the root's fixed fields, its name
// and its one empty picture slot, two empty strings and the child count.
constexpr size_t kFirstChild = 10 + 1 + 4 + (2 + 1) + 32 + 1 + 8 + 1 + 3 + 2 + 2 + 2;

TEST_F(UiTest, DamagedLayoutsLoadAsNothingWithOneLogLine) {
  TempAssetTree tree;
  // The undamaged base names this picture, so it has to exist, or the base would not load either.
  tree.write("up/xx.png", readFile(kFixtures / "button.png"));
  Stage::current()->frames().addFrame(
      "tick_frame", SheetFrame::createWhole(Stage::current()->textures().get("tick.png")));
  const std::string base = encoded(damageBase());
  // The offset comes to 69, where the button's type must stand. If the format has changed, this
  // stops the test before the cases below patch the wrong bytes.
  ASSERT_EQ(base[kFirstChild], static_cast<char>(NodeType::Button));

  NodeDesc chain;  // as deep as allowed; the case below adds one more level
  // chain starts as one level and the loop adds kMaxDepth - 1 more around it.
  for (int i = 1; i < layout::kMaxDepth; ++i) {
    NodeDesc parent;
    parent.children.push_back(chain);
    chain = parent;
  }
  // A default node without the ten header bytes, ready to be appended to another payload.
  const std::string leaf = encoded(NodeDesc{}).substr(10);
  const std::string deepest = encoded(chain);

  struct Case {
    const char* what;
    std::string bytes;
  };
  // Overwrites bytes in a copy of base and keeps its length, so the payload size in the header
  // stays right.
  auto patched = [&](size_t at, std::initializer_list<uint8_t> values) {
    std::string bytes = base;
    for (uint8_t v : values) bytes[at++] = static_cast<char>(v);
    return bytes;
  };
  // These offsets follow the same sum as kFirstChild. The root's name length is at 15; its 2 + 1
  // bytes and 32 more lead to the flags at 50. The first child repeats the pattern from 69, which
  // puts its picture count at 118 and the source of its first picture right behind.
  const uint16_t nameLengthAt = 10 + 1 + 4;
  const size_t flagsAt = nameLengthAt + 3 + 32;
  const size_t childCountAt = kFirstChild - 2;
  const size_t childPictureCountAt = kFirstChild + 1 + 4 + 3 + 32 + 1 + 8;
  // Cuts behind the header go through withPayloadFixed, so the reader has to notice the end inside
  // a field; one case leaves the header wrong on purpose. In the depth case the last two bytes of
  // deepest are the innermost node's child count: set to 1, with a leaf behind it, they add the
  // level too many. The last three cases are well-formed bytes that name a picture, frame or font
  // that does not exist.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"cut inside the magic", base.substr(0, 3)},
      {"cut inside the header", base.substr(0, 8)},
      {"cut after the header", withPayloadFixed(base.substr(0, 10))},
      {"cut in the root's fields", withPayloadFixed(base.substr(0, 30))},
      {"cut before the first child", withPayloadFixed(base.substr(0, kFirstChild))},
      {"cut inside the first child", withPayloadFixed(base.substr(0, kFirstChild + 60))},
      {"cut one byte short", withPayloadFixed(base.substr(0, base.size() - 1))},
      {"cut without the header knowing", base.substr(0, base.size() - 1)},
      {"a stray byte after the root", withPayloadFixed(base + "x")},
      {"wrong magic", replaced(base, "FSLY", "FSLZ")},
      {"unknown version", patched(4, {2, 0})},
      {"version zero", patched(4, {0, 0})},
      {"name length past the end", patched(nameLengthAt, {0xFF, 0xFF})},
      {"child count past the end", patched(childCountAt, {0xFF, 0xFF})},
      {"more pictures than the type has", patched(childPictureCountAt, {4})},
      {"unknown node type", patched(kFirstChild, {9})},
      {"unknown picture source", patched(childPictureCountAt + 1, {7})},
      {"unknown flag bits", patched(flagsAt, {0x83})},
      {"huge size", replaced(base, floatBytes(123.25f), floatBytes(1e9f))},
      {"negative size", replaced(base, floatBytes(123.25f), floatBytes(-4))},
      {"position not a number",
       replaced(base, floatBytes(7.75f), floatBytes(std::numeric_limits<float>::quiet_NaN()))},
      {"picture path leaving the asset tree", replaced(base, "up/xx.png", "../xx.png")},
      {"absolute picture path", replaced(base, "up/xx.png", "/u/xx.png")},
      {"font path leaving the asset tree", replaced(base, "digits.fnt", "../dig.fnt")},
      {"excessive depth",
       withPayloadFixed(deepest.substr(0, deepest.size() - 2) + std::string("\x01\x00", 2) + leaf)},
      {"missing picture file", replaced(base, "up/xx.png", "up/yy.png")},
      {"missing frame", replaced(base, "tick_frame", "tock_frame")},
      {"missing font", replaced(base, "digits.fnt", "digitz.fnt")},
  };

  tree.write("layer/base.csb", base);
  // Without this check the cases below could fail for a reason they all share, and prove nothing
  // about their damage.
  ASSERT_NE(loadLayout("layer/base.csb"), nullptr) << "the undamaged base loads";
  ASSERT_TRUE(lines.empty()) << lines.front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is judged by its own lines, and the count is checked with ASSERT before lines[0]
    // is read.
    lines.clear();
    tree.write("layer/damaged.csb", c.bytes);
    EXPECT_EQ(loadLayout("layer/damaged.csb"), nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("layer/damaged.csb"), std::string::npos) << lines[0];
  }
  Stage::current()->frames().removeAll();
}

}  // namespace
}  // namespace engine::ui
