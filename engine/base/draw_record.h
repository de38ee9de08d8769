#pragma once
// When the stage last drew a picture, for what is hidden and may put its work
// off while nothing is drawn, but not for long while the stage is seen.

#include <cstdint>
#include <optional>

namespace engine {

struct DrawRecord {
  uint64_t step = 0;                  // the steps the stage has taken
  std::optional<uint64_t> lastDrawn;  // the step of its last picture

  // Whether a picture was drawn in the last 60 steps: a window draws after
  // every step, a headless run only the pictures it is asked for.
  bool drawnLately() const {
    constexpr uint64_t kLately = 60;
    return lastDrawn && step - *lastDrawn <= kLately;
  }
};

}  // namespace engine
