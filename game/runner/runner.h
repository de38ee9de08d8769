#pragma once
// The player's character: stays at a fixed x while the track scrolls under it.
// Every vertical move is a timed move ended by a call-back that enters the
// next state; each state picks its animation and rebuilds the contact box.

#include "defs/game_defs.h"
#include "engine/scene/node.h"

namespace engine {
class ArmedMove;
class Armature;
class ArmaturePlayer;
class ParticleSystem;
}  // namespace engine

class GameScene;

// The state's name as the trace writes it ("RUNNER_JUMP_UP"); "?" outside the nine.
const char* runnerStateName(runnerState state);

class Runner : public engine::Node {
 public:
  // Needs the armature "hero" loaded; without it the runner still moves and
  // collides (boxes from the tuning's hero size) but shows no character.
  static Runner* create();
  ~Runner() override;
  bool init() override;

  // The scene whose revive panel opens at the end of the death fall; not owned.
  void setCurScene(GameScene* scene) { curScene = scene; }
  // The body box while running: its height places the runner on the track.
  engine::Size getRunJumpSize() const { return runSize; }
  // The body box in every other state.
  engine::Size getJumpSize() const { return jumpSize; }
  bool isRunning() const { return state == RUNNER_RUN || state == RUNNER_DOWN_RUN; }
  bool isDwonRunning() const { return state == RUNNER_DOWN_RUN; }
  bool isDead() const { return dead; }
  bool isDoubleJumped() const { return doubleJumped; }
  runnerState getState() const { return state; }

  // Jump, double jump, or flip back up from the underside. True only when the
  // flip back up started: the caller then lowers the view.
  bool callJumpUp();
  // Flip from the top to the underside; true when it started.
  bool callFanzhuan();
  // The ends of the moves; only the runner's own move sequences call them.
  void callJunmDowm();
  void callRun();
  void callDwomRun();
  void callDwom_To_Up_Run();
  void callGameOver();
  // Drops in from above: the start of a run, a revive, a replay.
  void setDropFromAir();
  // Starts the death fall off the bottom of the screen, once.
  void setDropToLand();

  // Enters a state: its animation and its body.
  void setState(runnerState newState);
  // Gives the body the current state's box, afresh: its contacts begin again.
  void initBody();
  // Stops or restarts the runner's moves and animation.
  void setPause(bool pause);
  // Shows or hides the skill's aura around the runner.
  void setUseSkill(bool use);
  bool isUseSkill() const { return useSkill; }
  // Where the runner is in the track node's coordinates.
  engine::Vec2 getPostionInGround() const;

  engine::Armature* getArmature() const { return armature; }
  engine::ParticleSystem* getSkillParticle() const { return skillParticle; }

  // Where the runner stands while running on top of the track; the scene sets it.
  engine::Vec2 basePosition;

 private:
  // Moves to `to` in seconds along curve (null: steadily), then calls next,
  // which enters the next state.
  void runMove(float seconds, engine::Vec2 to, float (*curve)(float), void (Runner::*next)());
  void moveLanded();
  // Mirrors the character for the underside run (-1) or not (1).
  void setMirrored(bool mirrored);

  bool dead = false;
  GameScene* curScene = nullptr;
  // The one move of the runner's life (retained), armed anew for each jump,
  // fall, flip and drop, and what its landing calls.
  engine::ArmedMove* move = nullptr;
  void (Runner::*afterMove)() = nullptr;
  engine::Armature* armature = nullptr;  // child
  engine::ArmaturePlayer* armatureAnimation = nullptr;
  engine::ParticleSystem* skillParticle = nullptr;  // child
  engine::Size runSize;
  engine::Size jumpSize;
  runnerState state = RUNNER_RUN;
  bool doubleJumped = false;
  bool useSkill = false;
  float jumpUpTime = 0;
  float fallTime = 0;
  float jumpHeight = 0;
  float doubleJumpHeight = 0;
};
