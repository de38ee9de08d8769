#include "keys/key_badges.h"

#include <algorithm>
#include <cctype>

#include "engine/settings/live_settings.h"
#include "engine/ui/ui.h"
#include "keys/game_keys.h"
#include "keys/key_badge.h"
#include "panels/button_tags.h"

namespace flipside {
namespace {

using engine::KeyCode;

// The badge inside its spot.
constexpr int kBadgeTag = 9900;
// As faint as a dimmed button's picture looks.
constexpr uint8_t kDimmedBadgeOpacity = 110;

// Escape taps no button, but the game's back key is what these buttons do:
// the run's pause and the start panel's way back to the menu.
constexpr int kBackKeyButtons[] = {button_tags::kPause, 242};

struct PadName {
  const char* name;
  engine::Color3 colour;  // the usual colour of that button
};
constexpr PadName kPadA{"A", {0x4C, 0xC3, 0x6B}};
constexpr PadName kPadB{"B", {0xE8, 0x52, 0x4A}};
constexpr PadName kPadX{"X", {0x3B, 0x8B, 0xE8}};
constexpr PadName kPadY{"Y", {0xF5, 0xC3, 0x3B}};
constexpr PadName kPadStart{"START", {0x8C, 0x95, 0xA8}};

// The controller button that does what the key does (see pad_keys.h).
PadName padNameFor(KeyCode action) {
  switch (action) {
    case KeyCode::Down:
    case KeyCode::Back:
      return kPadB;
    case KeyCode::S:
      return kPadX;
    case KeyCode::P:
      return kPadStart;
    case KeyCode::R:
      return kPadY;
    default:
      return kPadA;
  }
}

const char* keyNameFor(KeyCode action) {
  switch (action) {
    case KeyCode::Space:
      return "SPACE";
    case KeyCode::Up:
      return "↑";
    case KeyCode::Down:
      return "↓";
    case KeyCode::S:
      return "S";
    case KeyCode::P:
      return "P";
    case KeyCode::Enter:
      return "ENTER";
    case KeyCode::R:
      return "R";
    case KeyCode::Back:
      return "ESC";
    case KeyCode::Other:
      break;
  }
  return "";
}

// The keys a button's badge names.
std::vector<KeyCode> keysNamedOn(int buttonTag) {
  std::vector<KeyCode> keys = keysOnButton(buttonTag);
  if (std::find(std::begin(kBackKeyButtons), std::end(kBackKeyButtons), buttonTag) !=
      std::end(kBackKeyButtons)) {
    keys.push_back(KeyCode::Back);
  }
  return keys;
}

// The action of the settings a game key belongs to (Up is jump's second key).
engine::settings::Action actionOf(KeyCode key) {
  using engine::settings::Action;
  if (key == KeyCode::Up) return Action::Jump;
  for (Action action : engine::settings::kActions) {
    if (engine::settings::actionKey(action) == key) return action;
  }
  return Action::Jump;
}

// A key's cap name from SDL's spelling: the arrows as arrows, the rest as the
// caps have always been written, in capitals.
std::string capName(const std::string& sdlName) {
  static const std::pair<const char*, const char*> kShort[] = {
      {"Up", "↑"},         {"Down", "↓"},    {"Left", "←"},
      {"Right", "→"},      {"Return", "ENTER"}, {"Escape", "ESC"},
  };
  for (auto [name, shown] : kShort) {
    if (sdlName == name) return shown;
  }
  std::string caps = sdlName;
  std::transform(caps.begin(), caps.end(), caps.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return caps;
}

// A key cap for each key, or the one controller button that does the first.
// A key whose action the player has put on other keys shows the first of
// those instead, once for the action.
std::vector<BadgeCap> capsFor(int buttonTag, InputSet set) {
  std::vector<KeyCode> keys = keysNamedOn(buttonTag);
  std::vector<BadgeCap> caps;
  if (keys.empty()) return caps;
  if (set == InputSet::Controller) {
    caps.push_back({shownName(keys[0], set), padNameFor(keys[0]).colour});
    return caps;
  }
  const engine::settings::Settings& settings = engine::settings::live();
  std::vector<engine::settings::Action> rebound;
  for (KeyCode key : keys) {
    engine::settings::Action action = actionOf(key);
    if (settings.keysOf(action) == engine::settings::defaultKeys(action)) {
      caps.push_back({shownName(key, set), std::nullopt});
    } else if (std::find(rebound.begin(), rebound.end(), action) == rebound.end()) {
      rebound.push_back(action);
      std::string shown = engine::settings::shownKeyName(settings, action);
      if (!shown.empty()) caps.push_back({capName(shown), std::nullopt});
    }
  }
  return caps;
}

bool isInScene(const engine::Node* node, const engine::Scene* scene) {
  while (node && node != scene) node = node->parent();
  return node != nullptr;
}

void collectSpots(engine::Node* node, std::vector<engine::Node*>& spots) {
  for (engine::Node* child : node->children()) {
    if (child->tag() >= kFirstBadgeSpot && child->tag() <= kLastBadgeSpot) spots.push_back(child);
    collectSpots(child, spots);
  }
}

}  // namespace

std::string shownName(KeyCode action, InputSet set) {
  return set == InputSet::Controller ? padNameFor(action).name : keyNameFor(action);
}

KeyBadges::~KeyBadges() { forget(); }

bool KeyBadges::heard(const engine::HeardInput& input) {
  using Kind = engine::HeardInput::Kind;
  InputSet now = shown_;
  if (input.kind == Kind::KeyDown) now = InputSet::Keys;
  if (input.kind == Kind::Pad) now = InputSet::Controller;
  if (now == shown_) return false;
  shown_ = now;
  return true;
}

void KeyBadges::follow(engine::Stage& stage) {
  engine::Scene* scene = stage.runningScene();
  // A layout's spots stay with their scene: found again only when it
  // changes, and their badges drawn again only when the set does.
  const auto& keys = engine::settings::live().keys;
  // The keys themselves are compared only after the settings changed.
  const uint64_t changes = engine::settings::liveChanges();
  if (spots_.empty() || !isInScene(spots_.front().spot, scene)) {
    findSpots(scene);
  } else if (applied_ == shown_ && (keysSeenAt_ == changes || appliedKeys_ == keys)) {
    keysSeenAt_ = changes;
    dimWithTheirButtons();
    return;
  }
  keysSeenAt_ = changes;
  applied_ = shown_;
  appliedKeys_ = keys;
  for (const Spot& spot : spots_) {
    auto* badge = static_cast<KeyBadge*>(spot.spot->childByTag(kBadgeTag));
    if (!badge) {
      badge = KeyBadge::create();
      spot.spot->addChild(badge, 0, kBadgeTag);
    }
    badge->show(capsFor(spot.buttonTag, shown_));
  }
  dimWithTheirButtons();
}

void KeyBadges::dimWithTheirButtons() {
  // A key does nothing while its button cannot act: its badge says so too.
  for (const Spot& spot : spots_) {
    // A spot's parent clears itself from the spot when it goes.
    const bool stillOn = spot.button && spot.spot->parent() == spot.button;
    const uint8_t opacity = !stillOn || spot.button->isEnabled() ? 255 : kDimmedBadgeOpacity;
    if (spot.spot->opacity() != opacity) spot.spot->setOpacity(opacity);
  }
}

void KeyBadges::findSpots(engine::Scene* scene) {
  forget();
  if (!scene) return;
  std::vector<engine::Node*> found;
  collectSpots(scene, found);
  for (engine::Node* spot : found) {
    if (!spot->parent()) continue;
    spot->retain();
    spots_.push_back(
        {spot, spot->parent()->tag(), dynamic_cast<const engine::ui::Widget*>(spot->parent())});
  }
}

void KeyBadges::forget() {
  applied_.reset();
  for (const Spot& spot : spots_) spot.spot->release();
  spots_.clear();
}

}  // namespace flipside
