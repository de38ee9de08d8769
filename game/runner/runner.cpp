#include "runner/runner.h"

#include "engine/action/action.h"
#include "engine/action/armed_move.h"
#include "engine/base/log.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particles.h"
#include "engine/physics/physics.h"
#include "profile/sound_manage.h"
#include "profile/tools.h"
#include "runner/runner_tuning.h"
#include "scene/contact_categories.h"
#include "scene/game_scene.h"

namespace {

// The death fall: quicker than a jump's fall, and well past the screen's bottom.
constexpr float kDeathFallTime = 0.1f;  // seconds per 100 points
constexpr float kDeathFallY = -200.0f;
// The aura draws over the character.
constexpr int kSkillParticleZ = 10;
// The tag of the runner's move among its actions.
constexpr int kMoveTag = 1;
// Children at once: the character and its aura, and the effects that play on
// the runner (the sparkle of each coin taken in the last half second, the
// skill's hero effect, the invincibility), so a run never grows the list.
constexpr size_t kChildRoom = 16;

// Seconds a move of that many points takes at that many seconds per 100 points.
float moveSeconds(float points, float secondsPer100) { return points / 100.0f * secondsPer100; }

}  // namespace

const char* runnerStateName(runnerState state) {
  static constexpr const char* kNames[] = {
      "RUNNER_RUN",         "RUNNER_JUMP_UP",     "RUNNER_DOUBLE_JUMP_UP",
      "RUNNER_JUMP_DOWN",   "RUNNER_ROTATE_DOWN", "RUNNER_ROTATE_UP",
      "RUNNER_DOWN_RUN",    "RUNNER_DROP_FROM_AIR", "RUNNER_DROP_TO_LAND",
  };
  auto index = static_cast<size_t>(state);
  return index < std::size(kNames) ? kNames[index] : "?";
}

Runner* Runner::create() { return engine::makeAutoreleased<Runner>(); }

Runner::~Runner() {
  if (move) move->release();
}

bool Runner::init() {
  reserveChildren(kChildRoom);
  move = engine::ArmedMove::create([this] { moveLanded(); });
  if (!move) return false;
  move->retain();
  move->setTag(kMoveTag);
  jumpUpTime = runner_tuning::kJumpUpTime;
  fallTime = runner_tuning::kFallTime;
  jumpHeight = runner_tuning::kJumpHeight;
  doubleJumpHeight = runner_tuning::kDoubleJumpHeight;

  engine::Size hero{runner_tuning::kHeroWidth, runner_tuning::kHeroHeight};
  armature = engine::Armature::create("hero");
  if (armature) {
    armatureAnimation = &armature->animation();
    hero = armature->contentSize();
    addChild(armature, 0);
  } else {
    engine::log::error("runner", "no hero armature: the runner plays unseen");
  }
  runSize = {hero.width / 5, hero.height - 20};
  jumpSize = {hero.width / 5, hero.height / 2 - 10};

  initBody();
  setTag(ITEM_HERO);
  doubleJumped = false;
  dead = false;

  skillParticle = engine::ParticleSystem::create("particle/skill.plist");
  if (skillParticle) {
    // The aura stays around the runner through jumps and flips.
    skillParticle->setMotion(engine::ParticleMotion::Grouped);
    addChild(skillParticle, kSkillParticleZ);
  }
  setUseSkill(false);
  return true;
}

void Runner::setState(runnerState newState) {
  if (armatureAnimation) {
    armatureAnimation->stop();
    armatureAnimation->play(RUNNER_ANIMATION_NAMES[static_cast<size_t>(newState)], -1, -1);
  }
  state = newState;
  initBody();
}

void Runner::initBody() {
  engine::Size size = isRunning() ? runSize : jumpSize;
  // The box changes at every jump and landing: the one body takes the new
  // size, and what it overlaps then is told again as for a new body.
  if (engine::PhysicsBody* body = engine::physicsBodyOf(this)) {
    body->reshape(size);
    return;
  }
  engine::PhysicsBody* body = engine::PhysicsBody::box(size);
  if (!body) return;
  body->setCategories(contact_categories::kRunner);
  body->setCollidesWith(contact_categories::kItem);
  body->setReportsWith(contact_categories::kItem);
  engine::setPhysicsBody(this, body);
}

void Runner::runMove(float seconds, engine::Vec2 to, float (*curve)(float),
                     void (Runner::*next)()) {
  afterMove = next;
  move->arm(seconds, to, curve);
  // Armed from its own landing it is still running; after a stop it runs again.
  if (taggedAction(kMoveTag) != move) run(move);
}

