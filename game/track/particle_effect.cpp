#include "track/particle_effect.h"

#include "engine/action/action.h"
#include "engine/action/armed_move.h"
#include "engine/base/log.h"
#include "engine/gfx/particles.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "profile/sound_manage.h"
#include "profile/tools.h"
#include "scene/game_scene.h"
#include "track/effect_pool.h"
#include "track/game_ground.h"

namespace {

// Seconds of bullet flight per point of distance: 0.1 s per 100 points.
constexpr float kFlightSecondsPerPoint = 0.1f / 100.0f;
// The tag of a bullet's flight among its actions.
constexpr int kFlightTag = 1;

// The pool of the game scene being played; none outside one (a test's bare stage).
EffectPool* pool() {
  GameScene* scene = GameScene::getInstance();
  return scene ? scene->getEffectPool() : nullptr;
}

bool hasAnimation(EffectType type) {
  int value = static_cast<int>(type);
  return value >= 0 && value < static_cast<int>(EFFECT_NAMES.size());
}

}  // namespace

ParticleEffect* ParticleEffect::create() { return engine::makeAutoreleased<ParticleEffect>(); }

ParticleEffect::~ParticleEffect() {
  releaseTarget();
  if (flight) flight->release();
}

ParticleEffect* ParticleEffect::creatEffectWithLayer(engine::Node* parent, engine::Vec2 pos,
                                                     EffectType type) {
  if (!hasAnimation(type)) {
    engine::log::warning("effect", "effect %d has no armature animation; nothing is shown",
                         static_cast<int>(type));
    return nullptr;
  }
  // An effect with no parent stays out of the pool: nothing would tell when it is free.
  EffectPool* effects = parent ? pool() : nullptr;
  auto* effect = effects ? effects->armatureEffect() : create();
  if (!effect) return nullptr;
  GameData::watcher().effectShown(type);
  effect->initWithLayer(parent, pos, type);
  return effect;
}

bool ParticleEffect::initWithLayer(engine::Node* parent, engine::Vec2 pos, EffectType type) {
  effectType = type;
  ended = false;
  // Without the armature data or the animation the effect still ends, at once:
  // the armature or its player has already said why in the log. An effect
  // taken again from the pool plays on the armature it was built with.
  bool playing = false;
  if (buildArmature()) playing = armature->animation().play(EFFECT_NAMES[static_cast<size_t>(type)], -1, -1);
  setPosition(pos);
  if (parent) parent->addChild(this);
  if (!playing) {
    endEffect();
    return true;
  }
  // An animation that runs long, or is held and never reports its end, must not
  // keep the effect, or the skill pause, for good.
  addTimerOnce(
      "longest", [this](float) { endEffect(); }, kLongestEffect);
  return true;
}

bool ParticleEffect::buildArmature() {
  // An effect kept from before the armature data was loaded again plays the new data.
  if (armature) {
    if (engine::armatureFromStage(kArmatureName).get() == &armature->data()) {
      return true;
    }
    armature->removeFromParent(true);
    armature = nullptr;
  }
  armature = engine::Armature::create(kArmatureName);
  if (!armature) return false;
  addChild(armature);
  armature->animation().setEventCallback(
      [this](engine::Armature*, engine::AnimationEvent event, const std::string&) {
        onMovementEvent(event);
      });
  return true;
}

void ParticleEffect::onMovementEvent(engine::AnimationEvent event) {
  if (event == engine::AnimationEvent::Complete || event == engine::AnimationEvent::LoopComplete) {
    endEffect();
  }
}

void ParticleEffect::endEffect() {
  if (ended) return;
  ended = true;
  // The parent may hold the last reference: stay alive until this call is done.
  engine::RetainScope keep(this);
  if (effectType == EFFECT_SKILLSHOWHERO) {
    if (GameScene* scene = GameScene::getInstance()) scene->setGamePauseBySkill(false);
  }
  // The clean-up also stops the armature and the cap, so nothing reports again.
  removeFromParent(true);
}

