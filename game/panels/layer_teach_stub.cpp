// TEMPORARY: stands in for the tutorial's prompts until they land; deleted then.
#include "panels/layer_teach.h"
#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"

namespace {
// Holds the run with a single button left to press. That button is shown last, after the calls
// that switch all of them off; a null button is skipped by setShown and the run is held all the
// same.
void holdFor(GameScene* scene, engine::ui::Widget* button) {
  scene->setAllButtonEnable(false);
  scene->setAllButtonVisable(false);
  scene->setGamePauseByTeach(true);
  setShown(button, true);
}
}  // namespace

void LayerTeach::showDown(bool) { holdFor(scene, scene->getButtonDown()); }
// Up, jump and double jump all leave the same jump button.
void LayerTeach::showUP(bool) { holdFor(scene, scene->getButtonJump()); }
void LayerTeach::showJumpUP(bool) { holdFor(scene, scene->getButtonJump()); }
void LayerTeach::showDoubleJumpUP(bool) { holdFor(scene, scene->getButtonJump()); }
void LayerTeach::showSkill(bool) { holdFor(scene, scene->getButtonSkill()); }

// setIsFirstGame flushes its flag to the store, so the next launch reads false.
void LayerTeach::showTeachOver(bool) {
  GameData::getInstance()->setIsFirstGame(false);
  scene->setTeachMode(false);
  scene->doGameReplay();
}
