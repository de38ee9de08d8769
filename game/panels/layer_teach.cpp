#include "panels/layer_teach.h"

#include "engine/gfx/sprite.h"
#include "panels/layer_pause.h"
#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "scene/game_scene.h"

namespace {

struct Prompt {
  const char* name;
  const char* frame;  // in "teach/teach.plist"
  engine::ui::Widget* (GameScene::*button)() const;
  engine::Vec2 offset;  // from the button's centre to the picture's
};

// The move pictures stand above their buttons; the skill button sits on the
// left edge, so its picture stands to its right.
constexpr engine::Vec2 kAbove{0, 80};
constexpr engine::Vec2 kRight{80, 0};

enum PromptIndex : size_t { kDown, kUp, kJump, kDoubleJump, kSkill };

// In the order of PromptIndex.
constexpr std::array<Prompt, 5> kPromptTable = {{
    {"down", "xiafan.png", &GameScene::getButtonDown, kAbove},
    {"up", "shangfan.png", &GameScene::getButtonJump, kAbove},
    {"jump", "tiaoyue.png", &GameScene::getButtonJump, kAbove},
    {"doubleJump", "ertiaoyue.png", &GameScene::getButtonJump, kAbove},
    {"skill", "skill.png", &GameScene::getButtonSkill, kRight},
}};

}  // namespace

LayerTeach* LayerTeach::creatWithLayer(GameScene* scene) { return createPanel<LayerTeach>(scene); }

LayerTeach::~LayerTeach() {
  for (engine::Node* picture : pictures) {
    if (picture) picture->release();
  }
}

bool LayerTeach::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  if (scene->isTeachMode()) {
    for (size_t i = 0; i < kPrompts; ++i) pictureOf(i);
    // One prompt shows at a time: its room is made here, not at the first prompt.
    reserveChildren(1);
  }
  return true;
}

engine::Node* LayerTeach::pictureOf(size_t which) {
  static_assert(kPromptTable.size() == kPrompts);
  if (pictures[which]) return pictures[which];
  const Prompt& prompt = kPromptTable[which];
  // Without its picture (the sheet or the frame lookup has said why) the
  // prompt still holds the run and still shows its button, so it can always
  // be ended.
  engine::Node* picture = engine::Sprite::fromFrameName(prompt.frame);
  if (!picture) picture = engine::Node::create();
  picture->setName(prompt.name);
  picture->retain();
  pictures[which] = picture;
  return picture;
}

void LayerTeach::showDown(bool) { showPrompt(kDown); }

void LayerTeach::showUP(bool) { showPrompt(kUp); }

void LayerTeach::showJumpUP(bool) { showPrompt(kJump); }

void LayerTeach::showDoubleJumpUP(bool) { showPrompt(kDoubleJump); }

void LayerTeach::showSkill(bool) { showPrompt(kSkill); }

void LayerTeach::showPrompt(size_t which) {
  const Prompt& prompt = kPromptTable[which];
  removeAllChildren(true);
  scene->setAllButtonEnable(false);
  scene->setAllButtonVisable(false);
  scene->setGamePauseByTeach(true);
  engine::Node* picture = pictureOf(which);
  addChild(picture);
  if (engine::ui::Widget* button = (scene->*prompt.button)()) {
    engine::Vec2 at =
        button->parent() ? button->parent()->toWorld(button->position()) : button->position();
    picture->setPosition(toLocal(at) + prompt.offset);
    setShown(button, true);
  }
  GameData::watcher().promptShown(prompt.name);
}

const char* LayerTeach::shownPrompt() const {
  return children().empty() ? nullptr : children().front()->name().c_str();
}

void LayerTeach::holdWhileShown() {
  if (shownPrompt()) scene->setGamePauseByTeach(true);
}

void LayerTeach::showTeachOver(bool) {
  GameData* data = GameData::getInstance();
  data->setIsFirstGame(false);
  scene->setTeachMode(false);
  // What the tutorial gave (its stamina above all) is only in memory until now;
  // a player who closed the game on the start panel would lose it.
  data->saveData();
  // A move prompt met last would leave every button held back, the pause
  // button too, for the rest of the scene.
  removeAllChildren(true);
  scene->setTeachButtonsDone();
  scene->setAllButtonEnable(true);
  scene->setAllButtonVisable(true);
  // Hidden through the tutorial, the skill count would otherwise stay hidden
  // until the count next changes.
  scene->refshSkillCount();
  GameData::watcher().teachOver();
  // Met in the frame the player paused: the panel's resume would start the
  // new run past the start panel.
  if (engine::Node* pause = scene->getPauseLayer(); pause && pause->isVisible()) {
    scene->setShowPauseLayer(false);
  }
  scene->doGameReplay();
}
