/*
 * Runs a particle emitter on a fixed pool of slots. A step is either taken at once by advance or
 * queued by update for settle to replay; advance emits, counts lives down and fills gaps, so the
 * living stay in slots 0 to count_ - 1 of pool_ and lives_ alike. Looks follow separately: catchUp
 * makes them with shape and ages them with ageLook before draw builds its triangles. The setters,
 * and the queries that a queued step could alter, call settle first, and looks must be caught up
 * before the life setting or the step length changes.
 */
#include "engine/gfx/particles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/base/services.h"
#include "engine/base/step_time.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

uint64_t nextSeed() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The clamp keeps the rounded result within 0 to scale, since aged colours can drift past 0 or 1:
// 0.5 at scale 255 gives 128, and 1.2 gives 255.
uint8_t channel(float unit, unsigned scale) {
  return static_cast<uint8_t>(std::lround(clamp01(unit) * static_cast<float>(scale)));
}

// Takes one random number even when variance is 0, so the count of draws does not depend on the
// variances. Base 2 with variance 0.5 gives 1.5 up to, but not including, 2.5.
float around(ParticleRandom& random, float base, float variance) {
  return base + variance * random.minusOneToOne();
}

// An emission's first number.
float drawLife(const ParticleConfig& c, ParticleRandom& random) {
  return std::max(around(random, c.life, c.lifeVariance), 0.0f);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& path) {
  return makeAutoreleased<ParticleSystem>(path);
}

ParticleSystem::ParticleSystem() : random_(nextSeed()) { owed_.reserve(kOwedRuns); }

ParticleSystem::~ParticleSystem() {
  if (texture_) texture_->release();
}

bool ParticleSystem::init(const std::string& path) {
  if (!haveStage("a particle system")) return false;
  const ParticleConfig* config = services().particleConfigs->get(path);
  if (!config) return false;
  // The texture loader logs its own line when the picture is unreadable.
  Texture* texture = textureFromStage(config->texturePath);
  if (!texture) return false;
  // Retained only once nothing more can fail; on an earlier return texture_ stays null and the
  // destructor has nothing to release.
  texture->retain();
  texture_ = texture;
  config_ = *config;
  setCapacity(config_.maxParticles);
  // An emission passes over the numbers its look will draw: counted as shape draws them,
  // so that the two never disagree.
  ParticleRandom probe(1);
  // Both generators start at the same state, and the loop counts how many calls bring probe to
  // where shape left drawn. The seed does not matter, because shape branches on the definition and
  // not on drawn values. The count is 19 in either mode, or 18 when a negative endSize skips its
  // draw.
  ParticleRandom drawn = probe;
  Particle scratch{};
  shape(scratch, drawn);
  for (randomPerParticle_ = 0; probe.state() != drawn.state(); ++randomPerParticle_) probe.next();
  return true;
}

void ParticleSystem::setCapacity(int count) {
  // Owed steps must run against the old pool, whose size sets both the emission interval and the
  // room for newborns.
  settle();
  auto size = static_cast<size_t>(std::clamp(count, 0, kMaxParticles));
  pool_.resize(size);
  lives_.resize(size);
  vertices_.resize(size * 6);
  count_ = std::min(count_, static_cast<int>(size));
}

void ParticleSystem::setLife(float seconds) {
  settle();
  // The looks not made yet would be made with the new life.
  catchUp();
  config_.life = std::max(seconds, 0.0f);
}

void ParticleSystem::setDuration(float seconds) {
  settle();
  // Any negative becomes -1. A longer duration does not revive emission that has already ended;
  // restart does that.
  config_.duration = seconds < 0 ? -1 : seconds;
}

void ParticleSystem::setMotion(ParticleMotion type) {
  settle();
  motion_ = type;
}

void ParticleSystem::setRemoveWhenDone(bool remove) {
  settle();
  autoRemove_ = remove;
}

