#pragma once
// The track: scrolls the level segments under the runner, ticked by the game
// scene every 0.04 s.

#include "engine/scene/scene.h"

class GameScene;

class GameGround : public engine::Layer {
 public:
  static GameGround* create();
  void setCurScene(GameScene* scene) { curScene = scene; }
  // One track tick: the run advances and scores a point.
  void update(float dt) override;
  // Stops or restarts the track's scroll and timers.
  void setPause(bool pause);

 private:
  GameScene* curScene = nullptr;
};
