#include "bot/sight.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/render/sheet_frame.h"
#include "menu/load_scene.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/arrow_flight.h"
#include "track/game_ground.h"
#include "track/item_obj.h"

namespace bot {
namespace {

constexpr float kScreenWidth = 960;

engine::Node* firstLayer(engine::Scene* scene) {
  return scene && !scene->children().empty() ? scene->children()[0] : nullptr;
}

bool shown(const engine::Node* node) { return node && node->isVisibleInTree(); }

// A button a player can press: on the screen and not greyed out.
bool live(const engine::ui::Widget* button) {
  // Inert says unseen too.
  return button && !button->isInert();
}

// A tutorial prompt shows exactly one of the action buttons: the one it asks
// for. Between prompts the tutorial shows none, after the skill's all three.
Prompt promptOf(const GameScene& game) {
  if (!game.isTeachMode()) return Prompt::None;
  const std::pair<Prompt, bool> buttons[] = {
      {Prompt::Jump, live(game.getButtonJump())},
      {Prompt::Down, live(game.getButtonDown())},
      {Prompt::Skill, live(game.getButtonSkill())},
  };
  Prompt shown = Prompt::None;
  for (auto [prompt, up] : buttons) {
    if (!up) continue;
    if (shown != Prompt::None) return Prompt::None;
    shown = prompt;
  }
  return shown;
}

// The box an item can touch the runner in, in the game layer: its body
// around its place on the track. A dart spins, so all its turns are the
// square of its diagonal.
engine::Rect reach(const ItemObj& item, engine::Vec2 trackAt) {
  engine::Size size = item.getSize();
  if (item.getItemType() == ITEM_ZHANGAI_FEIBIAO) {
    float side = std::hypot(size.width, size.height);
    size = {side, side};
  }
  engine::Vec2 centre = item.position() + trackAt;
  return {centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height};
}

void lookAtTrack(const GameGround& track, Sight& sight) {
  for (ItemObj* item : track.getLiveItems()) {
    if (!item->parent() || !item->isVisible() || !item->getCanHurtHero()) continue;
    engine::Rect box = reach(*item, track.position());
    if (box.maxX() < 0 || box.minX() > kScreenWidth) continue;
    sight.hazards.push_back({reinterpret_cast<uintptr_t>(item), box});
  }
}

// A countdown stands where its arrow's picture will start, the width of a screen on.
void lookAtCountdowns(const GameScene& game, Sight& sight) {
  const engine::Layer* countdowns = game.getCountdownLayer();
  if (!countdowns || countdowns->children().empty()) return;
  static const std::string kArrowFrame = std::string(arrow_flight::kPicture) + ".png";
  engine::SheetFrame* arrow = engine::Stage::current()->frames().frame(kArrowFrame);
  if (!arrow) return;
  // An arrow's body is half its picture's height, as for every spike.
  engine::Size size = arrow->originalSize();
  size.height /= 2;
  for (const engine::Node* mark : countdowns->children()) {
    if (!mark->isVisible()) continue;
    engine::Vec2 at = mark->position();
    sight.countdowns.push_back(
        {{at.x + arrow_flight::kScreenWidth, at.y, size.width, size.height}});
  }
}

void lookAtGame(const GameScene& game, Sight& sight) {
  sight.startPanel = shown(game.getRankLayer());
  sight.revivePanel = shown(game.getFuhuoLayer());
  sight.pausePanel = shown(game.getPauseLayer());
  sight.prompt = promptOf(game);
  sight.moveButtons = live(game.getButtonJump()) && live(game.getButtonDown());
  if (const Runner* runner = game.getRunner()) {
    sight.runner = {true, runner->getState(), runner->position().y, runner->isDead()};
    sight.skillActive = runner->isUseSkill();
  }
  if (const GameGround* track = game.getGround()) {
    sight.skillActive = sight.skillActive || track->getIsAutoAtt();
    sight.groundX = track->position().x;
    lookAtTrack(*track, sight);
  }
  lookAtCountdowns(game, sight);
}

}  // namespace

Sight look(engine::Stage& stage) {
  Sight sight;
  look(stage, sight);
  return sight;
}

void look(engine::Stage& stage, Sight& sight) {
  std::vector<SeenHazard> hazards = std::move(sight.hazards);
  std::vector<SeenCountdown> countdowns = std::move(sight.countdowns);
  hazards.clear();
  countdowns.clear();
  sight = Sight{};
  sight.hazards = std::move(hazards);
  sight.countdowns = std::move(countdowns);
  engine::Node* layer = firstLayer(stage.runningScene());
  // The game scene is the one to look at most of the time, and its instance says so cheaply.
  GameScene* game = GameScene::getInstance();
  if (stage.isFading()) {
    sight.screen = Screen::Fading;
  } else if (game && layer == game) {
    sight.screen = Screen::Game;
    lookAtGame(*game, sight);
  } else if (dynamic_cast<LoadScene*>(layer)) {
    sight.screen = Screen::Menu;
  }
  GameData* data = GameData::getInstance();
  sight.skills = data->getSkillCount();
  sight.revives = data->getFuhuoCount();
  sight.stamina = data->getTiliCount();
}

}  // namespace bot
