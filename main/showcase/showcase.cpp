// The engine showcase as a Game the launcher can run (flipside --demo).
#include "showcase/showcase.h"

#include "engine/ui/ui.h"
#include "launcher/game_entry.h"

namespace flipside {
namespace {
// Space and Up tap the "Next" button while it is on screen and enabled.
void tapNextButton(engine::Stage& stage, engine::KeyCode key) {
  if (key != engine::KeyCode::Space && key != engine::KeyCode::Up) return;
  engine::Scene* scene = stage.runningScene();
  auto* next = scene ? engine::ui::findByTag(scene, demo::kNextButtonTag) : nullptr;
  if (!next || next->isInert()) return;
  engine::Size s = next->contentSize();
  engine::Vec2 centre = next->toWorld({s.width / 2, s.height / 2});
  // A touch of its own, so a mouse held down elsewhere is not disturbed.
  constexpr int kKeyTouch = 1;
  stage.queueTouch(engine::TouchPhase::Began, kKeyTouch, centre);
  stage.queueTouch(engine::TouchPhase::Ended, kKeyTouch, centre);
}

GameHooks startShowcase(engine::Stage& stage, const LaunchContext&) {
  stage.createView("flipside showcase");
  stage.runFirst(demo::firstScene());
  GameHooks hooks;
  hooks.keyToButton = [&stage](engine::KeyCode key) { tapNextButton(stage, key); };
  return hooks;
}
}  // namespace

const Game& showcase() {
  static const Game game{startShowcase, "flipside showcase"};
  return game;
}

}  // namespace flipside
