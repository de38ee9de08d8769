#pragma once
// --autoplay: the bot of game/bot/ at the desktop's keyboard. Before every
// step it looks at the screen and presses what it decided through the run's
// own keyboard path, as a player's key would go.

#include <functional>
#include <optional>

#include "bot/autoplay_bot.h"
#include "engine/input/input.h"
#include "engine/stage/stage.h"

namespace flipside {

// The desktop key that stands for a key of the bot's.
std::optional<engine::KeyCode> desktopKey(bot::Key key);

class Autoplay {
 public:
  explicit Autoplay(std::function<void(engine::KeyCode)> pressKey)
      : pressKey_(std::move(pressKey)) {
    sight_.hazards.reserve(bot::kHazardRoom);
    sight_.countdowns.reserve(8);
  }
  void beforeStep(engine::Stage& stage);
  // One log line on how the bot played: its decisions and what its plans cost.
  void report() const;
  const bot::BotStats& stats() const { return bot_.stats(); }

 private:
  std::function<void(engine::KeyCode)> pressKey_;
  bot::AutoplayBot bot_;
  bot::Sight sight_;  // kept, so that looking allocates nothing
};

}  // namespace flipside
