#include "platform/game_app.h"

#include "engine/base/log.h"
#include "engine/stage/stage.h"
#include "menu/load_scene.h"
#include "profile/game_data.h"
#include "profile/sound_manage.h"

bool GameApp::launched() {
  engine::Stage* stage = engine::Stage::current();
  if (!stage) return false;
  if (!stage->hasView()) stage->createView("My Game");
  stage->setDesignSize({960, 540}, engine::ScalePolicy::Stretch);
  stage->setShowStats(false);
  stage->setFrameInterval(1.0 / 60.0);
  engine::Scene* menu = LoadScene::scene();
  stage->runFirst(menu);
  SoundManage::getInstance()->preloadSound();
  return true;
}

// An app in the background may be killed without a word: what the run has
// collected is written before that can happen.
void GameApp::enteredBackground() {
  GameData::getInstance()->saveChanges();
  if (engine::Stage* stage = engine::Stage::current()) stage->stopFrames();
}

void GameApp::willEnterForeground() {
  if (engine::Stage* stage = engine::Stage::current()) stage->startFrames();
}

void GameApp::willQuit() { GameData::getInstance()->saveChanges(); }
