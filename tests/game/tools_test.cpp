/*
 * Checks the clock-driven random helpers, the rectangle test and the counted array blocks. The
 * random tests replace the millisecond clock with a value they own: leaving it alone repeats a
 * draw, moving it gives a new one. The rectangle and array tests need no clock. Shuffles run on
 * blocks allocated through DArray, so those must be released through it as well.
 */
#include "profile/tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "profile/wall_clock.h"

namespace {

// Every draw of the random helpers depends on the millisecond it runs in, so
// each test sets the clock it needs.
class RandomHelpers : public ::testing::Test {
 protected:
  void SetUp() override { setClock(1'700'000'000'000); }
  // The installed source captures this fixture, so it has to be dropped before the fixture is
  // destroyed.
  void TearDown() override { wall_clock::setSource(nullptr); }
  void setClock(int64_t ms) {
    now = ms;
    // The member is read at each call, so a later change of now takes effect without installing a
    // new source.
    wall_clock::setSource([this] { return now; });
  }
  int64_t now = 0;
};

TEST_F(RandomHelpers, TheCurrentTimeIsTheLow32BitsOfTheMillisecondClockAsASignedInt) {
  // Bit 32 is cut off, leaving 0x80000005; its top bit is set, so the signed result is
  // -2147483643.
  setClock(0x1'8000'0005LL);
  EXPECT_EQ(Tools::getCurrentTime(), static_cast<int32_t>(0x80000005u));
  setClock(1234);
  EXPECT_EQ(Tools::getCurrentTime(), 1234);
}

TEST_F(RandomHelpers, RangesIncludeBothEndsAndEveryValueInBetweenOverManyMilliseconds) {
  struct Case {
    // The bounds fit low + fraction * (high - low + 1), cut toward zero. For -300..-100 the sum
    // stays below -99, so -99.01 becomes -99; for 0..-450 it stays above -449, which gives -448.
    int low, high, min, max;
  };
  // Reversed and negative ranges follow the formula, truncating toward zero.
  const Case cases[] = {{0, 3, 0, 3},       {300, 700, 300, 700},  {5, 5, 5, 5},
                        {-300, -100, -300, -99}, {-100, -300, -298, -100}, {0, -450, -448, 0}};
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int ms = 0; ms < 20000; ++ms) {
      setClock(ms);
      seen.insert(Tools::getRandomWithTime(c.low, c.high));
    }
    EXPECT_GE(*seen.begin(), c.min) << c.low << ".." << c.high;
    EXPECT_LE(*seen.rbegin(), c.max) << c.low << ".." << c.high;
    // Only ordinary ranges must reach both ends; the others are just held within their bounds.
    if (c.low >= 0 && c.high >= c.low) {
      EXPECT_EQ(*seen.begin(), c.low);
      EXPECT_EQ(*seen.rbegin(), c.high);
    }
  }
}

TEST_F(RandomHelpers, CallsWithinOneMillisecondDrawTheSameFraction) {
  int a = Tools::getRandomWithTime(0, 99);
  EXPECT_EQ(Tools::getRandomWithTime(0, 99), a);
  // A different range scales the same fraction.
  int b = Tools::getRandomWithTime(0, 999);
  // A fraction of 0.537 gives 53 and 537, and 537 / 10 is 53 again; the tolerance of 1 covers
  // rounding.
  EXPECT_NEAR(b / 10, a, 1);
  setClock(now + 1);
  std::vector<int> draws;
  for (int ms = 0; ms < 50; ++ms) {
    // setClock moves now itself, so the steps add up: offsets 0, 1, 3, 6 and so on.
    setClock(now + ms);
    draws.push_back(Tools::getRandomWithTime(0, 99));
  }
  EXPECT_GT(std::set<int>(draws.begin(), draws.end()).size(), 10u);
}

TEST_F(RandomHelpers, GetRandomArrayFillsExactlyCountValuesBelowHigh) {
  // -1 lies outside 0..9, so a slot that was not written can be told from a drawn value.
  int out[5] = {-1, -1, -1, -1, -1};
  Tools::getRandomArray(0, 10, out, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(out[i], 0);
    EXPECT_LE(out[i], 9);
  }
  EXPECT_EQ(out[3], -1);
  EXPECT_EQ(out[4], -1);
}

// The track's 18 maps are shuffled in a buffer on the stack; a longer order
// than that buffer holds works in one on the heap.
TEST_F(RandomHelpers, ShufflingDistinctValuesGivesAPermutation) {
  for (int count : {18, 32, 33, 100}) {
    SCOPED_TRACE(count);
    int* values = static_cast<int*>(DArray::array_new(sizeof(int), count));
    // Values start at 6 so that a slot left at zero shows up in the sorted comparison.
    for (int i = 0; i < count; ++i) values[i] = i + 6;
    for (int ms = 0; ms < 30; ++ms) {
      setClock(ms * 7);
      EXPECT_EQ(Tools::getRandomArrayInArray(values, count), values);
      std::vector<int> sorted(values, values + count);
      std::sort(sorted.begin(), sorted.end());
      for (int i = 0; i < count; ++i) ASSERT_EQ(sorted[i], i + 6);
    }
    DArray::freeArray(values);
  }
}

TEST_F(RandomHelpers, ShufflingRepeatsLeavesZerosWhereTheCopiesLeftTogether) {
  int pair[2] = {5, 5};
  // Drawing 5 takes out both copies, so nothing is left for the second slot. A full permutation
  // needs distinct values.
  Tools::getRandomArrayInArray(pair, 2);
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], 0);
  int none[1] = {42};
  EXPECT_EQ(Tools::getRandomArrayInArray(none, 0), none);
  EXPECT_EQ(none[0], 42);
}

TEST(RectIntersect, TouchingEdgesCountAndAGapDoesNot) {
  // Each rectangle is given by two corners. These two share only the point (10, 10), and that is
  // enough.
  EXPECT_TRUE(Tools::isRectIntersect(0, 0, 10, 10, 10, 10, 20, 20));
  EXPECT_FALSE(Tools::isRectIntersect(0, 0, 10, 10, 11, 0, 20, 10));
  EXPECT_TRUE(Tools::isRectIntersect(0, 0, 10, 10, 2, 2, 3, 3));
  EXPECT_FALSE(Tools::isRectIntersect(0, 0, 10, 10, 0, 11, 10, 20));
}

TEST(DArrayBlocks, CountsAreStoredBeforeZeroedElements) {
  EXPECT_EQ(DArray::array_new(4, 0), nullptr);
  // No block is made for a count of zero or less, and a null block has length 0, so null can stand
  // for an empty array.
  EXPECT_EQ(DArray::array_new(4, -1), nullptr);
  EXPECT_EQ(DArray::getLenght(nullptr), 0);
  int* values = static_cast<int*>(DArray::array_new(4, 18));
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(DArray::getLenght(values), 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(values[i], 0);
  // Only the stored count changes; the block keeps its address and is freed through the same
  // pointer.
  DArray::setLenght(values, 7);
  EXPECT_EQ(DArray::getLenght(values), 7);
  DArray::setLenght(nullptr, 3);
  DArray::freeArray(values);
  DArray::freeArray(nullptr);
}

}  // namespace
