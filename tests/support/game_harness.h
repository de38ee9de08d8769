#pragma once
// The real game on the built assets, on the virtual clock: the launcher's
// part played by the test (store in a temporary folder, silent audio, host
// stand-ins that count their calls).

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "defs/host_names.h"
#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "profile/wall_clock.h"
#include "support/temp_folder.h"

namespace engine::testing {

// What the stored profile says before the game starts.
struct StoredProfile {
  bool firstGame = true;
  bool soundOn = true;
  // Integer keys as an earlier run left them: {"tiliCount", 3}.
  std::vector<std::pair<std::string, int>> ints = {};
};

class GameHarness {
 public:
  explicit GameHarness(StoredProfile profile = {}) {
    assets::setRoot(FLIPSIDE_ASSETS);
    KeyValueStore::instance().open(folder_.path());
    KeyValueStore::instance().setBool("isFirstGame", profile.firstGame);
    KeyValueStore::instance().setBool("isSoundOn", profile.soundOn);
    for (const auto& [key, value] : profile.ints) KeyValueStore::instance().setInt(key, value);
    auto backend = std::make_unique<SilentAudio>();
    audio_ = backend.get();
    setAudioBackend(std::move(backend));
    host::clear();
    host::registerStaticMethod(kHostActivityClass, "callGameExit", kHostVoidSignature,
                               [this] { ++exitCalls; });
    host::registerStaticMethod(kHostMoreGamesClass, "showMoreGame", kHostVoidSignature,
                               [this] { ++moreGameCalls; });
    // As in a headless run, the game's wall clock follows the run clock from a
    // fixed start, so that shuffles and random draws repeat from run to run.
    wall_clock::setSource([this] {
      return kTestEpochMs + static_cast<int64_t>(std::llround(stage_.elapsedSeconds() * 1000));
    });
    flipside_start_hook(nullptr, nullptr);
    launched = App::instance() && App::instance()->launched();
  }
  ~GameHarness() {
    wall_clock::setSource(nullptr);
    host::clear();
  }
  static constexpr int64_t kTestEpochMs = 1'700'000'000'000;

  Stage& stage() { return stage_; }
  SilentAudio& audio() { return *audio_; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) stage_.step();
  }
  void seconds(double s) { stage_.advance(s); }
  void tap(Vec2 p) {
    stage_.queueTouch(TouchPhase::Began, 0, p);
    stage_.step();
    stage_.queueTouch(TouchPhase::Ended, 0, p);
    stage_.step();
  }
  // The widget with that tag anywhere in the running scene, or null.
  ui::Widget* widget(int tag) {
    return stage_.runningScene() ? ui::findByTag(stage_.runningScene(), tag) : nullptr;
  }
  // A tap at the centre of the widget; false when there is no such widget.
  bool tapWidget(int tag) {
    ui::Widget* w = widget(tag);
    if (!w) return false;
    Size s = w->contentSize();
    tap(w->toWorld({s.width / 2, s.height / 2}));
    return true;
  }
  int countAudio(AudioOp op) const {
    int n = 0;
    for (const auto& call : audio_->calls()) n += call.op == op;
    return n;
  }

  bool launched = false;
  int exitCalls = 0;
  int moreGameCalls = 0;

 private:
  TempFolder folder_;
  Stage stage_;
  SilentAudio* audio_ = nullptr;
};

}  // namespace engine::testing
