// A profile whose file is whole (its checksum holds) but whose values the
// game could never have written: a flag where a count belongs, a whole
// number where a flag does, a count below zero.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/store/store.h"
#include "profile/game_data.h"
#include "profile/wall_clock.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

using engine::KeyValueStore;
using engine::store::Value;

constexpr int kNowMinute = 28'333'333;

struct BadValueCase {
  const char* name;
  const char* key;
  Value stored;
  std::function<int(GameData&)> read;
  int taken;  // the key's default, as the getter gives it
};

void PrintTo(const BadValueCase& c, std::ostream* out) { *out << c.name; }

class BadProfileValue : public ::testing::TestWithParam<BadValueCase> {
 protected:
  void SetUp() override {
    wall_clock::setSource([] { return kNowMinute * int64_t{60'000}; });
  }
  void TearDown() override { wall_clock::setSource(nullptr); }
  engine::testing::TempFolder folder;
};

// Each case runs in its own process, so the profile is read afresh.
TEST_P(BadProfileValue, IsSaidOnceAndTakenAsItsDefault) {
  const BadValueCase& c = GetParam();
  {
    KeyValueStore earlier;
    earlier.open(folder.path());
    if (const bool* flag = std::get_if<bool>(&c.stored)) {
      earlier.setBool(c.key, *flag);
    } else {
      earlier.setInt(c.key, std::get<int>(c.stored));
    }
    ASSERT_TRUE(earlier.flush());
  }
  engine::testing::LogCapture log;
  ASSERT_EQ(KeyValueStore::instance().open(folder.path()), engine::StoreOpen::Loaded);
  GameData* data = GameData::getInstance();
  EXPECT_EQ(c.read(*data), c.taken);
  data->updateTili();
  data->hasUnsavedChanges();
  int naming = 0;
  std::string all;
  for (const auto& line : log.lines) {
    all += line.tag + ": " + line.text + "\n";
    if (line.text.find(c.key) != std::string::npos) ++naming;
  }
  EXPECT_EQ(naming, 1) << all;
  EXPECT_NE(all.find("taken as"), std::string::npos) << all;
}

int firstGame(GameData& d) { return d.getIsFirstGame(); }
int soundOn(GameData& d) { return d.getSoundOn(); }
int money(GameData& d) { return d.getMoney(); }
int stamina(GameData& d) { return d.getTiliCount(); }
int revives(GameData& d) { return d.getFuhuoCount(); }
int invincibilities(GameData& d) { return d.getWudiCount(); }
int skills(GameData& d) { return d.getSkillCount(); }
int bestScore(GameData& d) { return d.getHistroyScore(); }
int staminaClock(GameData& d) { return d.getTiliTime(); }

INSTANTIATE_TEST_SUITE_P(
    Profile, BadProfileValue,
    ::testing::Values(
        // Taken as due, the tutorial comes back, but no longer in silence.
        BadValueCase{"FirstGameAsANumber", "isFirstGame", 0, firstGame, 1},
        BadValueCase{"SoundAsANumber", "isSoundOn", 0, soundOn, 1},
        BadValueCase{"MoneyAsAFlag", "gamemoney", true, money, 0},
        BadValueCase{"NegativeMoney", "gamemoney", -150, money, 0},
        BadValueCase{"NegativeStamina", "tiliCount", -5, stamina, 0},
        BadValueCase{"NegativeRevives", "fuhuocount", -1, revives, 0},
        BadValueCase{"InvincibilitiesAsAFlag", "wudiCount", false, invincibilities, 0},
        BadValueCase{"NegativeSkills", "skillCount", -2, skills, 0},
        BadValueCase{"NegativeBestScore", "historyScore", -100, bestScore, 0},
        // A clock that was never started starts now.
        BadValueCase{"StaminaClockAsAFlag", "tiliTime", true, staminaClock, kNowMinute},
        BadValueCase{"NegativeStaminaClock", "tiliTime", -3, staminaClock, kNowMinute}),
    [](const ::testing::TestParamInfo<BadValueCase>& p) { return std::string(p.param.name); });

}  // namespace
