#pragma once
// Everything the game tells as it happens, to whoever watches it: the
// launcher's trace, a test. Each thing is a method that does nothing unless
// the watcher overrides it. The profile holds the one watcher (it outlives
// every scene and every run); watchGame is the one place it is set.

#include <cstddef>
#include <string>

#include "engine/audio/audio.h"
#include "engine/scene/scene.h"
#include "engine/stage/stage.h"
#include "defs/game_defs.h"

class GameWatcher {
 public:
  virtual ~GameWatcher() = default;

  // The stage and the host.
  virtual void sceneShown(engine::Scene* /*scene*/) {}
  // A sound effect was asked for, refused or not: id indexes SOUND_FILES.
  virtual void soundPlayed(size_t /*id*/) {}
  // The music was asked to play, pause, resume or stop (op is one of those four).
  virtual void musicChanged(engine::AudioOp /*op*/) {}
  virtual void hostCalled(const std::string& /*method*/) {}

  // The profile.
  // The profile was written to the store.
  virtual void saved() {}
  virtual void staminaChanged(int /*count*/) {}

  // The run.
  // The runner met an item and the rule named acted.
  virtual void contactMet(int /*itemType*/, const char* /*rule*/) {}
  // The death fall began.
  virtual void died() {}
  virtual void revived() {}
  // A new run was set up.
  virtual void replayed() {}
  // The track set off.
  virtual void started() {}
  // The run is held, by "panel", "teach" or "skill"; resumed when that hold ends.
  virtual void paused(const char* /*by*/) {}
  virtual void resumed(const char* /*by*/) {}
  virtual void effectShown(EffectType /*type*/) {}
  // The tutorial showed the prompt named, or ended.
  virtual void promptShown(const char* /*name*/) {}
  virtual void teachOver() {}

  // The track.
  // A segment was laid: its map number and its width in points.
  virtual void segmentLaid(int /*map*/, int /*width*/) {}
  // An invincibility blast blew up this many items.
  virtual void blasted(int /*items*/) {}
  // An auto-attack shot went at an item of this type.
  virtual void bulletFired(int /*targetType*/) {}
  // An arrow wave of this many arrows was announced; then it launched.
  virtual void waveAnnounced(int /*arrows*/) {}
  virtual void waveLaunched() {}
};

// From now on watcher hears everything the game tells on stage; null leaves
// the game watched by none. Call it with null before the watcher goes.
void watchGame(engine::Stage& stage, GameWatcher* watcher);
