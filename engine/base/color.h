#pragma once
// 8-bit colours; opacities are 0 (transparent) to 255 (opaque).

#include <cstdint>

namespace engine {

struct Color3 {
  uint8_t r = 255, g = 255, b = 255;
  constexpr bool operator==(const Color3&) const = default;
  static constexpr Color3 white() { return {255, 255, 255}; }
  static constexpr Color3 black() { return {0, 0, 0}; }
};

struct Color4 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Color4&) const = default;
};

// Colours with float channels 0..1, as particle definitions give them.
struct ColorF {
  float r = 1, g = 1, b = 1, a = 1;
};

}  // namespace engine
