/*
 * Turns a particle property list into a checked ParticleConfig and caches the result by path.
 * Loading runs in stages that stop at the first problem: counts and mode, then a table of plain
 * numbers, then the texture. Each stage leaves its reason in one error string, which the loader
 * logs once together with the path.
 */
#include "engine/gfx/particle_config.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/gfx/particles.h"
#include "engine/render/plist.h"

namespace engine {
namespace {

// Far beyond anything on a 960 x 540 screen, near enough to keep the arithmetic finite.
constexpr double kMaxMagnitude = 1e6;
// Both limits are in seconds: one hour for a particle's life, one day for an emission.
constexpr double kMaxLifeSeconds = 3600;
constexpr double kMaxDurationSeconds = 86400;

// One row of the table: a key, the float it fills and its inclusive range. The target points into
// the caller's ParticleConfig, so a row must not outlive that object.
struct NumberKey {
  std::string key;
  float* target;
  double low, high;
  bool required;
};

// Adds four rows, so the prefix "startColor" reads "startColorRed" through "startColorAlpha".
// Values outside 0..1 pass here, since emission clamps each channel after adding the variance.
void addColorKeys(std::vector<NumberKey>& keys, const std::string& prefix, ColorF& color) {
  keys.push_back({prefix + "Red", &color.r, -kMaxMagnitude, kMaxMagnitude, false});
  keys.push_back({prefix + "Green", &color.g, -kMaxMagnitude, kMaxMagnitude, false});
  keys.push_back({prefix + "Blue", &color.b, -kMaxMagnitude, kMaxMagnitude, false});
  keys.push_back({prefix + "Alpha", &color.a, -kMaxMagnitude, kMaxMagnitude, false});
}

// Every plain number of a definition, where it goes and the range it must lie in.
std::vector<NumberKey> numberKeys(ParticleConfig& c) {
  const double m = kMaxMagnitude;
  // Only the lifespan is required. The file's maxRadius is where a particle starts and minRadius
  // where it ends. finishParticleSize may go down to -1 because a negative end size means that the
  // start size is kept.
  std::vector<NumberKey> keys = {
      {"particleLifespan", &c.life, 0, kMaxLifeSeconds, true},
      {"particleLifespanVariance", &c.lifeVariance, -kMaxLifeSeconds, kMaxLifeSeconds, false},
      {"angle", &c.angle, -m, m, false},
      {"angleVariance", &c.angleVariance, -m, m, false},
      {"sourcePositionVariancex", &c.sourceVariance.x, -m, m, false},
      {"sourcePositionVariancey", &c.sourceVariance.y, -m, m, false},
      {"gravityx", &c.gravity.x, -m, m, false},
      {"gravityy", &c.gravity.y, -m, m, false},
      {"speed", &c.speed, -m, m, false},
      {"speedVariance", &c.speedVariance, -m, m, false},
      {"radialAcceleration", &c.radialAcceleration, -m, m, false},
      {"radialAccelVariance", &c.radialAccelerationVariance, -m, m, false},
      {"tangentialAcceleration", &c.tangentialAcceleration, -m, m, false},
      {"tangentialAccelVariance", &c.tangentialAccelerationVariance, -m, m, false},
      {"maxRadius", &c.startRadius, -m, m, false},
      {"maxRadiusVariance", &c.startRadiusVariance, -m, m, false},
      {"minRadius", &c.endRadius, -m, m, false},
      {"minRadiusVariance", &c.endRadiusVariance, -m, m, false},
      {"rotatePerSecond", &c.rotatePerSecond, -m, m, false},
      {"rotatePerSecondVariance", &c.rotatePerSecondVariance, -m, m, false},
      {"startParticleSize", &c.startSize, 0, m, false},
      {"startParticleSizeVariance", &c.startSizeVariance, -m, m, false},
      {"finishParticleSize", &c.endSize, -1, m, false},
      {"finishParticleSizeVariance", &c.endSizeVariance, -m, m, false},
      {"rotationStart", &c.startSpin, -m, m, false},
      {"rotationStartVariance", &c.startSpinVariance, -m, m, false},
      {"rotationEnd", &c.endSpin, -m, m, false},
      {"rotationEndVariance", &c.endSpinVariance, -m, m, false},
  };
  addColorKeys(keys, "startColor", c.startColor);
  addColorKeys(keys, "startColorVariance", c.startColorVariance);
  addColorKeys(keys, "finishColor", c.endColor);
  addColorKeys(keys, "finishColorVariance", c.endColorVariance);
  return keys;
}

// Gives the shortest text that reads back as the same double, so 0.5 prints as 0.5. to_chars
// writes no terminator, hence the string is built from both ends.
std::string shortNumber(double n) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, n).ptr;
  return std::string(text, end);
}

