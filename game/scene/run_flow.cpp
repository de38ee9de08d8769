// Moving a run between its phases: waiting to start, running, paused.
#include "panels/layer_button.h"
#include "panels/layer_game_info.h"
#include "panels/layer_rank.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/layer_background.h"

void GameScene::setGamePause(bool pause) {
  if (pause == paused) return;
  paused = pause;
  background->setPause(pause);
  buttons->setPause(pause);
  runner->setPause(pause);
  ground->setPause(pause);
}

void GameScene::setGamePauseBySkill(bool pause) {
  pausedBySkill = pause;
  ground->setPauseBySkill(pause);
}

void GameScene::setShowRankLayer(bool show) {
  setGamePause(show);
  rankLayer->setVisible(show);
  rankLayer->refshTiliCount();
}

void GameScene::setGameStart() {
  refshTiliCount();
  setShowRankLayer(false);
  endSkill();
  ground->updateGroundFirstMove();
}

void GameScene::endSkill() {
  runner->setUseSkill(false);
  ground->setAutoAtt(false, 0.0f);
}
