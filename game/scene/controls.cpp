// The player's controls: the two screen halves and the move buttons, and the
// view shift that keeps the underside in sight.
#include "engine/action/armed_move.h"
#include "engine/base/log.h"
#include "panels/layer_button.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "profile/sound_manage.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"

namespace {
// The screen halves meet here (design points).
constexpr float kZoneSplitX = 480.0f;
// How far the view rises for a flip: a flip from the button lifts it further
// than one from the screen.
constexpr float kViewUpFromScreen = 80.0f;
constexpr float kViewUpFromButton = 100.0f;
constexpr float kViewShiftSeconds = 0.2f;
}  // namespace

void GameScene::shiftView(float y) {
  if (!viewShift) return;
  // Stopped and run again rather than only armed: a shift under way gives
  // way at once, and the new one starts with the next step, as a new move
  // run from here would.
  gameLayer->stopAction(viewShift);
  viewShift->arm(kViewShiftSeconds, {0, y});
  gameLayer->run(viewShift);
}

bool GameScene::onTouchBegan(const engine::Touch& touch) {
  if (paused || teachMode) return false;
  if (touch.location.x < kZoneSplitX) {
    if (runner->callFanzhuan()) shiftView(kViewUpFromScreen);
  } else {
    if (runner->callJumpUp()) shiftView(0);
    engine::log::debug("game", "is touch jump!!!!");
  }
  return true;
}

void GameScene::doTeachMoveButton() {
  if (!teachMode || teachButtonsDone) return;
  teachLayer->removeAllChildren(true);
  setGamePauseByTeach(false);
  setAllButtonEnable(false);
  setAllButtonVisable(false);
}

void GameScene::callRunnerJumpUP() {
  doTeachMoveButton();
  if (runner->callJumpUp()) shiftView(0);
  engine::log::debug("game", "is touch jump!!!!");
}

void GameScene::callRunnerJumpDown() {
  doTeachMoveButton();
  if (runner->callFanzhuan()) shiftView(kViewUpFromButton);
}

void GameScene::callSkill() {
  // A falling runner has no use for it, and its pause would only hold the fall.
  if (runner->isDead()) return;
  if (teachMode && !teachButtonsDone) {
    teachLayer->removeAllChildren(true);
    setAllButtonEnable(true);
    setAllButtonVisable(true);
    setGamePauseByTeach(false);
    teachButtonsDone = true;
    SoundManage::getInstance()->playEffect(SOUND_SKILL);
  }
  GameData* data = GameData::getInstance();
  if (data->getSkillCount() <= 0 || ground->isSkillIng()) return;
  setGamePauseBySkill(true);
  addEffection(runner, {0, 0}, EFFECT_SKILLSHOWHERO);
  ground->callSkillLogic();
  data->addSkillCount(-1);
  refshSkillCount();
  SoundManage::getInstance()->playEffect(SOUND_SKILL);
}

namespace {
// A button a finger could press now.
bool isLive(const engine::ui::Widget* button) {
  return button && !button->isInert() && button->isTouchable();
}
}  // namespace

void GameScene::onKeyReleased(engine::KeyCode key) {
  if (key != engine::KeyCode::Back) return;
  // The key stands in for a button, so it does what the button would and
  // nothing while the button could not be pressed.
  if (engine::ui::Widget* menu = rankLayer->getMenuButton(); isLive(menu)) {
    rankLayer->callMenu(menu, engine::TouchPhase::Ended);
  } else if (engine::ui::Widget* pause = buttons->getPauseButton(); isLive(pause)) {
    buttons->callGamePause(pause, engine::TouchPhase::Ended);
  }
}