// A number under key, or the reason it is not a usable one.
std::optional<double> numberAt(const plist::Value& dict, const char* key, double low, double high,
                               bool required, double fallback, std::string* error) {
  // A missing key is an error only when required; otherwise the fallback is returned without a
  // range check.
  const plist::Value* value = dict.find(key);
  if (!value) {
    if (required) *error = std::string("missing \"") + key + "\"";
    return required ? std::nullopt : std::optional<double>(fallback);
  }
  // A key that is present with the wrong type is an error even when the key is optional, so a
  // typing mistake does not quietly become the default.
  auto number = value->number();
  if (!number) {
    *error = std::string("\"") + key + "\" is a " + value->typeName() + ", not a number";
    return std::nullopt;
  }
  // The finite test is needed because NaN compares false with both bounds and would otherwise
  // pass.
  if (!std::isfinite(*number) || *number < low || *number > high) {
    *error = std::string("\"") + key + "\" is " + shortNumber(*number) + ", outside " +
             shortNumber(low) + " .. " + shortNumber(high);
    return std::nullopt;
  }
  return number;
}

// Reads the three values that need more than a range check. It returns false with the reason in
// error, and the fields already set in c then hold a partial result.
bool readCounts(const plist::Value& dict, ParticleConfig& c, std::string* error) {
  auto max = numberAt(dict, "maxParticles", 1, ParticleSystem::kMaxParticles, true, 0, error);
  if (!max) return false;
  // The range alone would let 10.5 through, and the cast below would cut it to 10.
  if (*max != std::floor(*max)) {
    *error = "\"maxParticles\" is not a whole number";
    return false;
  }
  c.maxParticles = static_cast<int>(*max);
  auto duration = numberAt(dict, "duration", -1, kMaxDurationSeconds, true, 0, error);
  if (!duration) return false;
  // The range starts at -1 to admit the endless marker, so values between, such as -0.5, have to
  // be turned away here.
  if (*duration < 0 && *duration != -1) {
    *error = "\"duration\" is negative but not -1 (endless)";
    return false;
  }
  c.duration = static_cast<float>(*duration);
  auto mode = numberAt(dict, "emitterType", 0, 1, false, 0, error);
  if (!mode) return false;
  // 0.5 lies within the range but names no mode.
  if (*mode != 0 && *mode != 1) {
    *error = "\"emitterType\" is neither 0 (gravity) nor 1 (radial)";
    return false;
  }
  c.mode = *mode == 0 ? EmitterMode::Gravity : EmitterMode::Radial;
  return true;
}

// Finds the picture beside the definition and stores its asset path; the picture itself is not
// decoded here.
bool readTexture(const plist::Value& dict, const std::string& path, ParticleConfig& c,
                 std::string* error) {
  const plist::Value* value = dict.find("textureFileName");
  const std::string* name = value ? value->string() : nullptr;
  // A null name covers both an absent key and a value that is not a string; value tells the two
  // apart for the message.
  if (!name || name->empty()) {
    *error = value ? "\"textureFileName\" is not a file name" : "missing \"textureFileName\"";
    return false;
  }
  auto texture = assets::siblingPath(path, *name);
  // The path must resolve before it is looked up, so a name that climbs out of the tree gets its
  // own message.
  if (!texture || !assets::resolve(*texture)) {
    *error = "texture \"" + *name + "\" leaves the asset tree";
    return false;
  }
  if (!assets::exists(*texture)) {
    *error = "texture \"" + *name + "\" is not there";
    return false;
  }
  c.texturePath = *texture;
  return true;
}

}  // namespace

std::optional<ParticleConfig> loadParticleConfig(const std::string& path) {
  auto root = plist::load(path, "particles");
  if (!root) return std::nullopt;
  std::string error;
  ParticleConfig config;
  bool ok = root->type() == plist::Value::Type::Dict;
  // From here on ok guards each stage, so a later one neither runs on bad data nor replaces the
  // first error.
  if (!ok) error = std::string("the top value is <") + root->typeName() + ">, not <dict>";
  ok = ok && readCounts(*root, config, &error);
  if (ok) {
    for (const NumberKey& k : numberKeys(config)) {
      // The field's present value is the fallback, so an absent optional key keeps the default
      // from ParticleConfig.
      auto n = numberAt(*root, k.key.c_str(), k.low, k.high, k.required, *k.target, &error);
      if (!n) {
        ok = false;
        break;
      }
      *k.target = static_cast<float>(*n);
    }
  }
  // The table's range includes 0, so this excludes it. It tests the stored float, which also
  // catches a positive double so tiny that it became 0 in the conversion.
  if (ok && config.life <= 0) {
    error = "\"particleLifespan\" must be more than 0";
    ok = false;
  }
  ok = ok && readTexture(*root, path, config, &error);
  if (!ok) {
    log::error("particles", "%s: %s", path.c_str(), error.c_str());
    return std::nullopt;
  }
  return config;
}

// A failed load is stored as an empty optional, so later calls return null without reading or
// logging again. Pointers handed out stay valid while other paths are added, because unordered_map
// does not move its elements, but clear() ends them.
const ParticleConfig* ParticleConfigStore::get(const std::string& path) {
  auto it = configs_.find(path);
  if (it == configs_.end()) it = configs_.emplace(path, loadParticleConfig(path)).first;
  return it->second ? &*it->second : nullptr;
}

}  // namespace engine
