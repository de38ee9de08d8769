#pragma once
// The dark overlay's fades, made once and run again. A fade that has not
// ended when the next one starts goes on under it, as a fresh fade would: the
// newest has the last word on each step, and starts from where the one before
// it leaves the overlay.

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {
class Action;
class Node;
}  // namespace engine

class OverlayFades {
 public:
  // Fades of `seconds` on overlay, two made ahead for each of opacities.
  OverlayFades(engine::Node* overlay, float seconds, std::initializer_list<uint8_t> opacities);
  ~OverlayFades();
  OverlayFades(const OverlayFades&) = delete;
  OverlayFades& operator=(const OverlayFades&) = delete;

  // Fades the overlay to opacity, from wherever it stands when the fade first steps.
  void fadeTo(uint8_t opacity);

 private:
  struct Kept {
    engine::Action* fade;  // retained; its tag tells whether it runs
    uint8_t opacity;
  };
  Kept& make(uint8_t opacity);

  engine::Node* overlay;
  float seconds;
  std::vector<Kept> kept;
};
