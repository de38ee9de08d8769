#pragma once
// The effects of a run kept for reuse. Each particle burst, armature effect
// and skill bullet is made once, most of them while the game scene is built
// (the loading step), and taken again once it has ended and left the tree:
// coins, pickups, hits, blasts and volleys in steady play allocate nothing.
// The pool grows, once, when more of a kind are on screen at a time than it
// holds.

#include <array>
#include <vector>

#include "defs/game_defs.h"
#include "engine/gfx/particles.h"

class ParticleEffect;

class EffectPool {
 public:
  // Makes the bursts and armature effects a run has on screen at once.
  EffectPool();
  ~EffectPool();
  EffectPool(const EffectPool&) = delete;
  EffectPool& operator=(const EffectPool&) = delete;

  // A burst of type (EFFECT_BULLET, EFFECT_DEAD, EFFECT_TIPS or EFFECT_FIRE),
  // emitting from the start, in no tree, that removes itself when it is done;
  // null for other types or when its definition cannot be used.
  engine::ParticleSystem* burst(EffectType type);
  // An armature effect out of the tree (ended, or never started), or a new
  // one; the caller starts it in a parent. Null when none can be made.
  ParticleEffect* armatureEffect();
  // A bullet out of the tree (landed, or never fired) with its trail and
  // flight built, or a new one; the caller fires it. Null when none can be made.
  ParticleEffect* bullet();

  // A new burst of type as the pool keeps it; null for types without one.
  static engine::ParticleSystem* makeBurst(EffectType type);

  // Armature effects a run shows at once (a pickup's plays for a second or two).
  static constexpr size_t kEffectsAtOnce = 4;

 private:
  static constexpr std::array<EffectType, 4> kBurstTypes = {EFFECT_BULLET, EFFECT_DEAD, EFFECT_TIPS,
                                                           EFFECT_FIRE};
  // Retained, whether in the tree or not.
  std::array<std::vector<engine::ParticleSystem*>, kBurstTypes.size()> bursts_;
  std::vector<ParticleEffect*> effects_;
  std::vector<ParticleEffect*> bullets_;
};