void ParticleSystem::setSeed(uint64_t seed) {
  // Owed emissions still draw from the old sequence. Particles already born keep their own
  // randomAt, so reseeding leaves their looks alone.
  settle();
  random_.reseed(seed);
}

void ParticleSystem::stopEmitting() {
  settle();
  emitting_ = false;
}

bool ParticleSystem::isEmitting() {
  settle();
  return emitting_;
}

int ParticleSystem::particleCount() {
  settle();
  return count_;
}

float ParticleSystem::emissionRate() const {
  return config_.life > 0 ? static_cast<float>(pool_.size()) / config_.life : 0;
}

void ParticleSystem::restart() {
  // Owed steps are taken even though their particles are dropped next, because their emissions
  // move the random sequence on, and restart does not rewind it.
  settle();
  emitting_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Scheduled here rather than in init: a clean-up on removal drops the update.
  startUpdates();
}

Vec2 ParticleSystem::worldOrigin() const { return worldTransform().apply({0, 0}); }

// The caller makes sure count_ is below the pool size. The sequence's place is saved before the
// life is drawn, since shape draws that same life again; the skip then covers the rest, 18 of 19
// numbers, so the next emission starts where it would have if the look had been made now.
void ParticleSystem::emitOne(Vec2 origin) {
  auto index = static_cast<size_t>(count_++);
  Particle& p = pool_[index];
  p.randomAt = random_.state();
  p.shaped = false;
  p.origin = origin;
  // Born during this step's update, so its look ages in this step too.
  p.agedThrough = steps_ - 1;
  lives_[index] = drawLife(config_, random_);
  random_.skip(randomPerParticle_ - 1);
}

