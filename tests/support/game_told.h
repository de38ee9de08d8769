#pragma once
// What the game told a test: the game's watcher from its creation (on the
// stage current then; with none, the profile's alone) to its end, keeping
// each thing told in order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/stage/stage.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"

namespace engine::testing {

// One thing told: its kind as the trace names it ("start", "lay"), with the
// name and the numbers it came with.
struct Told {
  std::string kind;
  std::string name;  // the rule of a contact, a hold's cause, a prompt, a host call
  int value = 0;     // the item type, map, count, sound id or effect type
  int width = 0;     // a laid segment's width
};

class GameTold : public GameWatcher {
 public:
  GameTold() : stage_(Stage::current()) { watch(this); }
  ~GameTold() override { watch(nullptr); }
  GameTold(const GameTold&) = delete;
  GameTold& operator=(const GameTold&) = delete;

  std::vector<Told> of(std::string_view kind) const {
    std::vector<Told> out;
    for (const Told& t : all) {
      if (t.kind == kind) out.push_back(t);
    }
    return out;
  }
  int count(std::string_view kind) const { return static_cast<int>(of(kind).size()); }
  std::vector<std::string> namesOf(std::string_view kind) const {
    std::vector<std::string> out;
    for (const Told& t : of(kind)) out.push_back(t.name);
    return out;
  }
  std::vector<int> valuesOf(std::string_view kind) const {
    std::vector<int> out;
    for (const Told& t : of(kind)) out.push_back(t.value);
    return out;
  }

  void sceneShown(Scene*) override { note("scene"); }
  void soundPlayed(size_t id) override { note("sound", "", static_cast<int>(id)); }
  void musicChanged(AudioOp op) override { note("music", audioOpName(op)); }
  void hostCalled(const std::string& method) override { note("host", method); }
  void saved() override { note("save"); }
  void staminaChanged(int count) override { note("stamina", "", count); }
  void contactMet(int itemType, const char* rule) override { note("contact", rule, itemType); }
  void died() override { note("die"); }
  void revived() override { note("revive"); }
  void replayed() override { note("replay"); }
  void started() override { note("start"); }
  void paused(const char* by) override { note("pause", by); }
  void resumed(const char* by) override { note("resume", by); }
  void effectShown(EffectType type) override { note("effect", "", type); }
  void promptShown(const char* name) override { note("prompt", name); }
  void teachOver() override { note("teachOver"); }
  void segmentLaid(int map, int width) override { note("lay", "", map, width); }
  void blasted(int items) override { note("blast", "", items); }
  void bulletFired(int targetType) override { note("bullet", "", targetType); }
  void waveAnnounced(int arrows) override { note("wave", "", arrows); }
  void waveLaunched() override { note("launch"); }

  std::vector<Told> all;

 protected:
  // Each thing told passes here; a test that needs the moment it came in adds to it.
  virtual void add(Told told) { all.push_back(std::move(told)); }

 private:
  void note(std::string kind, std::string name = {}, int value = 0, int width = 0) {
    add({std::move(kind), std::move(name), value, width});
  }

  void watch(GameWatcher* watcher) {
    if (stage_) {
      watchGame(*stage_, watcher);
    } else {
      GameData::setWatcher(watcher);
    }
  }

  Stage* stage_;
};

}  // namespace engine::testing
