#include "track/game_ground.h"

#include "profile/game_data.h"
#include "scene/game_scene.h"

GameGround* GameGround::create() { return engine::makeAutoreleased<GameGround>(); }

void GameGround::update(float) {
  GameData::getInstance()->addScore(1);
  if (curScene) curScene->refshScore();
}

void GameGround::setPause(bool pause) { setPaused(pause); }
