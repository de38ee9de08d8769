// TEMPORARY: stands in for the run flow's replay until it lands; deleted then.
#include "profile/game_data.h"
#include "runner/runner.h"
#include "scene/game_scene.h"

void GameScene::doGameReplay() {
  setShowFuhuoLayer(false);
  GameData::getInstance()->reSetScore();
  runner->setDropFromAir();
  refshScore();
  setShowRankLayer(true);
}
