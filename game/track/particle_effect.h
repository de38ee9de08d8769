#pragma once
// Short-lived effects of a run: armature effects that play one animation and
// remove themselves, particle bursts the engine removes when they finish, and
// the auto-attack bullet that flies to a hazard and blows it up.
//
// Every armature effect ends: when its animation completes (or completes its
// first loop), at once when its animation cannot be played, and after
// kLongestEffect seconds whatever its animation does. The end of the skill's
// hero effect is what releases the skill pause, so none of these may be lost.

#include <string>

#include "defs/game_defs.h"
#include "engine/base/geometry.h"
#include "engine/gfx/armature.h"
#include "engine/scene/node.h"

class GameGround;

namespace engine {
class ArmedMove;
class ParticleSystem;
}  // namespace engine

class ParticleEffect : public engine::Node {
 public:
  // The armature data every armature effect is built from.
  static constexpr const char* kArmatureName = "Effection";
  // Seconds after which an armature effect ends even if its animation has not.
  static constexpr float kLongestEffect = 3.0f;
  // Z-order of a particle burst in its parent.
  static constexpr int kBurstZOrder = 30;

  // A bare effect node.
  static ParticleEffect* create();
  // An armature effect playing the animation of `type`, added to parent at pos.
  // Null for EFFECT_FIRE and values outside the table, which have no animation.
  static ParticleEffect* creatEffectWithLayer(engine::Node* parent, engine::Vec2 pos,
                                              EffectType type);
  // A particle burst of `type` at pos in parent; other types show nothing.
  static void showStarParticleEffect(engine::Node* parent, engine::Vec2 pos, EffectType type);
  // A bullet already flying from start toward target; the caller adds it to the track.
  // Taken from the scene's effect pool when there is one. Null without a target.
  static ParticleEffect* creatAutoAttWithLayer(GameGround* layer, engine::Node* target,
                                               engine::Vec2 start);
  ~ParticleEffect() override;

  // Armature effect: plays the animation of type and joins parent at pos.
  bool initWithLayer(engine::Node* parent, engine::Vec2 pos, EffectType type);
  // Builds the armature an armature effect plays on, once (the pool builds
  // its effects' in the loading step); false without the armature data.
  bool buildArmature();
  // Builds, once, the trail and the flight a bullet reuses at every shot; false
  // without a stage.
  bool buildBullet();
  // Bullet: carries the bullet particles and starts flying from start to target.
  bool initAutoAttWithLayer(GameGround* layer, engine::Node* target, engine::Vec2 start);
  // The bullet's random curved flight over duration seconds, ending in bulletMoveEnd.
  void moveToTargetPos(engine::Vec2 from, engine::Vec2 to, float duration);
  // The bullet's arrival: the hit burst, the bang, the target hidden, the bullet gone.
  void bulletMoveEnd();

  EffectType getEffectType() const { return effectType; }
  // The armature of an armature effect (null for bullets, or when there is no armature data).
  engine::Armature* getArmature() const { return armature; }
  // The bullet's target until it is hit.
  engine::Node* getTarget() const { return target; }

 private:
  void onMovementEvent(engine::AnimationEvent event);
  // Ends an armature effect once, whatever asked first.
  void endEffect();
  void releaseTarget();

  EffectType effectType = EFFECT_BULLET;
  GameGround* trackLayer = nullptr;
  // Retained while the bullet flies, so a target taken off the track early stays safe to hide.
  engine::Node* target = nullptr;
  engine::Armature* armature = nullptr;  // child
  // A bullet's particles (a child; null when they cannot be made) and its
  // flight (retained), built once and armed again at every shot.
  engine::ParticleSystem* trail = nullptr;
  engine::ArmedMove* flight = nullptr;
  bool ended = false;
};
