// Stamina coming back by itself, on a wall clock the test holds.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/store/store.h"
#include "profile/game_data.h"
#include "profile/wall_clock.h"
#include "support/game_told.h"
#include "support/temp_folder.h"

namespace {

using engine::KeyValueStore;

constexpr int64_t kMinute = 60'000;
// A whole minute of Unix time in 2023.
constexpr int kStartMinute = 28'333'333;

// Each test runs in its own process, so the profile is read afresh.
class Stamina : public ::testing::Test {
 protected:
  // Both come before a test's first GameData::getInstance, which reads the stored profile and the
  // clock. The source reads now at each call, so changing that field moves the time.
  void SetUp() override {
    KeyValueStore::instance().open(folder.path());
    wall_clock::setSource([this] { return now; });
  }
  // The source points into this fixture and must not outlive it.
  void TearDown() override { wall_clock::setSource(nullptr); }
  // Must run before the profile is first read. Without a tiliTime the key stays absent, as in a
  // profile that has no clock yet.
  void stored(int tili, std::optional<int> tiliTime) {
    KeyValueStore::instance().setInt("tiliCount", tili);
    if (tiliTime) KeyValueStore::instance().setInt("tiliTime", *tiliTime);
  }
  void minutes(double m) { now += static_cast<int64_t>(m * kMinute); }

  engine::testing::TempFolder folder;
  // The product is 64-bit because kMinute is, and about 1.7e12 would not fit 32 bits. The 20 s
  // show that a wait counts from the whole minute, not from the moment of reading.
  int64_t now = kStartMinute * kMinute + 20'000;  // 20 s into the minute
};

TEST_F(Stamina, AProfileWithoutTheClockStartsItWhenFirstRead) {
  stored(0, std::nullopt);
  GameData* data = GameData::getInstance();
  EXPECT_EQ(data->getTiliTime(), kStartMinute);
  EXPECT_EQ(data->millisToNextTili(), 5 * kMinute) << "counted from the read itself";
  minutes(4.5);
  EXPECT_FALSE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 0);
  minutes(0.75);
  EXPECT_TRUE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 1);
  EXPECT_EQ(data->millisToNextTili(), 285'000) << "the next five minutes on from the first";
}

struct ClosedCase {
  const char* name;
  // Negative when the stored start lies ahead of the clock.
  int tili;
  int minutesAgo;
  int tiliAfter;
  int64_t nextInMillis;  // from the read
};

void PrintTo(const ClosedCase& c, std::ostream* out) { *out << c.name; }

// Adds parameters to the existing fixture. TestWithParam would bring in a second Test base.
class StaminaWhileClosed : public Stamina, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(StaminaWhileClosed, ComesBackAtTheStartForEveryFiveMinutesGone) {
  const ClosedCase& c = GetParam();
  stored(c.tili, kStartMinute - c.minutesAgo);
  GameData* data = GameData::getInstance();
  EXPECT_EQ(data->getTiliCount(), c.tiliAfter);
  // At the cap or above no wait is running, so the rows with 5 and 7 leave nextInMillis at 0.
  if (c.tiliAfter < GameData::kTiliRegainCap) {
    EXPECT_EQ(data->millisToNextTili(), c.nextInMillis);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Waits, StaminaWhileClosed,
    ::testing::Values(ClosedCase{"NotYetFive", 0, 4, 0, 1 * kMinute - 20'000},
                      ClosedCase{"TwelveMinutes", 0, 12, 2, 3 * kMinute - 20'000},
                      ClosedCase{"UpToFiveOnly", 1, 600, 5, 0},
                      ClosedCase{"NoneAboveFive", 7, 600, 7, 0},
                      // A clock set back starts the wait again rather than stall it.
                      ClosedCase{"ClockSetBack", 0, -30, 0, 5 * kMinute}),
    [](const auto& p) { return p.param.name; });

TEST_F(Stamina, AtFiveTheWaitForTheNextStartsWhenOneIsSpent) {
  stored(5, kStartMinute - 60);
  GameData* data = GameData::getInstance();
  minutes(30);
  data->addTiliCount(-1);
  EXPECT_EQ(data->getTiliCount(), 4);
  // The wait starts at the minute of spending. Counted from the old start, the spent one would
  // come back at once.
  EXPECT_EQ(data->getTiliTime(), kStartMinute + 30);
  minutes(4.5);
  // 20 s + 270 s = 290 s, still too early, and another 30 s pass the mark.
  EXPECT_FALSE(data->updateTili());
  minutes(0.5);
  EXPECT_TRUE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 5);
}

// The wait runs from the spend itself, whatever second of its minute: the
// minute the store keeps is only for a later app start.
struct SpendCase {
  const char* name;
  int64_t intoTheMinute;  // milliseconds past the whole minute of the spend
};

void PrintTo(const SpendCase& c, std::ostream* out) { *out << c.name; }

class StaminaAfterASpend : public Stamina, public ::testing::WithParamInterface<SpendCase> {};

TEST_P(StaminaAfterASpend, ComesBackFiveWholeMinutesAfterIt) {
  stored(5, kStartMinute - 60);
  GameData* data = GameData::getInstance();
  now = (kStartMinute + 10) * kMinute + GetParam().intoTheMinute;
  data->addTiliCount(-1);
  ASSERT_EQ(data->getTiliCount(), 4);
  EXPECT_EQ(data->getTiliTime(), kStartMinute + 10) << "the store keeps the whole minute";
  EXPECT_EQ(data->millisToNextTili(), 5 * kMinute);
  now += 5 * kMinute - 1;
  EXPECT_FALSE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 4);
  EXPECT_EQ(data->millisToNextTili(), 1);
  now += 1;
  EXPECT_TRUE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 5);
}