// The order of the draws is part of the result: moving one changes what every seed produces, and
// the life must stay first to match the one emitOne stored in lives_.
void ParticleSystem::shape(Particle& p, ParticleRandom& random) const {
  const ParticleConfig& c = config_;
  auto spread = [&random](float base, float variance) { return around(random, base, variance); };
  float life = drawLife(c, random);
  // Per-second rates take the particle from its start to its end values over its life.
  float perSecond = life > 0 ? 1.0f / life : 0.0f;
  Vec2 start{spread(0, c.sourceVariance.x), spread(0, c.sourceVariance.y)};

  ColorF from{clamp01(spread(c.startColor.r, c.startColorVariance.r)),
              clamp01(spread(c.startColor.g, c.startColorVariance.g)),
              clamp01(spread(c.startColor.b, c.startColorVariance.b)),
              clamp01(spread(c.startColor.a, c.startColorVariance.a))};
  ColorF to{clamp01(spread(c.endColor.r, c.endColorVariance.r)),
            clamp01(spread(c.endColor.g, c.endColorVariance.g)),
            clamp01(spread(c.endColor.b, c.endColorVariance.b)),
            clamp01(spread(c.endColor.a, c.endColorVariance.a))};
  p.color = from;
  p.colorPerSecond = {(to.r - from.r) * perSecond, (to.g - from.g) * perSecond,
                      (to.b - from.b) * perSecond, (to.a - from.a) * perSecond};

  p.size = std::max(spread(c.startSize, c.startSizeVariance), 0.0f);
  float endSize = c.endSize < 0 ? p.size : std::max(spread(c.endSize, c.endSizeVariance), 0.0f);
  p.sizePerSecond = (endSize - p.size) * perSecond;
  p.spin = spread(c.startSpin, c.startSpinVariance);
  p.spinPerSecond = (spread(c.endSpin, c.endSpinVariance) - p.spin) * perSecond;

  float direction = spread(c.angle, c.angleVariance) * kRadiansPerDegree;
  if (c.mode == EmitterMode::Gravity) {
    float speed = spread(c.speed, c.speedVariance);
    p.position = start;
    p.velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
    p.radialAcceleration = spread(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = spread(c.tangentialAcceleration, c.tangentialAccelerationVariance);
  } else {
    p.center = start;
    p.angle = direction;
    p.radius = spread(c.startRadius, c.startRadiusVariance);
    p.radiusPerSecond = (spread(c.endRadius, c.endRadiusVariance) - p.radius) * perSecond;
    p.degreesPerSecond = spread(c.rotatePerSecond, c.rotatePerSecondVariance);
    // The minus signs put a particle at angle 0 and radius 50 at 50 points to the left of its
    // centre; ageLook uses the same form.
    p.position = start + Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
  }
  p.shaped = true;
}

void ParticleSystem::ageLook(Particle& p, StepTime dt) const {
  if (config_.mode == EmitterMode::Gravity) {
    Vec2 radial;
    float distance = p.position.length();
    // At the emitter itself there is no outward direction, so radial, and with it tangential,
    // stays zero instead of dividing by zero.
    if (distance > 0) radial = p.position * (1.0f / distance);
    Vec2 tangential{-radial.y, radial.x};
    Vec2 acceleration =
        radial * p.radialAcceleration + tangential * p.tangentialAcceleration + config_.gravity;
    // Velocity changes before position, so the order matters: from rest, a pull of -100 over 0.1 s
    // gives speed -10 and moves the particle -1 in that same step.
    p.velocity += acceleration * dt;
    p.position += p.velocity * dt;
  } else {
    p.angle += p.degreesPerSecond * kRadiansPerDegree * dt;
    p.radius += p.radiusPerSecond * dt;
    p.position = p.center + Vec2{-std::cos(p.angle), -std::sin(p.angle)} * p.radius;
  }
  p.color.r += p.colorPerSecond.r * dt;
  p.color.g += p.colorPerSecond.g * dt;
  p.color.b += p.colorPerSecond.b * dt;
  p.color.a += p.colorPerSecond.a * dt;
  p.size = std::max(p.size + p.sizePerSecond * dt, 0.0f);
  p.spin += p.spinPerSecond * dt;
}

void ParticleSystem::catchUp() {
  for (int i = 0; i < count_; ++i) {
    Particle& p = pool_[static_cast<size_t>(i)];
    if (!p.shaped) {
      ParticleRandom random = ParticleRandom::resumedAt(p.randomAt);
      shape(p, random);
    }
    // One lookDt_ fits all the missing steps because advance calls this before it takes on another
    // length. They are added singly, as one long step would give a different path.
    for (; p.agedThrough < steps_; ++p.agedThrough) ageLook(p, lookDt_);
  }
}

bool ParticleSystem::owesItsSteps() const {
  // A free particle starts where the emitter is in its step, which a later step cannot tell;
  // a system that removes itself when done must know it is done in the step it is.
  bool knownNotDone = !autoRemove_ || (emitting_ && config_.duration < 0);
  return motion_ == ParticleMotion::Grouped && knownNotDone;
}

void ParticleSystem::update(StepTime dt) {
  if (!owesItsSteps()) {
    settle();
    advance(dt);
    // Removal comes last, and update returns without touching a member again, since the parent's
    // hold may have been what kept the system alive.
    if (autoRemove_ && !emitting_ && count_ == 0) removeFromParent(true);
    return;
  }
  if (stepsOwed_ >= kMostOwedWhileDrawn && services().draws && services().draws->drawnLately()) {
    settle();
  }
  // Equal neighbouring steps share a run: three of 1/60 and one of 1/30 make two entries. A ninth
  // run first empties the queue, so owed_ never outgrows its reserved room and the order of steps
  // holds.
  if (!owed_.empty() && owed_.back().dt == dt) {
    ++owed_.back().count;
  } else {
    if (owed_.size() == kOwedRuns) settle();
    owed_.push_back({dt, 1});
  }
  ++stepsOwed_;
}

void ParticleSystem::settle() {
  for (const OwedSteps& run : owed_) {
    for (uint64_t i = 0; i < run.count; ++i) advance(run.dt);
  }
  owed_.clear();
  stepsOwed_ = 0;
}

void ParticleSystem::advance(StepTime dt) {
  // The looks catch up with one step length at a time.
  if (dt != lookDt_) {
    catchUp();
    lookDt_ = dt;
  }
  ++steps_;
  int total = capacity();
  if (emitting_) {
    if (config_.life > 0 && count_ < total) {
      // A life of 2 s and 100 slots give an interval of 0.02 s, so a step of 0.05 s emits two
      // particles and carries 0.01 over. While the pool is full the counter stands still, so no
      // burst builds up for when slots come free. The test count_ < total also keeps the divisor
      // above zero.
      double interval = static_cast<double>(config_.life) / total;
      emitCounter_ += dt;
      // Most steps emit nothing: the emitter's place is only looked up for one that does.
      bool emits = emitCounter_ + kTimeSlack >= interval;
      Vec2 origin = emits && motion_ == ParticleMotion::Free ? worldOrigin() : Vec2{};
      while (count_ < total && emitCounter_ + kTimeSlack >= interval) {
        emitOne(origin);
        emitCounter_ -= interval;
      }
    }
    elapsed_ += dt;
    // Checked after emitting, so the step that reaches the end still emits, and a duration of 0
    // gets one step.
    if (config_.duration >= 0 && elapsed_ + kTimeSlack >= config_.duration) emitting_ = false;
  }
  // Newborn particles age in the step they are born, like every other.
  for (int i = 0; i < count_;) {
    auto at = static_cast<size_t>(i);
    lives_[at] -= dt;
    // The last living particle takes the dead one's slot, and i stays put because that one has not
    // aged yet in this step. A newborn whose life came out as 0 dies here at once.
    if (lives_[at] <= kTimeSlack) {
      auto last = static_cast<size_t>(--count_);
      pool_[at] = pool_[last];
      lives_[at] = lives_[last];
    } else {
      ++i;
    }
  }
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  // An invisible system returns before settling, so it goes on owing its steps.
  if (opacity == 0) return;
  settle();
  if (count_ == 0) return;
  catchUp();
  Color3 tint = color();
  Vec2 now = world.apply({0, 0});
  bool free = motion_ == ParticleMotion::Free;
  Vertex* out = vertices_.data();
  for (int i = 0; i < count_; ++i) {
    const Particle& p = pool_[static_cast<size_t>(i)];
    // A free particle keeps its world place: undo the emitter's travel since its birth.
    Vec2 shift = free ? p.origin - now : Vec2{};
    float half = p.size / 2;
    // Spin is clockwise while the rotation below is counter-clockwise, hence the minus. Half the
    // size is folded into cosr and sinr, so corners are given as plus or minus 1.
    float radians = -p.spin * kRadiansPerDegree;
    float cosr = std::cos(radians) * half, sinr = std::sin(radians) * half;
    auto corner = [&](float x, float y) {
      Vec2 local{p.position.x + x * cosr - y * sinr, p.position.y + x * sinr + y * cosr};
      return world.apply(local) + shift;
    };
    Color4 c{channel(p.color.r, tint.r), channel(p.color.g, tint.g), channel(p.color.b, tint.b),
             channel(p.color.a, opacity)};
    Vertex bl{corner(-1, -1), {0, 1}, c};
    Vertex br{corner(1, -1), {1, 1}, c};
    Vertex tr{corner(1, 1), {1, 0}, c};
    Vertex tl{corner(-1, 1), {0, 0}, c};
    *out++ = bl, *out++ = br, *out++ = tr;
    *out++ = bl, *out++ = tr, *out++ = tl;
  }
  // Only the living particles' vertices are sent; the buffer holds six for each slot, and those
  // past count_ are left from earlier draws.
  renderer.drawTriangles(texture_, vertices_.data(), static_cast<size_t>(count_) * 6);
}

}  // namespace engine
