/*
 * Carries the bot's decisions to the keyboard path: before a step the sight is refilled from the
 * stage, the bot answers with one key or none, and that key is translated and handed to pressKey_.
 */
#include "keys/autoplay.h"

#include "bot/sight.h"
#include "engine/base/log.h"

namespace flipside {

std::optional<engine::KeyCode> desktopKey(bot::Key key) {
  switch (key) {
    case bot::Key::Jump:
      return engine::KeyCode::Space;
    case bot::Key::Down:
      return engine::KeyCode::Down;
    case bot::Key::Skill:
      return engine::KeyCode::S;
    case bot::Key::Start:
      return engine::KeyCode::Enter;
    case bot::Key::Revive:
      return engine::KeyCode::R;
  }
  // The switch has no default, so a compiler that warns about unhandled enum values can point out
  // a new bot key; until it is mapped, beforeStep presses nothing for it.
  return std::nullopt;
}

void Autoplay::beforeStep(engine::Stage& stage) {
  // The look has to come first, since the bot decides from sight_ alone and would otherwise act on
  // the previous step's picture.
  bot::look(stage, sight_);
  std::optional<bot::Key> key = bot_.beforeStep(sight_);
  if (!key) return;
  if (std::optional<engine::KeyCode> code = desktopKey(*key)) pressKey_(*code);
}

void Autoplay::report() const {
  const bot::BotStats& stats = bot_.stats();
  engine::log::info("autoplay",
                    "%llu decisions, %llu with no way through, %llu skills fired, %d resyncs, "
                    "%llu plan walks; planning p50 %.1f us, p99 %.1f us, worst %.1f us",
                    static_cast<unsigned long long>(stats.decisions),
                    static_cast<unsigned long long>(stats.noPlan),
                    static_cast<unsigned long long>(stats.skillsFired), bot_.resyncs(),
                    static_cast<unsigned long long>(stats.planWalks),
                    stats.planTimes.percentile(0.5), stats.planTimes.percentile(0.99),
                    stats.planTimes.worst());
}

}  // namespace flipside
