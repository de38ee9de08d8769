#include "runner/runner.h"

#include "scene/game_scene.h"
#include "track/game_ground.h"

namespace {
// The runner's body while running, in points.
constexpr engine::Size kRunSize{60, 90};
}  // namespace

Runner* Runner::create() { return engine::makeAutoreleased<Runner>(); }

bool Runner::init() {
  runSize = kRunSize;
  setContentSize(runSize);
  setAnchor({0.5f, 0.5f});
  setTag(ITEM_HERO);
  return true;
}

void Runner::setDropFromAir() {
  dead = false;
  state = RUNNER_DROP_FROM_AIR;
}

engine::Vec2 Runner::getPostionInGround() const {
  GameGround* ground = curScene ? curScene->getGround() : nullptr;
  if (!ground) return position();
  return position() - ground->position();
}

void Runner::setPause(bool pause) { setPaused(pause); }
