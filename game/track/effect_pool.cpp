#include "track/effect_pool.h"

#include "track/particle_effect.h"

namespace {

// As many of each as a run shows at a time: a coin's sparkle lasts 0.4 s (a
// row of coins taken at full speed, or pulled in by the auto-move, shows up
// to 7 at once), a blast bursts every hazard on the screen.
constexpr size_t kBurstsAtOnce[] = {2, 16, 10, 2};  // bullet, dead, tips, fire
// A volley is one bullet per hazard coming on screen, each flying for up to a second.
constexpr size_t kBulletsAtOnce = 8;

// A new bullet with its trail and flight, retained by the pool; null when none can be made.
ParticleEffect* keptBullet() {
  ParticleEffect* made = ParticleEffect::create();
  if (!made || !made->buildBullet()) return nullptr;
  made->retain();
  return made;
}

}  // namespace

EffectPool::EffectPool() {
  for (size_t kind = 0; kind < kBurstTypes.size(); ++kind) {
    for (size_t i = 0; i < kBurstsAtOnce[kind]; ++i) {
      engine::ParticleSystem* made = makeBurst(kBurstTypes[kind]);
      if (!made) break;
      made->retain();
      bursts_[kind].push_back(made);
    }
  }
  for (size_t i = 0; i < kEffectsAtOnce; ++i) {
    ParticleEffect* made = ParticleEffect::create();
    if (!made || !made->buildArmature()) break;
    made->retain();
    effects_.push_back(made);
  }
  for (size_t i = 0; i < kBulletsAtOnce; ++i) {
    ParticleEffect* made = keptBullet();
    if (!made) break;
    bullets_.push_back(made);
  }
}

EffectPool::~EffectPool() {
  for (auto& kind : bursts_) {
    for (engine::ParticleSystem* burst : kind) burst->release();
  }
  for (ParticleEffect* effect : effects_) effect->release();
  for (ParticleEffect* bullet : bullets_) bullet->release();
}

engine::ParticleSystem* EffectPool::makeBurst(EffectType type) {
  engine::ParticleSystem* burst = nullptr;
  switch (type) {
    case EFFECT_BULLET:
      burst = engine::ParticleSystem::create("particle/bullet.plist");
      if (burst) burst->setCapacity(5);
      break;
    case EFFECT_DEAD:
      burst = engine::ParticleSystem::create("particle/dead.plist");
      break;
    case EFFECT_TIPS:
      burst = engine::ParticleSystem::create("particle/tips.plist");
      if (burst) {
        burst->setCapacity(3);
        burst->setLife(0.2f);
        burst->setDuration(0.2f);
      }
      break;
    case EFFECT_FIRE:
      burst = engine::ParticleSystem::create("particle/fire.plist");
      if (burst) burst->setMotion(engine::ParticleMotion::Grouped);
      break;
    default:
      return nullptr;
  }
  if (burst) burst->setRemoveWhenDone(true);
  return burst;
}

engine::ParticleSystem* EffectPool::burst(EffectType type) {
  size_t kind = 0;
  while (kind < kBurstTypes.size() && kBurstTypes[kind] != type) ++kind;
  if (kind == kBurstTypes.size()) return nullptr;
  for (engine::ParticleSystem* kept : bursts_[kind]) {
    if (kept->parent()) continue;
    // A burst taken off a paused track keeps the pause it was given.
    kept->setPaused(false);
    kept->restart();
    return kept;
  }
  engine::ParticleSystem* made = makeBurst(type);
  if (!made) return nullptr;
  made->retain();
  bursts_[kind].push_back(made);
  return made;
}

ParticleEffect* EffectPool::armatureEffect() {
  for (ParticleEffect* kept : effects_) {
    if (!kept->parent()) return kept;
  }
  ParticleEffect* made = ParticleEffect::create();
  if (!made) return nullptr;
  made->retain();
  effects_.push_back(made);
  return made;
}

ParticleEffect* EffectPool::bullet() {
  for (ParticleEffect* kept : bullets_) {
    if (!kept->parent()) return kept;
  }
  ParticleEffect* made = keptBullet();
  if (made) bullets_.push_back(made);
  return made;
}
