#include "profile/sound_manage.h"

#include <array>
#include <string>

#include "engine/audio/audio.h"
#include "profile/game_data.h"

SoundManage* SoundManage::m_instance = nullptr;

SoundManage* SoundManage::getInstance() {
  if (!m_instance) m_instance = new SoundManage();
  return m_instance;
}

void SoundManage::preloadSound() {
  engine::audio().preloadMusic(SOUND_FILES[SOUND_MUSIC_INDEX]);
  for (int i = SOUND_BOMB; i <= SOUND_SKILL; ++i) engine::audio().preloadEffect(SOUND_FILES[i]);
}

void SoundManage::playBackground(bool play) {
  if (!play) {
    if (engine::audio().isMusicPlaying()) engine::audio().pauseMusic();
    return;
  }
  if (!GameData::getInstance()->getSoundOn()) return;
  if (!musicStarted) {
    engine::audio().playMusic(SOUND_FILES[SOUND_MUSIC_INDEX], true);
    musicStarted = true;
  } else {
    engine::audio().resumeMusic();
  }
}

void SoundManage::playEffect(SoundID id) {
  if (!GameData::getInstance()->getSoundOn()) return;
  // The paths as strings once: a coin's sound would build its path each time.
  static const auto kPaths = [] {
    std::array<std::string, SOUND_FILES.size()> paths;
    for (size_t i = 0; i < paths.size(); ++i) paths[i] = SOUND_FILES[i];
    return paths;
  }();
  engine::audio().playEffect(kPaths[static_cast<size_t>(id)], 1.0f, 0.0f, 1.0f);
}
