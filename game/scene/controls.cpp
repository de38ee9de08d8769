// The player's controls: the two screen halves and the move buttons, and the
// view shift that keeps the underside in sight.
#include "engine/action/action.h"
#include "engine/base/log.h"
#include "panels/layer_teach.h"
#include "runner/runner.h"
#include "scene/game_scene.h"

namespace {
// The screen halves meet here (design points).
constexpr float kZoneSplitX = 480.0f;
// How far the view rises for a flip: a flip from the button lifts it further
// than one from the screen.
constexpr float kViewUpFromScreen = 80.0f;
constexpr float kViewUpFromButton = 100.0f;
constexpr float kViewShiftSeconds = 0.2f;
constexpr int kViewShiftTag = 0x5f1f;
}  // namespace

void GameScene::shiftView(float y) {
  gameLayer->stopTagged(kViewShiftTag);
  engine::Action* move = engine::moveTo(kViewShiftSeconds, {0, y});
  move->setTag(kViewShiftTag);
  gameLayer->run(move);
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
