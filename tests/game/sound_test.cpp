/*
 * Checks which calls the sound manager makes on the audio backend, with a silent backend that
 * records them. The fixture points the profile store at a temporary folder and installs a new
 * backend before each test. A test then sets the sound switch in the game data, asks the manager
 * to play, and compares the recorded calls. The switch and the recording are the shared state, so
 * the order of calls within a test matters.
 */
#include "profile/sound_manage.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/base/assets.h"
#include "engine/stage/stage.h"
#include "engine/store/store.h"
#include "profile/game_data.h"
#include "support/temp_folder.h"

namespace {

using engine::AudioOp;

class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::assets::setRoot(FLIPSIDE_ASSETS);
    engine::KeyValueStore::instance().open(folder.path());
    auto backend = std::make_unique<engine::SilentAudio>();
    // The raw pointer must be taken before the move, which leaves the unique_ptr empty. It owns
    // nothing and is only for reading the recorded calls.
    silent = backend.get();
    engine::setAudioBackend(std::move(backend));
  }
  std::vector<AudioOp> ops() const {
    std::vector<AudioOp> out;
    for (const auto& call : silent->calls()) out.push_back(call.op);
    return out;
  }
  engine::Stage stage;  // the sound is the stage's
  engine::testing::TempFolder folder;
  engine::SilentAudio* silent = nullptr;
};

TEST_F(Sound, PreloadsTheMusicAndEveryEffect) {
  SoundManage::getInstance()->preloadSound();
  std::vector<std::string> paths;
  for (const auto& call : silent->calls()) paths.push_back(call.path);
  // Comparing whole vectors fixes the order as well: the music first, then the seven effects.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "music/soundbackground.mid", "music/eff_bomb.mp3", "music/eff_down.wav",
                       "music/eff_item.mp3", "music/eff_jian.wav", "music/eff_jump.wav",
                       "music/eff_skill.wav", "music/eff_wenzi.mp3"}));
}

TEST_F(Sound, TheMusicStateMachine) {
  struct Step {
    bool soundOn;
    bool play;
    std::vector<AudioOp> expected;  // calls this step makes
    bool playingAfter;
  };
  // The rows are one sequence, each starting from the state the row before it left, so they cannot
  // be reordered. Row 2 starts the music, which is why rows 3 and 7 expect a resume and not a
  // second start.
  const Step steps[] = {
      {false, true, {}, false},                         // never started, sound off: nothing
      {false, false, {}, false},                        // not playing: nothing to pause
      {true, true, {AudioOp::PlayMusic}, true},         // first start, looping
      {true, true, {AudioOp::ResumeMusic}, true},       // playing: resume, no audible change
      {true, false, {AudioOp::PauseMusic}, false},      // paused
      {true, false, {}, false},                         // already paused: nothing
      {false, true, {}, false},                         // sound off: stays paused
      {true, true, {AudioOp::ResumeMusic}, true},       // resumed where it was
  };
  GameData* data = GameData::getInstance();
  SoundManage* sound = SoundManage::getInstance();
  int index = 0;
  for (const Step& step : steps) {
    data->setSoundOn(step.soundOn);
    // Cleared after the switch is set, so that only what playBackground() does counts for the
    // step.
    silent->clearCalls();
    sound->playBackground(step.play);
    EXPECT_EQ(ops(), step.expected) << "step " << index;
    for (const engine::AudioEvent& call : silent->calls()) {
      if (call.op == AudioOp::PlayMusic) {
        EXPECT_TRUE(call.loop) << "step " << index << ": it loops";
      }
    }
    EXPECT_EQ(silent->isMusicPlaying(), step.playingAfter) << "step " << index;
    ++index;
  }
  ASSERT_FALSE(silent->calls().empty());
}

TEST_F(Sound, EffectsFollowTheSwitchAtEveryCall) {
  GameData* data = GameData::getInstance();
  SoundManage* sound = SoundManage::getInstance();
  // Played before any setSoundOn(), so it also relies on a new profile having its sound on.
  sound->playEffect(SOUND_WENZI);  // works without a preload
  data->setSoundOn(false);
  sound->playEffect(SOUND_JUMP);
  data->setSoundOn(true);
  sound->playEffect(SOUND_JUMP);
  // Three plays but two calls: the jump with the sound off leaves no record, so index 1 is the
  // later jump.
  ASSERT_EQ(silent->calls().size(), 2u);
  EXPECT_EQ(silent->calls()[0].path, "music/eff_wenzi.mp3");
  EXPECT_EQ(silent->calls()[1].path, "music/eff_jump.wav");
  EXPECT_EQ(silent->calls()[1].pitch, 1.0f);
  EXPECT_EQ(silent->calls()[1].pan, 0.0f);
  EXPECT_EQ(silent->calls()[1].gain, 1.0f);
}

}  // namespace
