#include "panels/layer_rank.h"

#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "track/game_defs.h"

namespace {
enum RankTag {
  kLayout = 217,
  kStartButton = 241,
  kTiliPanel = 237,
  kTiliLabel = 238,
  kBestPanel = 219,
  kBestLabel = 220,
  kTiliTip = 239,
  kFirstRankImage = 222,
};
}  // namespace

LayerRank* LayerRank::creatWithLayer(GameScene* scene) { return createPanel<LayerRank>(scene); }

bool LayerRank::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  if (!layout) return true;
  startButton = findShown(layout, kStartButton);
  tiliLabel = findLabelIn(layout, kTiliPanel, kTiliLabel);
  setNumber(tiliLabel, GameData::getInstance()->getTiliCount());
  bestLabel = findLabelIn(layout, kBestPanel, kBestLabel);
  setNumber(bestLabel, GameData::getInstance()->getHistroyScore());
  tiliTip = engine::ui::findByTag(layout, kTiliTip);
  return true;
}

void LayerRank::refshTiliCount() {
  GameData* data = GameData::getInstance();
  setNumber(tiliLabel, data->getTiliCount());
  setNumber(bestLabel, data->getHistroyScore());
  if (!layout) return;
  int best = data->getHistroyScore();
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(RANK_SCORES.size()); ++i) {
    if (engine::ui::Widget* image = engine::ui::findByTag(layout, kFirstRankImage + 2 * i)) {
      image->setVisible(false);
    }
    if (RANK_SCORES[i] <= best) chosen = i;
  }
  if (chosen == -1) return;
  if (engine::ui::Widget* image = engine::ui::findByTag(layout, kFirstRankImage + 2 * chosen)) {
    image->setVisible(true);
  }
}
