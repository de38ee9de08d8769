// Moving a run between its phases: waiting on the start panel, running, held
// by the player, by a tutorial prompt or by the skill, dying, on the revive
// panel, revived and replayed.
#include "engine/action/action.h"
#include "engine/stage/stage.h"
#include "menu/load_scene.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "scene/overlay_fades.h"
#include "scene/z_orders.h"
#include "track/game_ground.h"
#include "track/layer_background.h"

namespace {

constexpr engine::Vec2 kSkillEndEffectAt{480, 270};
constexpr float kMenuFadeSeconds = 1.0f;

// A panel grows in from the middle of the screen with a little bounce, each
// time it is shown or hidden. Its layer fills the screen, so its centre is
// the screen's.
void popIn(engine::Node* panel) {
  engine::Size size = panel->contentSize();
  panel->setAnchor({0.5f, 0.5f});
  panel->setPosition(size.width / 2, size.height / 2);
  panel->setScale(0.7f);
  panel->run(engine::bounceOut(engine::scaleTo(0.2f, 1.0f)));
}

void tellHold(bool hold, const char* by) {
  GameWatcher& watcher = GameData::watcher();
  if (hold) {
    watcher.paused(by);
  } else {
    watcher.resumed(by);
  }
}

}  // namespace

void GameScene::holdChildren(bool hold) {
  background->setPause(hold);
  buttons->setPause(hold);
  runner->setPause(hold);
}

void GameScene::setGamePause(bool pause) {
  if (pause == paused) return;
  paused = pause;
  // A skill pause under way keeps what it holds.
  holdChildren(pause || pausedBySkill);
  ground->setPause(pause);
  tellHold(pause, "panel");
}

void GameScene::setGamePauseByTeach(bool pause) {
  if (pause == paused) return;
  paused = pause;
  background->setPause(pause || pausedBySkill);
  runner->setPause(pause || pausedBySkill);
  ground->setPause(pause);
  darkOverlay->setZOrder(z_order::kOverlayDuringTeach);
  if (pause) {
    setSkillLayerFadeIn();
  } else {
    setSkillLayerFadeOut();
  }
  tellHold(pause, "teach");
}

void GameScene::setGamePauseBySkill(bool pause) {
  if (pause) {
    // A dead runner is on its way to the revive panel.
    if (runner->isDead()) return;
    pausedBySkill = true;
    holdChildren(true);
    ground->setPauseBySkill(true);
    darkOverlay->setZOrder(z_order::kOverlay);
    setSkillLayerFadeIn();
    tellHold(true, "skill");
    return;
  }
  // The release always goes through: an arrow may have killed the frozen
  // runner, and a refused release would hold the track for good.
  const bool held = pausedBySkill;
  const bool pauseOwed = pauseOwedBySkill;
  pausedBySkill = false;
  pauseOwedBySkill = false;
  ground->setPauseBySkill(false);
  if (!paused) {
    holdChildren(false);
    darkOverlay->setZOrder(z_order::kOverlay);
    setSkillLayerFadeOut();
  }
  if (held) tellHold(false, "skill");
  if (runner->isDead()) return;
  addEffection(topLayer, kSkillEndEffectAt, EFFECT_SKILLSHOWSCREEN);
  runner->setUseSkill(true);
  // Not over a tutorial prompt or another panel: they hold the run already.
  if (pauseOwed && !paused) setShowPauseLayer(true);
}

void GameScene::setFocusLost() {
  // Only the skill's hold takes the pause button away from a run that goes on.
  if (pausedBySkill) pauseOwedBySkill = true;
}

void GameScene::setSkillLayerFadeIn() {
  darkOverlay->setOpacity(0);
  overlayFades->fadeTo(kDimmedOpacity);
}

void GameScene::setSkillLayerFadeOut() {
  darkOverlay->setOpacity(kDimmedOpacity);
  overlayFades->fadeTo(0);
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
  if (show) {
    GameData::getInstance()->saveData();
    // After the save, so that the best score shown includes this run.
    fuhuoLayer->refshFuhuoTips();
  }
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
  GameData::watcher().started();
}

void GameScene::endSkill() {
  runner->setUseSkill(false);
  ground->setAutoAtt(false, 0.0f);
}

void GameScene::callGameFuhuo() {
  GameData* data = GameData::getInstance();
  if (data->getFuhuoCount() <= 0) return;
  data->addFuhuoCount(-1);
  refshFuhuoCount();
  doGameFuhuo();
}

void GameScene::doGameFuhuo() {
  setShowFuhuoLayer(false);
  ground->setDoWudiLogic();
  // From where the runner fell to the sky it drops from, the ribbon would be a band.
  ground->restartStreak();
  runner->setDropFromAir();
  // The runner may have died on the underside.
  shiftView(0);
  GameData::watcher().revived();
}

void GameScene::doGameReplay() {
  setShowFuhuoLayer(false);
  GameData::getInstance()->reSetScore();
  ground->setReplay();
  runner->setDropFromAir();
  refshScore();
  shiftView(0);
  GameData::watcher().replayed();
  if (!teachMode) {
    setShowRankLayer(true);
    return;
  }
  // A new player who died in the tutorial has no stamina for the start panel:
  // the tutorial starts over at once, its buttons held back for the prompts
  // as when the scene was made.
  teachButtonsDone = false;
  teachLayer->removeAllChildren(true);
  for (engine::ui::Widget* b : {getButtonSkill(), getButtonJump(), getButtonDown()}) {
    setShown(b, false);
  }
  setShown(buttons->getPauseButton(), true);
  setGameStart();
}

void GameScene::backToMenu() {
  // The profile keeps this run's score and rank level until a replay resets
  // them; the next game scene must not start with them.
  GameData::getInstance()->resetData();
  if (engine::Stage* stage = engine::Stage::current()) {
    stage->replace(LoadScene::scene(), kMenuFadeSeconds);
  }
}
