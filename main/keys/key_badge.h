#pragma once
// A badge beside a button naming what taps it: a row of desktop key caps
// (cream, navy names) or a controller's button in its own colour. Each cap
// is its picture's two ends with the middle stretched to fit the name, so
// that any name a key can have fits.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace flipside {

struct BadgeCap {
  std::string name;
  // A controller button's colour; none for a desktop key's cap.
  std::optional<engine::Color3> colour;
  bool operator==(const BadgeCap&) const = default;
};

class KeyBadge : public engine::Node {
 public:
  // An empty badge, centred on its position. Autoreleased.
  static KeyBadge* create();
  // Shows these caps side by side, centred; nothing changes when they are
  // the ones shown.
  void show(const std::vector<BadgeCap>& caps);
  const std::vector<BadgeCap>& shown() const { return caps_; }

 private:
  // Adds one cap whose left edge is at x; its width.
  float addCap(const BadgeCap& cap, float x);

  std::vector<BadgeCap> caps_;
};

}  // namespace flipside
