#pragma once
// The particle systems' own random numbers: small, fast, seedable, and the
// same on every platform, so a seeded system always makes the same particles.
// Never the C library's generator, which the game's rules own.

#include <cstdint>

namespace engine {

class ParticleRandom {
 public:
  explicit ParticleRandom(uint64_t seed = 0) { reseed(seed); }

  void reseed(uint64_t seed) {
    // splitmix64 spreads nearby seeds (1, 2, 3, ...) over the whole state space.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = z ^ (z >> 31);
    if (state_ == 0) state_ = 0x9E3779B97F4A7C15ull;  // xorshift never leaves 0
  }

  // xorshift64*.
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }

  // Where the sequence stands, to go on from there later with resumedAt.
  uint64_t state() const { return state_; }
  static ParticleRandom resumedAt(uint64_t state) {
    ParticleRandom random;
    random.state_ = state;
    return random;
  }

  void skip(int count) {
    for (int i = 0; i < count; ++i) next();
  }

  // Uniform in [-1, 1), 24 bits of resolution.
  float minusOneToOne() { return static_cast<float>(next() >> 40) * (2.0f / 16777216.0f) - 1.0f; }

 private:
  uint64_t state_ = 0;
};

}  // namespace engine
