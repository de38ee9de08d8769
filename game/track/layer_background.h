#pragma once
// The scenery behind the track: three strips (far, middle, near), each two
// copies of one picture side by side, sliding left at their own fixed pace so
// that the depth reads. It ignores the track's speed and the powers; only a
// pause stops it.

#include <array>

#include "engine/gfx/sprite.h"
#include "engine/scene/scene.h"

class LayerBackground : public engine::Layer {
 public:
  static LayerBackground* create();
  bool init() override;

  // Freezes the strips where they stand, or lets them go on from there.
  void setPause(bool pause) { paused = pause; }
  // One scroll step, every 1/30 s; the pace is per step, so dt is not used.
  void update(float dt) override;

  struct Strip {
    engine::Sprite* picture = nullptr;  // the first picture; its width sets the wrap
    engine::Sprite* copy = nullptr;     // the same texture, laid behind it
    float step = 0;                     // points moved left per scroll step
  };
  enum StripIndex { kFar, kMiddle, kNear };
  // A strip whose picture could not be loaded has null sprites and is skipped.
  const Strip& strip(StripIndex index) const { return strips[index]; }

 private:
  std::array<Strip, 3> strips{};
  bool paused = false;
};
