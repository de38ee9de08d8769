#pragma once
// What the game's trace says: the state of a run every 0.04 s, and the
// scene switches, sounds, music, saves, host calls and effects as they happen.

#include <nlohmann/json.hpp>

#include "engine/stage/stage.h"
#include "profile/game_watcher.h"
#include "launcher/trace.h"

namespace flipside {

// Writes each thing the game tells into the trace, one event line each.
class GameTrace : public GameWatcher {
 public:
  explicit GameTrace(Trace& trace) : trace_(trace) {}

  void sceneShown(engine::Scene* scene) override;
  void soundPlayed(size_t id) override;
  void musicChanged(engine::AudioOp op) override;
  void hostCalled(const std::string& method) override;
  void saved() override;
  void staminaChanged(int count) override;
  void contactMet(int itemType, const char* rule) override;
  void died() override;
  void revived() override;
  void replayed() override;
  void started() override;
  void paused(const char* by) override;
  void resumed(const char* by) override;
  void effectShown(EffectType type) override;
  void promptShown(const char* name) override;
  void teachOver() override;
  void segmentLaid(int map, int width) override;
  void blasted(int items) override;
  void bulletFired(int targetType) override;
  void waveAnnounced(int arrows) override;
  void waveLaunched() override;

 private:
  Trace& trace_;
};

// The state line's fields for the stage as it is now.
nlohmann::ordered_json gameState(engine::Stage& stage);

}  // namespace flipside
