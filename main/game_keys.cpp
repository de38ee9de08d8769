/*
 * Turns a key into a tap at the centre of the button it stands for, looked up by tag in the
 * running scene. The tap is handed to PendingTaps, so the key itself never calls the button.
 */
#include "game_keys.h"

#include "engine/ui/ui.h"
#include "panels/button_tags.h"

namespace flipside {
namespace {

// The buttons of the game scene's layout that the keys stand for.
int buttonTagFor(engine::KeyCode key) {
  switch (key) {
    case engine::KeyCode::Space:
    case engine::KeyCode::Up:
      return button_tags::kJump;
    case engine::KeyCode::Down:
      return button_tags::kDown;
    case engine::KeyCode::S:
      return button_tags::kSkill;
    case engine::KeyCode::P:
      return button_tags::kPause;
    // Zero means no button: pressGameKey tests the tag before it searches, so other keys do
    // nothing.
    default: return 0;
  }
}

}  // namespace

void pressGameKey(engine::Stage& stage, PendingTaps& taps, engine::KeyCode key) {
  int tag = buttonTagFor(key);
  engine::Scene* scene = stage.runningScene();
  auto* button = tag && scene ? engine::ui::findByTag(scene, tag) : nullptr;
  if (!button || button->isInert() || !button->isTouchable()) return;
  engine::Size size = button->contentSize();
  taps.tap(stage, button->toWorld({size.width / 2, size.height / 2}));
}

}  // namespace flipside