INSTANTIATE_TEST_SUITE_P(Spends, StaminaAfterASpend,
                         ::testing::Values(SpendCase{"OnTheMinute", 0},
                                           SpendCase{"ThirtySevenSecondsIn", 37'000},
                                           SpendCase{"TheMinutesLastMillisecond", kMinute - 1}),
                         [](const auto& p) { return p.param.name; });

// Below the cap the next waits go on from the second the first one ended.
TEST_F(Stamina, EachNextStaminaWaitsFiveMinutesFromTheLast) {
  stored(5, kStartMinute - 60);
  GameData* data = GameData::getInstance();
  now += 37'000;  // 57 s into the minute
  data->addTiliCount(-3);
  minutes(10);
  EXPECT_TRUE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 4);
  EXPECT_EQ(data->millisToNextTili(), 5 * kMinute);
  now += 5 * kMinute - 1;
  EXPECT_FALSE(data->updateTili());
  now += 1;
  EXPECT_TRUE(data->updateTili());
  EXPECT_EQ(data->getTiliCount(), 5);
}

TEST_F(Stamina, EveryChangeIsToldWithTheNewCount) {
  stored(2, kStartMinute);
  GameData* data = GameData::getInstance();
  engine::testing::GameTold told;
  data->addTiliCount(-1);
  minutes(10);
  data->updateTili();
  data->addTiliCount(1);
  EXPECT_EQ(told.valuesOf("stamina"), (std::vector<int>{1, 3, 4}));
}

// The clock's start reaches the store, as whole minutes (seconds would not
// fit the store's 32 bits past 2038), and a later app start goes on from it.
TEST_F(Stamina, TheClockIsSavedInWholeMinutesAndOnlyWhatChangedIsSaved) {
  stored(0, std::nullopt);
  GameData* data = GameData::getInstance();
  EXPECT_TRUE(data->hasUnsavedChanges()) << "a clock started is not in the store yet";
  int saves = 0;
  KeyValueStore::instance().setFlushListener([&] { ++saves; });
  data->saveChanges();
  data->saveChanges();
  KeyValueStore::instance().setFlushListener(nullptr);
  EXPECT_EQ(saves, 1);
  // A second store object reads the folder itself, so the values must have been written out. The
  // defaults differ from the expected values, so a missing key fails.
  KeyValueStore later;
  later.open(folder.path());
  EXPECT_EQ(later.getInt("tiliTime", 0), kStartMinute);
  EXPECT_EQ(later.getInt("tiliCount", -1), 0);
}

}  // namespace
