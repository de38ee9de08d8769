#include "platform/game_app.h"

#include "engine/base/log.h"
#include "engine/stage/stage.h"
#include "menu/load_scene.h"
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

void GameApp::enteredBackground() {
  if (engine::Stage* stage = engine::Stage::current()) stage->stopFrames();
}

void GameApp::willEnterForeground() {
  if (engine::Stage* stage = engine::Stage::current()) stage->startFrames();
}
