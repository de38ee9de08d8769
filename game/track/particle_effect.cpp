#include "track/particle_effect.h"

#include "engine/action/action.h"

ParticleEffect* ParticleEffect::create() { return engine::makeAutoreleased<ParticleEffect>(); }

ParticleEffect* ParticleEffect::creatEffectWithLayer(engine::Node*, engine::Vec2, EffectType) {
  return nullptr;
}

void ParticleEffect::showStarParticleEffect(engine::Node*, engine::Vec2, EffectType) {}

// Until the bullet flies, a shot takes its target at once.
ParticleEffect* ParticleEffect::creatAutoAttWithLayer(GameGround*, engine::Node* target,
                                                      engine::Vec2 start) {
  ParticleEffect* bullet = create();
  bullet->setPosition(start);
  bullet->run(engine::call([bullet, target] {
    target->setVisible(false);
    bullet->removeFromParent(true);
  }));
  return bullet;
}
