#pragma once
// The game on a small asset tree of our own maps and item pictures: the
// built assets with tests/fixtures/track/tree laid over them, in a temporary
// folder a test may damage. The track is reached the way the run reaches it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/stage/stage.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "support/log_capture.h"
#include "profile/game_data.h"
#include "profile/wall_clock.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"
#include "support/game_told.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/map_manager.h"

namespace track_testing {

namespace fs = std::filesystem;

inline const fs::path kTrackFixtures = fs::path(FLIPSIDE_FIXTURES) / "track";

// The built asset tree with the fixture tree over it.
class TrackTree {
 public:
  TrackTree() {
    fs::copy(FLIPSIDE_ASSETS, folder_.path(), fs::copy_options::recursive);
    fs::copy(kTrackFixtures / "tree", folder_.path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  const fs::path& root() const { return folder_.path(); }
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(root() / relative, std::ios::binary | std::ios::trunc) << text;
  }
  void remove(const std::string& relative) const { fs::remove(root() / relative); }

 private:
  engine::testing::TempFolder folder_;
};

// Every lay the track reports, with the simulated second it came in.
struct Lay {
  int map;
  int width;
  double seconds;
  float trackX;  // the track node's x when it was laid
};

// The game booted on a TrackTree, in the game scene with the run going.
class TrackGame {
 public:
  explicit TrackGame(engine::testing::StoredProfile profile = {.firstGame = false})
      : game_(profile) {
    // The segment order comes from the clock: a fixed one makes every run of a
    // test lay the same maps (the densest fixture map, 23, is not laid first).
    wall_clock::setSource([] { return int64_t{1'700'000'000'001}; });
  }
  ~TrackGame() { wall_clock::setSource(nullptr); }

  TrackTree& tree() { return tree_; }
  engine::testing::GameHarness& game() { return game_; }

  // Taps start on the menu and waits out the loading and the fade. A normal
  // run is started as its start panel would start it. Nothing the runner
  // meets has any effect.
  GameScene* start() {
    engine::assets::setRoot(tree_.root());
    game_.frames(1);
    game_.tapWidget(246);
    game_.seconds(3);
    GameScene* opened = scene();
    if (!opened) return nullptr;
    // The track is watched on its own: the runner's contacts would stop it at
    // the first tutorial prompt or the first hazard met.
    engine::Stage::current()->input().removeListenersFor(opened);
    if (!opened->isTeachMode()) opened->setGameStart();
    return opened;
  }
  // The game scene running now: the one start() opened, or the next one after
  // a return to the menu (null while there is none).
  GameScene* scene() const { return GameScene::getInstance(); }
  GameGround* ground() const { return scene() ? scene()->getGround() : nullptr; }

  // Takes the track out of the scene's hands: no scheduled ticks, no scroll.
  // The test then places it and ticks it itself.
  void holdTrack() {
    scene()->removeTimer("update");
    ground()->stopActions();
  }
  // A started run whose track is held still and laid afresh from its first
  // map, for tests that move and tick it by hand. Null when the run did not start.
  GameGround* startHeldFresh() {
    if (!start()) return nullptr;
    holdTrack();
    ground()->setReplay();
    return ground();
  }
  // One track tick of 0.04 s, as the scene gives it.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) ground()->update(0.04f);
  }
  void seconds(double s) { game_.seconds(s); }

  // Times the effect has been played so far.
  int sounds(SoundID id) {
    int n = 0;
    for (const auto& call : game_.audio().calls()) {
      n += call.op == engine::AudioOp::PlayEffect && call.path == SOUND_FILES[id];
    }
    return n;
  }
  // Places the screen's left edge at track x left.
  void viewFrom(float left) { ground()->setPositionX(-left); }

  // What the game told of one kind so far ("lay", "wave", "bullet").
  std::vector<engine::testing::Told> eventsOf(std::string_view kind) const {
    return told_.of(kind);
  }

  std::vector<Lay> lays;

 private:
  // Keeps each lay with the moment it came in.
  class TrackTold : public engine::testing::GameTold {
   public:
    explicit TrackTold(TrackGame& run) : run_(run) {}

   protected:
    void add(engine::testing::Told told) override {
      if (told.kind == "lay") {
        GameGround* track = run_.ground();
        run_.lays.push_back({told.value, told.width, run_.game_.stage().elapsedSeconds(),
                             track ? track->position().x : 0.0f});
      }
      GameTold::add(std::move(told));
    }

   private:
    TrackGame& run_;
  };

  engine::testing::GameHarness game_;
  TrackTree tree_;
  TrackTold told_{*this};  // after the harness: it watches the harness's stage
};

// The item objects of a map that have a given type, in record order.
inline std::vector<ItemObj*> objectsOf(int map, ITEM_TYPE type) {
  std::vector<ItemObj*> out;
  for (ItemObj* o : MapManager::getInstance()->getItemObjs(map)) {
    if (o->getItemType() == type) out.push_back(o);
  }
  return out;
}

using LogCapture = engine::testing::LogText;

}  // namespace track_testing
