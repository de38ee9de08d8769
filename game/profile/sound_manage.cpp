#include "profile/sound_manage.h"

#include <array>
#include <string>

#include "engine/audio/audio.h"
#include "profile/game_data.h"

SoundManage* SoundManage::m_instance = nullptr;

namespace {

// The paths as strings, made once by the preload: a coin's sound would
// otherwise build its path each time, and the first play in a run would make
// the table.
const std::array<std::string, SOUND_FILES.size()>& soundPaths() {
  static const auto kPaths = [] {
    std::array<std::string, SOUND_FILES.size()> paths;
    for (size_t i = 0; i < paths.size(); ++i) paths[i] = SOUND_FILES[i];
    return paths;
  }();
  return kPaths;
}

}  // namespace

SoundManage* SoundManage::getInstance() {
  if (!m_instance) m_instance = new SoundManage();
  return m_instance;
}

void SoundManage::preloadSound() {
  const auto& paths = soundPaths();
  engine::audio().preloadMusic(paths[SOUND_MUSIC_INDEX]);
  // Every effect, so that none loads in the middle of a run.
  for (int i = SOUND_BOMB; i <= SOUND_WENZI; ++i) {
    engine::audio().preloadEffect(paths[static_cast<size_t>(i)]);
  }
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
  engine::audio().playEffect(soundPaths()[static_cast<size_t>(id)], 1.0f, 0.0f, 1.0f);
}
