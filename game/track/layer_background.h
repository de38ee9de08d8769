#pragma once
// The scrolling background behind the track.

#include "engine/scene/scene.h"

class LayerBackground : public engine::Layer {
 public:
  static LayerBackground* create();
  // Stops or restarts the strips' scroll.
  void setPause(bool pause);
};
