/*
 * Runs the panel that shows the score, the best score and the revives left, and offers to revive
 * or replay. initWithLayer takes the panel from the scene's layout, binds the buttons and fills in
 * the numbers. refshFuhuoTips reads them again from GameData and also picks the rank image, which
 * initWithLayer does not do, so it has to run before the panel is shown with a rank. The button
 * callbacks pass the choice on to GameScene.
 */
#include "panels/layer_fuhuo.h"

#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"

using engine::TouchPhase;
using engine::ui::Widget;

namespace {
enum FuhuoTag {
  kLayout = 148,
  kFuhuoButton = 170,
  kReplayButton = 168,
  kInfoPanel = 149,
  kFuhuoLabel = 152,
  kScoreLabel = 150,
  kBestLabel = 151,
  kFirstRankImage = 153,
};
}  // namespace

std::span<const engine::ui::WidgetNeed> LayerFuhuo::layoutNeeds() {
  using Type = engine::ui::layout::NodeType;
  // The list is put together at run time by withRankImages, on the first call only. Being static,
  // it outlives the call, which the returned span depends on.
  static const std::vector<engine::ui::WidgetNeed> needs =
      withRankImages({{kLayout, Type::Panel},
                      {kFuhuoButton, Type::Button, kLayout},
                      {kReplayButton, Type::Button, kLayout},
                      {kInfoPanel, Type::Panel, kLayout},
                      {kFuhuoLabel, Type::Label, kInfoPanel},
                      {kScoreLabel, Type::Label, kInfoPanel},
                      {kBestLabel, Type::Label, kInfoPanel}},
                     kLayout, kFirstRankImage);
  return needs;
}

LayerFuhuo* LayerFuhuo::creatWithLayer(GameScene* scene) { return createPanel<LayerFuhuo>(scene); }

bool LayerFuhuo::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  // Without the layout the layer still counts as made, with its widget pointers left null.
  if (!layout) return true;
  fuhuoButton = findShown(layout, kFuhuoButton);
  if (fuhuoButton) {
    fuhuoButton->setTouchHandler([this](Widget* w, TouchPhase type) { callGameFuhuo(w, type); });
  }
  replayButton = findShown(layout, kReplayButton);
  if (replayButton) {
    replayButton->setTouchHandler([this](Widget* w, TouchPhase type) { callGameReplay(w, type); });
  }
  GameData* data = GameData::getInstance();
  // The labels are searched for inside kInfoPanel, the parent that layoutNeeds names for them, so
  // moving one in the layout means changing both places.
  fuhuoLabel = findLabelIn(layout, kInfoPanel, kFuhuoLabel);
  setNumber(fuhuoLabel, data->getFuhuoCount());
  scoreLabel = findLabelIn(layout, kInfoPanel, kScoreLabel);
  setNumber(scoreLabel, data->getScore());
  bestLabel = findLabelIn(layout, kInfoPanel, kBestLabel);
  setNumber(bestLabel, data->getHistroyScore());
  // A count of 0 makes the button dead from the start, and 1 or more makes it live. refshFuhuoTips
  // repeats the test, since the count can change later.
  setLive(fuhuoButton, data->getFuhuoCount() > 0);
  return true;
}

// Nothing here follows GameData by itself, so call this again whenever the score or the revive
// count has changed.
void LayerFuhuo::refshFuhuoTips() {
  GameData* data = GameData::getInstance();
  setNumber(fuhuoLabel, data->getFuhuoCount());
  setNumber(scoreLabel, data->getScore());
  setNumber(bestLabel, data->getHistroyScore());
  // With no revive left a press would do nothing, so it must not look as if it could.
  setLive(fuhuoButton, data->getFuhuoCount() > 0);
  // Every run shows a rank, the first one even below its threshold.
  showRankImage(layout, kFirstRankImage, data->getScore(), 0);
}

void LayerFuhuo::callGameFuhuo(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) scene->callGameFuhuo();
}

void LayerFuhuo::callGameReplay(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) scene->doGameReplay();
}
