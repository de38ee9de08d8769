// The badges name the keys the player's settings give each action: a key put
// on another one shows that one, and a change on the settings page is shown
// at the next step.
#include "keys/key_badges.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/settings/live_settings.h"
#include "keys/key_badge.h"
#include "panels/button_tags.h"
#include "support/stage_harness.h"

namespace flipside {
namespace {

using engine::settings::Action;

// Checks that the badge on a button spells the keys which the live settings give that button's
// action. The test builds a bare stage with a jump and a pause button, each holding one tagged
// spot, and makes the settings live through a guard. KeyBadges goes over the stage in follow(),
// and the names are read back from the spot's child with tag 9900, an empty list meaning no badge.
// After each edit the test calls change() and then follow() before it reads again.
std::vector<std::string> namesOn(engine::Node* spot) {
  std::vector<std::string> names;
  auto* badge = static_cast<KeyBadge*>(spot->childByTag(9900));
  if (!badge) return names;
  for (const BadgeCap& cap : badge->shown()) names.push_back(cap.name);
  return names;
}

// The live settings are global, so the destructor clears them before another test can meet them.
struct LiveSettings {
  explicit LiveSettings(engine::settings::Settings settings) {
    engine::settings::setLive({}, std::move(settings), {});
  }
  ~LiveSettings() { engine::settings::clearLive(); }
};

TEST(KeyBadgeNames, FollowTheKeysTheSettingsGiveEachAction) {
  engine::testing::StageHarness h;
  engine::assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  engine::Node* jump = engine::Node::create();
  engine::Node* jumpSpot = engine::Node::create();
  engine::Node* pause = engine::Node::create();
  engine::Node* pauseSpot = engine::Node::create();
  h.scene()->addChild(jump, 0, button_tags::kJump);
  jump->addChild(jumpSpot, 0, kFirstBadgeSpot);
  h.scene()->addChild(pause, 0, button_tags::kPause);
  pause->addChild(pauseSpot, 0, kFirstBadgeSpot + 1);

  engine::settings::Settings settings;
  // The guard takes a copy: later edits to the local settings reach the live ones through
  // change().
  LiveSettings live(settings);
  KeyBadges badges;
  badges.follow(h.stage());
  EXPECT_EQ(namesOn(jumpSpot), (std::vector<std::string>{"SPACE", "↑"}));
  EXPECT_EQ(namesOn(pauseSpot), (std::vector<std::string>{"P", "ESC"}));

  engine::settings::bindKey(settings, Action::Jump, "Left Shift");
  engine::settings::bindKey(settings, Action::Back, "Backspace");
  engine::settings::change(settings);
  badges.follow(h.stage());
  EXPECT_EQ(namesOn(jumpSpot), (std::vector<std::string>{"LEFT SHIFT"}))
      << "Space and Up are both jump's: the action is named once";
  EXPECT_EQ(namesOn(pauseSpot), (std::vector<std::string>{"P", "BACKSPACE"}));

  settings.keysOf(Action::Jump) = {"Down", "W"};
  // The Down action gets S, so that the Down key belongs to jump alone.
  settings.keysOf(Action::Down) = {"S"};
  engine::settings::change(settings);
  badges.follow(h.stage());
  EXPECT_EQ(namesOn(jumpSpot), (std::vector<std::string>{"↓"}));
  badges.forget();
}

}  // namespace
}  // namespace flipside
