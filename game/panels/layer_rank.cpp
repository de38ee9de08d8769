#include "panels/layer_rank.h"

#include <cstdio>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"

using engine::TouchPhase;
using engine::ui::Widget;

namespace {
enum RankTag {
  kLayout = 217,
  kStartButton = 241,
  kMenuButton = 242,
  kTiliPanel = 237,
  kTiliLabel = 238,
  kCountdownLabel = 240,
  kBestPanel = 219,
  kBestLabel = 220,
  kTiliTip = 239,
  kFirstRankImage = 222,
};

constexpr float kGrowSeconds = 0.7f;
constexpr float kGrownScale = 2.0f;
constexpr float kShrinkSeconds = 0.5f;
// Often enough that the countdown's seconds never lag visibly.
constexpr double kTiliTickSeconds = 0.1;

// "4:05" for 245 seconds and a part: the whole seconds still to wait.
void setCountdown(engine::ui::Label* label, int64_t millis) {
  if (!label) return;
  const int64_t seconds = (millis + 999) / 1000;
  char text[24];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  // Set only when a second has gone, so the panel lays out no text in between.
  if (label->string() != text) label->setString(text);
}
}  // namespace

std::span<const engine::ui::WidgetNeed> LayerRank::layoutNeeds() {
  using Type = engine::ui::layout::NodeType;
  static const std::vector<engine::ui::WidgetNeed> needs =
      withRankImages({{kLayout, Type::Panel},
                      {kStartButton, Type::Button, kLayout},
                      {kMenuButton, Type::Button, kLayout},
                      {kTiliPanel, Type::Panel, kLayout},
                      {kTiliLabel, Type::Label, kTiliPanel},
                      {kBestPanel, Type::Panel, kLayout},
                      {kBestLabel, Type::Label, kBestPanel},
                      {kCountdownLabel, Type::Label, kLayout},
                      {kTiliTip, Type::Image, kLayout}},
                     kLayout, kFirstRankImage);
  return needs;
}

LayerRank* LayerRank::creatWithLayer(GameScene* scene) { return createPanel<LayerRank>(scene); }

bool LayerRank::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  starting = false;
  layout = takeSubLayout(scene, this, kLayout);
  if (!layout) return true;
  startButton = findShown(layout, kStartButton);
  if (startButton) {
    startButton->setTouchHandler([this](Widget* w, TouchPhase type) { callGameStart(w, type); });
  }
  menuButton = findShown(layout, kMenuButton);
  if (menuButton) {
    menuButton->setTouchHandler([this](Widget* w, TouchPhase type) { callMenu(w, type); });
  }
  tiliLabel = findLabelIn(layout, kTiliPanel, kTiliLabel);
  setNumber(tiliLabel, GameData::getInstance()->getTiliCount());
  bestLabel = findLabelIn(layout, kBestPanel, kBestLabel);
  setNumber(bestLabel, GameData::getInstance()->getHistroyScore());
  setLive(startButton, GameData::getInstance()->getTiliCount() > 0);
  countdownLabel = engine::ui::findByTag<engine::ui::Label>(layout, kCountdownLabel);
  tiliTip = engine::ui::findByTag(layout, kTiliTip);
  addTimer(
      "tili",
      [this](float) {
        if (isVisible()) tickTili();
      },
      kTiliTickSeconds);
  return true;
}

void LayerRank::refshTiliCount() {
  GameData* data = GameData::getInstance();
  setNumber(tiliLabel, data->getTiliCount());
  setNumber(bestLabel, data->getHistroyScore());
  // With no stamina the start is not taken: the button looks so until one comes back.
  setLive(startButton, data->getTiliCount() > 0);
  if (countdownLabel) {
    const bool waiting = data->getTiliCount() <= 0;
    countdownLabel->setVisible(waiting);
    if (waiting) setCountdown(countdownLabel, data->millisToNextTili());
  }
  // No rank until the best score reaches the first threshold.
  showRankImage(layout, kFirstRankImage, data->getHistroyScore(), -1);
}

void LayerRank::tickTili() {
  GameData* data = GameData::getInstance();
  if (data->updateTili()) {
    refshTiliCount();
    scene->refshTiliCount();
  } else if (data->getTiliCount() <= 0) {
    setCountdown(countdownLabel, data->millisToNextTili());
  }
}

void LayerRank::callGameStart(Widget*, TouchPhase type) {
  if (type != TouchPhase::Ended) return;
  tickTili();
  if (GameData::getInstance()->getTiliCount() <= 0) {
    engine::log::debug("rank", "no stamina left: the start is not taken");
    return;
  }
  if (starting) return;
  starting = true;
  setTipsScale();
}

void LayerRank::callMenu(Widget*, TouchPhase type) {
  if (type != TouchPhase::Ended) return;
  // Once a start is taken its stamina is as good as spent: leaving now would
  // spend it on a run that never comes.
  if (starting) return;
  scene->backToMenu();
}

void LayerRank::setTipsScale() {
  // Without its tip the panel still waits as long before the run starts.
  engine::Node* target = tiliTip ? tiliTip : static_cast<engine::Node*>(this);
  engine::Action* grow =
      tiliTip ? engine::scaleTo(kGrowSeconds, kGrownScale) : engine::delay(kGrowSeconds);
  target->run(engine::sequence({grow, engine::call([this] { doTipsSacleSmall(); })}));
}

void LayerRank::doTipsSacleSmall() {
  GameData::getInstance()->addTiliCount(-1);
  refshTiliCount();
  engine::Node* target = tiliTip ? tiliTip : static_cast<engine::Node*>(this);
  engine::Action* shrink = tiliTip ? engine::expoOut(engine::scaleTo(kShrinkSeconds, 1.0f))
                                   : engine::delay(kShrinkSeconds);
  target->run(engine::sequence({shrink, engine::call([this] { doGameStart(); })}));
}

void LayerRank::doGameStart() {
  starting = false;
  scene->setGameStart();
}
