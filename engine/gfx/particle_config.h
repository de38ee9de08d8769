#pragma once
// A particle definition as particle designers write it: one property-list
// dictionary of numbers, colours and a texture name.

#include <optional>
#include <string>
#include <unordered_map>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine {

enum class EmitterMode {
  Gravity,  // particles fly off at an angle and speed, pulled by gravity
  Radial,   // particles circle the emitter while their radius shrinks or grows
};

struct ParticleConfig {
  int maxParticles = 0;  // 1 .. ParticleSystem::kMaxParticles
  float duration = -1;   // seconds of emission; -1 emits forever
  float life = 0;        // seconds each particle lives, > 0
  float lifeVariance = 0;
  float angle = 0;  // degrees, counter-clockwise from +x
  float angleVariance = 0;
  Vec2 sourceVariance;  // points either side of the emitter a particle may start
  EmitterMode mode = EmitterMode::Gravity;

  // Gravity mode; points per second (squared).
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  // Radial mode; points and degrees per second.
  float startRadius = 0, startRadiusVariance = 0;
  float endRadius = 0, endRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  // Sizes in points; endSize < 0 keeps the start size.
  float startSize = 0, startSizeVariance = 0;
  float endSize = -1, endSizeVariance = 0;
  // Spin in degrees, clockwise.
  float startSpin = 0, startSpinVariance = 0;
  float endSpin = 0, endSpinVariance = 0;
  ColorF startColor, startColorVariance{0, 0, 0, 0};
  ColorF endColor, endColorVariance{0, 0, 0, 0};

  std::string texturePath;  // asset-tree relative, next to the definition
};

// Reads the definition at an asset-tree path. Nothing, with one log line naming
// the file and the reason, when it is unreadable, damaged, out of range, or its
// texture name leaves the asset tree or names no file.
std::optional<ParticleConfig> loadParticleConfig(const std::string& path);

// Definitions by asset path, each read and checked once (bullets make a
// system each, so a damaged file is said once too, not per bullet); one store
// belongs to the stage.
class ParticleConfigStore {
 public:
  // The definition at path, loaded on first use; null when it cannot be loaded.
  const ParticleConfig* get(const std::string& path);
  void clear() { configs_.clear(); }

 private:
  // Nothing for a file that failed.
  std::unordered_map<std::string, std::optional<ParticleConfig>> configs_;
};

}  // namespace engine
