#pragma once
// The one place the game plays audio through: the looping background tune
// and the effects, every call behind the profile's sound switch.

#include "defs/game_defs.h"

class SoundManage {
 public:
  // The single sound player; never destroyed.
  static SoundManage* getInstance();

  // The music and every effect.
  void preloadSound();
  // true: starts the music the first time, resumes it later (only while sound is on);
  // false: pauses it if it plays.
  void playBackground(bool play);
  // Plays one effect once while sound is on.
  void playEffect(SoundID id);

  bool isMusicStarted() const { return musicStarted; }

 private:
  SoundManage() = default;
  static SoundManage* m_instance;
  bool musicStarted = false;
};
