#pragma once
// Short-lived effects of a run: armature effects that play one animation and
// remove themselves, particle bursts the engine removes when they finish, and
// the auto-attack bullet that flies to a hazard and blows it up.

#include "engine/base/geometry.h"
#include "engine/scene/node.h"
#include "track/game_defs.h"

class GameGround;

class ParticleEffect : public engine::Node {
 public:
  // A bare effect node.
  static ParticleEffect* create();
  // An armature effect playing the animation of `type`, added to parent at pos.
  static ParticleEffect* creatEffectWithLayer(engine::Node* parent, engine::Vec2 pos,
                                              EffectType type);
  // A particle burst of `type` at pos in parent; other types show nothing.
  static void showStarParticleEffect(engine::Node* parent, engine::Vec2 pos, EffectType type);
  // A bullet already flying from start toward target; the caller adds it to the track.
  static ParticleEffect* creatAutoAttWithLayer(GameGround* layer, engine::Node* target,
                                               engine::Vec2 start);
};
