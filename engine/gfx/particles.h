#pragma once
// Particle systems from particle-designer property lists (".plist").
//
// A system emits totalParticles / life particles per second while it emits, so
// that about totalParticles are alive at once, for its duration (or forever
// when the duration is -1). Particles live in a pool allocated when the system
// is made; emitting allocates nothing. Each particle is a tinted square of the
// system's texture, drawn through the renderer. Blend functions are not read:
// every system is drawn with ordinary alpha blending.
//
// Only a particle's life is aged every step; its motion, colour, size and spin
// are only ever drawn, so they catch up, step by step, when the system is
// drawn. An emission draws the particle's life and passes over the rest of its
// random numbers, keeping where its sequence stood; its look is made from there
// when it is first drawn. A system whose particles move with it and that never
// removes itself while it emits owes its steps instead of taking them: it
// takes them all, in order and with their own lengths, when it is drawn, asked
// for its particles or changed, and while the stage is drawn, every ten
// seconds at the latest. A run that never draws (headless, no picture
// taken) spends nothing on them, and one that draws sees exactly what ageing
// every step would give.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/gfx/particle_config.h"
#include "engine/gfx/particle_random.h"
#include "engine/render/renderer.h"
#include "engine/scene/node.h"

namespace engine {

class Texture;

enum class ParticleMotion {
  Free,     // particles stay where they were emitted when the emitter moves
  Grouped,  // particles move with the emitter
};

class ParticleSystem : public Node {
 public:
  // Most particles a system may hold; definitions asking for more are refused.
  static constexpr int kMaxParticles = 10000;

  // The system defined at an asset-tree path, emitting from its position once it
  // runs; null with one log line naming the file and the reason when the file or
  // its texture is unusable. Autoreleased.
  static ParticleSystem* create(const std::string& path);

  ParticleSystem();
  ~ParticleSystem() override;
  bool init(const std::string& path);

  // Pool size and emission: 0 .. kMaxParticles (clamped). Growing the pool allocates;
  // shrinking it drops the newest particles beyond the new count.
  void setCapacity(int count);
  int capacity() const { return static_cast<int>(pool_.size()); }
  // Mean life of the particles emitted from now on, seconds (negative counts as 0,
  // which stops emission).
  void setLife(float seconds);
  float life() const { return config_.life; }
  // Seconds of emission from the start (or the last reset); -1 (or any negative) is endless.
  void setDuration(float seconds);
  float duration() const { return config_.duration; }
  // Particles per second: totalParticles / life.
  float emissionRate() const;
  void setMotion(ParticleMotion type);
  ParticleMotion motion() const { return motion_; }
  // When set, the system removes itself from its parent once emission has ended
  // and the last particle has died.
  void setRemoveWhenDone(bool remove);
  bool removesWhenDone() const { return autoRemove_; }
  // Restarts the random sequence. Systems are seeded from a per-process counter,
  // so a run that makes the same systems in the same order gets the same particles.
  void setSeed(uint64_t seed);

  // Ends emission; living particles play out.
  void stopEmitting();
  // Drops every particle and emits again from the start.
  void restart();
  bool isEmitting();
  // Particles alive now.
  int particleCount();
  // Steps put off and not taken yet.
  uint64_t stepsOwed() const { return stepsOwed_; }
  Texture* texture() const { return texture_; }

  void onEnter() override;
  void update(StepTime dt) override;
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  struct Particle {
    Vec2 position;  // node space, relative to the emitter
    Vec2 origin;    // world position of the emitter at birth (free particles)
    Vec2 velocity;  // gravity mode, points per second
    Vec2 center;    // radial mode: the point circled, node space
    float radialAcceleration, tangentialAcceleration;
    float angle, degreesPerSecond, radius, radiusPerSecond;  // radial mode
    ColorF color, colorPerSecond;
    float size, sizePerSecond;
    float spin, spinPerSecond;
    uint64_t agedThrough;  // the last step its look has been aged in
    uint64_t randomAt;     // the random sequence where its emission began
    bool shaped;           // its look has been made from randomAt
  };
  // Steps owed, by runs of one length.
  struct OwedSteps {
    StepTime dt;
    uint64_t count;
  };
  // Most runs of owed steps held before they are taken; room for them is made with the system.
  static constexpr size_t kOwedRuns = 8;
  // Most steps owed while the stage is drawn (ten seconds), so that a hidden system
  // shown again in a window does not hold up that frame with minutes of steps.
  static constexpr uint64_t kMostOwedWhileDrawn = 600;

  // One step, as update takes it when it owes none.
  void advance(StepTime dt);
  // Takes every owed step.
  void settle();
  bool owesItsSteps() const;
  void emitOne(Vec2 worldOrigin);
  // Makes a particle's look from its random numbers, as its emission drew them.
  void shape(Particle& p, ParticleRandom& random) const;
  // Ages what only drawing reads by one step.
  void ageLook(Particle& p, StepTime dt) const;
  // Ages every living particle's look up to the last step.
  void catchUp();
  Vec2 worldOrigin() const;

  ParticleConfig config_;
  Texture* texture_ = nullptr;  // retained
  std::vector<Particle> pool_;
  std::vector<double> lives_;     // seconds left, beside the pool: the one thing aged every step
  std::vector<Vertex> vertices_;  // draw buffer, six per pooled particle
  std::vector<OwedSteps> owed_;
  uint64_t stepsOwed_ = 0;
  int randomPerParticle_ = 0;  // numbers an emission draws
  uint64_t steps_ = 0;         // updates so far
  StepTime lookDt_ = 0;        // the step length the looks still have to catch up with
  int count_ = 0;
  double emitCounter_ = 0;
  double elapsed_ = 0;
  bool emitting_ = true;
  bool autoRemove_ = false;
  ParticleMotion motion_ = ParticleMotion::Free;
  ParticleRandom random_;
};

}  // namespace engine
