// Moving a run between its phases: waiting to start, running, paused.
#include "engine/action/action.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_game_info.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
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

namespace {
constexpr uint8_t kDimmedOpacity = 100;
constexpr float kOverlayFadeSeconds = 0.5f;
// Behind the buttons and the HUD, so that the prompted button stays in sight.
constexpr int kOverlayZDuringTeach = 7;

// A panel grows in from the middle of the screen with a little bounce, each
// time it is shown or hidden.
void popIn(engine::Node* panel) {
  engine::Size size = panel->contentSize();
  panel->setAnchor({0.5f, 0.5f});
  panel->setPosition(size.width / 2, size.height / 2);
  panel->setScale(0.7f);
  panel->run(engine::bounceOut(engine::scaleTo(0.2f, 1.0f)));
}
}  // namespace

void GameScene::setGamePauseByTeach(bool pause) {
  if (pause == paused) return;
  paused = pause;
  background->setPause(pause);
  runner->setPause(pause);
  ground->setPause(pause);
  darkOverlay->setZOrder(kOverlayZDuringTeach);
  if (pause) {
    setSkillLayerFadeIn();
  } else {
    setSkillLayerFadeOut();
  }
}

void GameScene::setGamePauseBySkill(bool pause) {
  pausedBySkill = pause;
  ground->setPauseBySkill(pause);
}

void GameScene::setSkillLayerFadeIn() {
  darkOverlay->setOpacity(0);
  darkOverlay->run(engine::fadeTo(kOverlayFadeSeconds, kDimmedOpacity));
}

void GameScene::setSkillLayerFadeOut() {
  darkOverlay->setOpacity(kDimmedOpacity);
  darkOverlay->run(engine::fadeTo(kOverlayFadeSeconds, 0));
}

void GameScene::setShowPauseLayer(bool show) {
  // A dead runner is on its way to the revive panel; but a release always goes through,
  // so that nothing can leave the run paused for good.
  if (show && runner->isDead()) return;
  if (show) GameData::getInstance()->saveData();
  setGamePause(show);
  pauseLayer->setVisible(show);
  popIn(pauseLayer);
  if (show) {
    setSkillLayerFadeIn();
  } else {
    setSkillLayerFadeOut();
  }
}

void GameScene::setShowFuhuoLayer(bool show) {
  if (show) GameData::getInstance()->saveData();
  setGamePause(show);
  fuhuoLayer->setVisible(show);
  popIn(fuhuoLayer);
  if (show) {
    setSkillLayerFadeIn();
  } else {
    setSkillLayerFadeOut();
  }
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
