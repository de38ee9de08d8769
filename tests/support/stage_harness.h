#pragma once
// A stage on the virtual clock for tests: step frames or simulated seconds,
// inject touches and keys.

#include "engine/stage/stage.h"

namespace engine::testing {

class StageHarness {
 public:
  StageHarness() {
    scene_ = Scene::create();
    stage_.runFirst(scene_);
  }
  Stage& stage() { return stage_; }
  // The first scene; replaced scenes are reached through stage().runningScene().
  Scene* scene() const { return scene_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage_.step();
  }
  void seconds(double s) { stage_.advance(s); }
  // Down in one step, up in the next.
  void tap(Vec2 p, int id = 0) {
    stage_.queueTouch(TouchPhase::Began, id, p);
    stage_.step();
    stage_.queueTouch(TouchPhase::Ended, id, p);
    stage_.step();
  }
  void key(KeyCode code) {
    stage_.queueKeyReleased(code);
    stage_.step();
  }

 private:
  Stage stage_;
  Scene* scene_;
};

}  // namespace engine::testing
