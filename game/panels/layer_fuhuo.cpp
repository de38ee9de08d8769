#include "panels/layer_fuhuo.h"

#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"

namespace {
enum FuhuoTag {
  kLayout = 148,
  kFuhuoButton = 170,
  kReplayButton = 168,
  kInfoPanel = 149,
  kFuhuoLabel = 152,
  kScoreLabel = 150,
  kBestLabel = 151,
};
}  // namespace

LayerFuhuo* LayerFuhuo::creatWithLayer(GameScene* scene) { return createPanel<LayerFuhuo>(scene); }

bool LayerFuhuo::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  if (!layout) return true;
  fuhuoButton = findShown(layout, kFuhuoButton);
  replayButton = findShown(layout, kReplayButton);
  GameData* data = GameData::getInstance();
  fuhuoLabel = findLabelIn(layout, kInfoPanel, kFuhuoLabel);
  setNumber(fuhuoLabel, data->getFuhuoCount());
  scoreLabel = findLabelIn(layout, kInfoPanel, kScoreLabel);
  setNumber(scoreLabel, data->getScore());
  bestLabel = findLabelIn(layout, kInfoPanel, kBestLabel);
  setNumber(bestLabel, data->getHistroyScore());
  return true;
}
