#pragma once
// The countdown that announces each arrow of a wave: "time2.png", "time1.png"
// and "time0.png" at the arrow's height, each fading out over a second. The
// pictures and their fades are made once, with the scene (the loading step),
// and shown again for every wave; a countdown is free again once its last
// picture has gone, or its layer was emptied.

#include <array>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {
class Action;
class Node;
class Sprite;
}  // namespace engine

class ArrowCountdown {
 public:
  // Counts down in layer; makes a countdown for each arrow of the biggest wave.
  explicit ArrowCountdown(engine::Node* layer);
  ~ArrowCountdown();
  ArrowCountdown(const ArrowCountdown&) = delete;
  ArrowCountdown& operator=(const ArrowCountdown&) = delete;

  // Starts a free countdown at pos (layer coordinates); one more is made
  // when every countdown is showing.
  void start(engine::Vec2 pos);

 private:
  static constexpr size_t kPictures = 3;
  struct Countdown {
    engine::Vec2 pos;
    // Retained; a picture that cannot be loaded is null and ends its countdown early.
    std::array<engine::Sprite*, kPictures> pictures{};
    std::array<engine::Action*, kPictures> fades{};
  };
  void make();
  bool isFree(const Countdown& countdown) const;
  // Picture `index` of countdown, fading from fully seen; the end of its
  // fade takes it off and shows the next.
  void show(Countdown& countdown, size_t index);

  engine::Node* layer;
  // Each has a place of its own: the fades' call-backs hold on to it.
  std::vector<std::unique_ptr<Countdown>> countdowns;
};