void ParticleEffect::showStarParticleEffect(engine::Node* parent, engine::Vec2 pos,
                                            EffectType type) {
  if (!parent) return;
  EffectPool* effects = pool();
  engine::ParticleSystem* burst = effects ? effects->burst(type) : EffectPool::makeBurst(type);
  if (!burst) return;
  burst->setPosition(pos);
  parent->addChild(burst, kBurstZOrder);
}

ParticleEffect* ParticleEffect::creatAutoAttWithLayer(GameGround* layer, engine::Node* target,
                                                      engine::Vec2 start) {
  if (!target) return nullptr;
  EffectPool* effects = pool();
  ParticleEffect* bullet = effects ? effects->bullet() : create();
  // A refused bullet is in the release pool, which deletes it, or kept for the next shot.
  if (!bullet || !bullet->initAutoAttWithLayer(layer, target, start)) return nullptr;
  return bullet;
}

bool ParticleEffect::buildBullet() {
  if (flight) return true;
  flight = engine::ArmedMove::create([this] { bulletMoveEnd(); });
  if (!flight) return false;
  flight->retain();
  flight->setTag(kFlightTag);
  // The bullet is only its particles; without them it still flies and hits.
  trail = engine::ParticleSystem::create("particle/bullet.plist");
  if (trail) addChild(trail, -1);
  return true;
}

bool ParticleEffect::initAutoAttWithLayer(GameGround* layer, engine::Node* aim,
                                          engine::Vec2 start) {
  if (!aim || !buildBullet()) return false;
  trackLayer = layer;
  // A kept bullet taken off the track before its hit still holds its old target.
  releaseTarget();
  target = aim;
  target->retain();
  // A bullet taken off a paused track keeps the pause it was given; its trail
  // starts afresh, with none of the last shot's particles.
  setPaused(false);
  if (trail) {
    trail->setPaused(false);
    trail->restart();
  }
  setPosition(start);
  setTag(0);
  float distance = position().distance(target->position());
  moveToTargetPos(position(), target->position(), distance * kFlightSecondsPerPoint);
  return true;
}

void ParticleEffect::moveToTargetPos(engine::Vec2 from, engine::Vec2 to, float duration) {
  if (!buildBullet()) return;
  engine::BezierPath path;
  path.end = to - from;
  // One draw per statement: each reads the wall clock, so the order of the draws
  // is part of the path.
  bool above = Tools::getRandomWithTime(0, 1) != 0;
  if (above) {
    path.control1.x = static_cast<float>(Tools::getRandomWithTime(-300, -100));
    path.control1.y = static_cast<float>(Tools::getRandomWithTime(100, 300));
    path.control2.x = static_cast<float>(Tools::getRandomWithTime(200, 500));
    path.control2.y = static_cast<float>(Tools::getRandomWithTime(0, 450));
  } else {
    path.control1.x = static_cast<float>(Tools::getRandomWithTime(-300, -100));
    path.control1.y = static_cast<float>(Tools::getRandomWithTime(-100, -300));
    path.control2.x = static_cast<float>(Tools::getRandomWithTime(200, 500));
    path.control2.y = static_cast<float>(Tools::getRandomWithTime(0, -450));
  }
  flight->arm(duration, path);
  // A bullet taken off the track without a clean-up still has its flight
  // waiting there; any other runs it again.
  if (taggedAction(kFlightTag) != flight) run(flight);
}

void ParticleEffect::bulletMoveEnd() {
  if (!target) return;
  engine::Node* layer = trackLayer ? static_cast<engine::Node*>(trackLayer) : parent();
  showStarParticleEffect(layer, target->position(), EFFECT_DEAD);
  SoundManage::getInstance()->playEffect(SOUND_BOMB);
  target->setVisible(false);
  releaseTarget();
  removeFromParent(true);
}

void ParticleEffect::releaseTarget() {
  if (!target) return;
  target->release();
  target = nullptr;
}