void Runner::moveLanded() {
  void (Runner::*next)() = afterMove;
  afterMove = nullptr;
  if (next) (this->*next)();
}

void Runner::setMirrored(bool mirrored) {
  if (armature) armature->setScaleY(mirrored ? -1.0f : 1.0f);
}

bool Runner::callJumpUp() {
  if (dead) return false;
  engine::Vec2 at = position();
  switch (state) {
    case RUNNER_DOWN_RUN:
      stopActions();
      setState(RUNNER_ROTATE_DOWN);
      runMove(runner_tuning::kFlipTime, basePosition, nullptr, &Runner::callDwom_To_Up_Run);
      SoundManage::getInstance()->playEffect(SOUND_JUMP);
      return true;
    case RUNNER_JUMP_UP:
    case RUNNER_JUMP_DOWN:
      if (doubleJumped) return false;
      stopActions();
      setState(RUNNER_DOUBLE_JUMP_UP);
      doubleJumped = true;
      runMove(moveSeconds(doubleJumpHeight, jumpUpTime), {at.x, at.y + doubleJumpHeight},
              engine::easing::sineOut, &Runner::callJunmDowm);
      SoundManage::getInstance()->playEffect(SOUND_JUMP);
      return false;
    case RUNNER_RUN:
      stopActions();
      setState(RUNNER_JUMP_UP);
      runMove(moveSeconds(jumpHeight, jumpUpTime), {at.x, at.y + jumpHeight},
              engine::easing::sineOut, &Runner::callJunmDowm);
      SoundManage::getInstance()->playEffect(SOUND_JUMP);
      return false;
    default:
      return false;
  }
}

void Runner::callJunmDowm() {
  setState(RUNNER_JUMP_DOWN);
  engine::Vec2 at = position();
  float seconds = moveSeconds(at.y - basePosition.y, fallTime);
  runMove(seconds, {at.x, basePosition.y}, engine::easing::sineIn, &Runner::callRun);
}

void Runner::callRun() {
  doubleJumped = false;
  setState(RUNNER_RUN);
}

bool Runner::callFanzhuan() {
  if (dead || state != RUNNER_RUN) return false;
  setState(RUNNER_ROTATE_DOWN);
  engine::Vec2 underside{position().x, basePosition.y - runSize.height - 10};
  runMove(runner_tuning::kFlipTime, underside, nullptr, &Runner::callDwomRun);
  SoundManage::getInstance()->playEffect(SOUND_DOWN);
  return true;
}

void Runner::callDwomRun() {
  setMirrored(true);
  setState(RUNNER_DOWN_RUN);
}

void Runner::callDwom_To_Up_Run() {
  setMirrored(false);
  doubleJumped = false;
  setState(RUNNER_RUN);
}

void Runner::setDropFromAir() {
  setMirrored(false);
  dead = false;
  stopActions();
  setPositionY(runner_tuning::kDropInY);
  setState(RUNNER_DROP_FROM_AIR);
  runMove(runner_tuning::kDropInTime, basePosition, engine::easing::sineIn, &Runner::callRun);
}

void Runner::setDropToLand() {
  if (dead) return;
  dead = true;
  stopActions();
  // Two death poses, picked at random; a runner killed on the underside falls mirrored.
  setState(Tools::getRandomWithTime(0, 1) ? RUNNER_DROP_TO_LAND : RUNNER_ROTATE_DOWN);
  engine::Vec2 at = position();
  float seconds = moveSeconds(at.y - kDeathFallY, kDeathFallTime);
  runMove(seconds, {at.x, kDeathFallY}, engine::easing::sineIn, &Runner::callGameOver);
}

void Runner::callGameOver() {
  if (curScene) curScene->setShowFuhuoLayer(true);
}

void Runner::setPause(bool pause) {
  if (armatureAnimation) {
    if (pause) {
      armatureAnimation->pause();
    } else {
      armatureAnimation->resume();
    }
  }
  setPaused(pause);
}

void Runner::setUseSkill(bool use) {
  useSkill = use;
  if (skillParticle) skillParticle->setVisible(use);
}

engine::Vec2 Runner::getPostionInGround() const {
  GameScene* scene = GameScene::getInstance();
  if (!scene || !scene->getGround()) return position();
  return position() - scene->getGroundPos();
}
