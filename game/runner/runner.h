#pragma once
// The player's character: stays at a fixed x while the track scrolls under it.

#include "engine/scene/node.h"
#include "track/game_defs.h"

class GameScene;

class Runner : public engine::Node {
 public:
  static Runner* create();
  bool init() override;

  void setCurScene(GameScene* scene) { curScene = scene; }
  // The body box while running: its height places the runner on the track.
  engine::Size getRunJumpSize() const { return runSize; }
  // Drops in from above; the run starts from this.
  void setDropFromAir();
  bool isRunning() const { return state == RUNNER_RUN || state == RUNNER_DOWN_RUN; }
  bool isDead() const { return dead; }
  runnerState getState() const { return state; }
  // Where the runner is on the track node's coordinates.
  engine::Vec2 getPostionInGround() const;
  // Stops or restarts the runner's actions and animation.
  void setPause(bool pause);
  // Shows or hides the skill's particle around the runner.
  void setUseSkill(bool use) { useSkill = use; }
  bool isUseSkill() const { return useSkill; }

  // Where the runner stands while running on top of the track.
  engine::Vec2 basePosition;

 private:
  bool dead = false;
  GameScene* curScene = nullptr;
  engine::Size runSize;
  runnerState state = RUNNER_RUN;
  bool useSkill = false;
};
