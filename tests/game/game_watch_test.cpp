// The game's one watcher: what the stage, the sound and the host see of the
// game reaches it with the run's own news, and once the watch ends nothing does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "defs/host_names.h"
#include "profile/game_data.h"
#include "support/game_told.h"
#include "support/running_game.h"

namespace {

using engine::testing::GameHarness;
using engine::testing::GameTold;

TEST(GameWatch, OneWatcherHearsTheScenesTheSoundsTheHostAndTheRun) {
  GameHarness game(engine::testing::pastTheTutorial());
  GameTold told;
  ASSERT_NE(engine::testing::startRunningGame(game), nullptr);
  engine::host::callStaticMethod(kHostMoreGamesClass, "showMoreGame", kHostVoidSignature);
  engine::audio().playEffect(SOUND_FILES[SOUND_JUMP], 1, 0, 1);
  GameData::getInstance()->saveData();

  EXPECT_EQ(told.count("scene"), 1) << "the game scene, the menu being up before";
  EXPECT_EQ(told.namesOf("host"), std::vector<std::string>{"showMoreGame"});
  ASSERT_FALSE(told.of("sound").empty());
  EXPECT_EQ(told.of("sound").back().value, SOUND_JUMP);
  EXPECT_EQ(told.count("start"), 1);
  EXPECT_EQ(told.count("save"), 1);
}

// Only the game's own sounds have an id, and only the music's changes are
// news: a preload is not.
TEST(GameWatch, AFileOutsideTheGamesSoundsAndPreloadsAreNotTold) {
  GameHarness game;
  GameTold told;
  engine::audio().playEffect("music/not_ours.wav", 1, 0, 1);
  engine::audio().preloadEffect(SOUND_FILES[SOUND_JUMP]);
  engine::audio().preloadMusic(SOUND_FILES[SOUND_MUSIC_INDEX]);
  engine::audio().pauseMusic();
  engine::audio().stopMusic();
  EXPECT_TRUE(told.of("sound").empty());
  EXPECT_EQ(told.namesOf("music"), (std::vector<std::string>{"pause-music", "stop-music"}));
}

TEST(GameWatch, OnceTheWatchEndsNothingReachesTheWatcher) {
  GameHarness game(engine::testing::pastTheTutorial());
  GameTold told;
  watchGame(game.stage(), nullptr);
  ASSERT_NE(engine::testing::startRunningGame(game), nullptr);
  engine::host::callStaticMethod(kHostMoreGamesClass, "showMoreGame", kHostVoidSignature);
  GameData::getInstance()->saveData();
  GameData::getInstance()->addTiliCount(1);
  EXPECT_TRUE(told.all.empty()) << told.all.front().kind;
}

}  // namespace
