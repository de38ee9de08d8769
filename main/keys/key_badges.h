#pragma once
// The badges beside the buttons the desktop's keys stand for: the keys'
// names, or the controller's buttons while the last input came from a
// controller, until a key is pressed again. The layouts say where each
// badge goes with an empty panel inside its button, tagged from
// kFirstBadgeSpot to kLastBadgeSpot. The keys named are the settings' own.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/settings/settings.h"
#include "engine/sdl/input_pump.h"
#include "engine/stage/stage.h"

namespace engine::ui {
class Widget;
}

namespace flipside {

constexpr int kFirstBadgeSpot = 9901;
constexpr int kLastBadgeSpot = 9999;

enum class InputSet { Keys, Controller };

// The name shown for an action, given by the key that does it (Space jumps,
// Enter starts, ...): the key's own name, or the controller button's.
std::string shownName(engine::KeyCode action, InputSet set);

class KeyBadges {
 public:
  KeyBadges() = default;
  ~KeyBadges();
  KeyBadges(const KeyBadges&) = delete;
  KeyBadges& operator=(const KeyBadges&) = delete;

  // Follows the input the pump heard; true when the set shown changes.
  bool heard(const engine::HeardInput& input);
  InputSet shown() const { return shown_; }
  // Brings the running scene's badges up to date; call after every step.
  void follow(engine::Stage& stage);
  // Lets go of the scene's nodes; before the stage ends.
  void forget();

 private:
  struct Spot {
    engine::Node* spot;  // retained
    int buttonTag;
    const engine::ui::Widget* button;  // its parent, while it is
  };
  void findSpots(engine::Scene* scene);
  void dimWithTheirButtons();

  InputSet shown_ = InputSet::Keys;
  std::optional<InputSet> applied_;  // the set the spots' badges show
  // The keys they name: a change on the settings page draws them again.
  decltype(engine::settings::Settings::keys) appliedKeys_;
  uint64_t keysSeenAt_ = 0;  // liveChanges() when appliedKeys_ was last compared
  std::vector<Spot> spots_;
};

}  // namespace flipside
