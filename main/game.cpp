// The game the launcher runs. Until the game exists it is an empty stage.
#include "engine/base/log.h"
#include "game_entry.h"

namespace flipside {
namespace {
GameHooks startEmptyStage(engine::Stage& stage, const LaunchContext&) {
  engine::log::info("main", "flipside: no game yet, running an empty stage");
  stage.runFirst(engine::Scene::create());
  return {};
}
}  // namespace

const Game& flipsideGame() {
  static const Game game{"My Game", startEmptyStage};
  return game;
}

}  // namespace flipside
