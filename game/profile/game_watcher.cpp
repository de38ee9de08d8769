#include "profile/game_watcher.h"

#include "engine/app/app.h"
#include "profile/game_data.h"

namespace {

// The audio layer tells of effect plays and of the music's changes, never of preloads.
void tellAudio(GameWatcher& watcher, const engine::AudioEvent& e) {
  if (e.op == engine::AudioOp::PlayEffect) {
    for (size_t id = 0; id < SOUND_FILES.size(); ++id) {
      if (e.path == SOUND_FILES[id]) watcher.soundPlayed(id);
    }
  } else {
    watcher.musicChanged(e.op);
  }
}

}  // namespace

void watchGame(engine::Stage& stage, GameWatcher* watcher) {
  GameData::setWatcher(watcher);
  // What the engine sees for the game: its scenes, its sounds, its calls to the host.
  if (!watcher) {
    stage.setSceneObserver(nullptr);
    engine::setAudioObserver(nullptr);
    engine::host::setCallObserver(nullptr);
    return;
  }
  stage.setSceneObserver([watcher](engine::Scene* scene) { watcher->sceneShown(scene); });
  engine::setAudioObserver([watcher](const engine::AudioEvent& e) { tellAudio(*watcher, e); });
  engine::host::setCallObserver(
      [watcher](const std::string& method) { watcher->hostCalled(method); });
}
