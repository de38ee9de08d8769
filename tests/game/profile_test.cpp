#include "profile/game_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/store/store.h"
#include "support/temp_folder.h"

namespace {

using engine::KeyValueStore;

// Each test runs in its own process, so the profile singleton is fresh.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override { KeyValueStore::instance().open(folder.path()); }
  // The store as a later app start would read it.
  std::unique_ptr<KeyValueStore> reread() {
    auto copy = std::make_unique<KeyValueStore>();
    copy->open(folder.path());
    return copy;
  }
  engine::testing::TempFolder folder;
};

TEST_F(Profile, AFreshInstallStartsEmptyWithSoundOnAndTheTutorialDueAndWritesNothing) {
  GameData* data = GameData::getInstance();
  EXPECT_EQ(data->getMoney(), 0);
  EXPECT_EQ(data->getTiliCount(), 0);
  EXPECT_EQ(data->getFuhuoCount(), 0);
  EXPECT_EQ(data->getWudiCount(), 0);
  EXPECT_EQ(data->getSkillCount(), 0);
  EXPECT_EQ(data->getHistroyScore(), 0);
  EXPECT_EQ(data->getScore(), 0);
  EXPECT_TRUE(data->getSoundOn());
  EXPECT_TRUE(data->getIsFirstGame());
  EXPECT_FALSE(std::filesystem::exists(KeyValueStore::instance().filePath()));
}

TEST_F(Profile, ReadsEveryKeyWrittenByAnEarlierRun) {
  KeyValueStore& store = KeyValueStore::instance();
  store.setInt("gamemoney", 12);
  store.setInt("tiliCount", 3);
  store.setInt("fuhuocount", 2);
  store.setInt("wudiCount", 1);
  store.setInt("skillCount", 4);
  store.setInt("historyScore", 900);
  store.setBool("isSoundOn", false);
  store.setBool("isFirstGame", false);
  GameData* data = GameData::getInstance();
  EXPECT_EQ(data->getMoney(), 12);
  EXPECT_EQ(data->getTiliCount(), 3);
  EXPECT_EQ(data->getFuhuoCount(), 2);
  EXPECT_EQ(data->getWudiCount(), 1);
  EXPECT_EQ(data->getSkillCount(), 4);
  EXPECT_EQ(data->getHistroyScore(), 900);
  EXPECT_FALSE(data->getSoundOn());
  EXPECT_FALSE(data->getIsFirstGame());
}

TEST_F(Profile, CountsReachTheStoreOnlyWithSaveData) {
  GameData* data = GameData::getInstance();
  data->addMoney(7);
  data->addSkillCount(-1);
  data->addFuhuoCount(2);
  EXPECT_FALSE(reread()->has("gamemoney"));
  data->saveData();
  auto saved = reread();
  EXPECT_EQ(saved->getInt("gamemoney", 0), 7);
  EXPECT_EQ(saved->getInt("skillCount", 0), -1);
  EXPECT_EQ(saved->getInt("fuhuocount", 0), 2);
  EXPECT_EQ(saved->getInt("tiliCount", -5), 0);
  EXPECT_FALSE(saved->has("historyScore"));  // a score of 0 does not beat 0
}

TEST_F(Profile, TheBestScoreIsWrittenOnlyWhenBeaten) {
  KeyValueStore::instance().setInt("historyScore", 50);
  GameData* data = GameData::getInstance();
  data->addScore(50);
  data->saveData();
  EXPECT_EQ(reread()->getInt("historyScore", 0), 50);
  KeyValueStore::instance().setInt("historyScore", 0);  // shows whether it is rewritten
  data->saveHistroyScore();
  EXPECT_EQ(reread()->getInt("historyScore", -1), 50);  // equal: not written
  data->addScore(1);
  data->saveHistroyScore();
  EXPECT_EQ(reread()->getInt("historyScore", 0), 51);
  EXPECT_EQ(data->getHistroyScore(), 51);
}

TEST_F(Profile, FlagsAreWrittenAtOnce) {
  GameData* data = GameData::getInstance();
  data->setSoundOn(false);
  data->setIsFirstGame(false);
  auto saved = reread();
  EXPECT_FALSE(saved->getBool("isSoundOn", true));
  EXPECT_FALSE(saved->getBool("isFirstGame", true));
}

TEST_F(Profile, RankLevelByScore) {
  const std::pair<int, int> cases[] = {{0, 0},     {99, 0},    {100, 1},   {999, 1},
                                       {1000, 2},  {2999, 2},  {3000, 3},  {5000, 4},
                                       {10000, 5}, {20000, 6}, {49998, 6}, {49999, 7},
                                       {69998, 7}, {69999, 8}, {999999, 8}};
  GameData* data = GameData::getInstance();
  for (auto [score, level] : cases) {
    data->reSetScore();
    data->addScore(score);
    EXPECT_EQ(data->getCurRankLevel(), level) << "score " << score;
  }
}

TEST_F(Profile, CrossingAThresholdRaisesTheChangedFlagOnce) {
  GameData* data = GameData::getInstance();
  data->addScore(99);
  EXPECT_FALSE(data->rankLevelChanged);
  data->addScore(1);
  EXPECT_TRUE(data->rankLevelChanged);
  data->rankLevelChanged = false;  // the ribbon takes it
  data->addScore(500);
  EXPECT_FALSE(data->rankLevelChanged);
  data->reSetScore();
  EXPECT_EQ(data->getCurRankLevel(), 1);  // kept until the next addScore or reset
  data->resetCurRankLevel();
  EXPECT_EQ(data->getCurRankLevel(), 0);
}

TEST_F(Profile, TheHostMaySwitchSoundFromItsOwnThreadWhileTheGameSaves) {
  GameData* data = GameData::getInstance();
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < 200; ++i) data->setSoundOn(i % 2 == 0);
    done = true;
  });
  // The game reads the switch at every effect it plays, many times between
  // two saves and with no lock taken: those reads must see the host's writes
  // safely. The thread sanitizer run (make tsan) is what shows that a plain
  // flag is not enough; the long runs of reads give it the overlaps to see.
  int heardOn = 0;
  while (!done) {
    for (int i = 0; i < 100000; ++i) heardOn += data->getSoundOn() ? 1 : 0;
    data->addMoney(1);
    data->saveData();
  }
  host.join();
  EXPECT_GT(heardOn, 0);
  EXPECT_FALSE(data->getSoundOn());
  EXPECT_FALSE(reread()->getBool("isSoundOn", true));
}

}  // namespace
