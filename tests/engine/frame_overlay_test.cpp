// The window's frame times (the ring the stats line reads) and its F3 overlay.

#include "engine/sdl/frame_overlay.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/assets.h"
#include "engine/sdl/frame_times.h"
#include "engine/stage/stage.h"
#include "gfx_test_support.h"

namespace engine {
namespace {

// One step is about 16.67 ms, which puts the deadline for a late frame at 25 ms.
constexpr double kStep = 1.0 / 60;

TEST(FrameTimes, SumsUpTheStretchSinceTheLastSummary) {
  struct Case {
    const char* name;
    std::vector<double> ms;  // recorded in this order
    FrameSummary expected;   // times in ms
  };
  std::vector<double> oneToHundred;
  // Recorded from 100 down to 1, so percentiles taken without sorting would come out wrong. Frames
  // of 26 to 100 ms are late, which makes 75; the one of exactly 25 ms is not.
  for (int i = 100; i >= 1; --i) oneToHundred.push_back(i);
  // Expected values are frames, missed, p50, p99 and max. In the last row the sorted times are
  // 16.6, 16.7, 24.9, 25.1 and 40: the median is the third, p99 rounds up to the fifth, and two
  // lie past 25 ms.
  const Case cases[] = {
      {"none", {}, {0, 0, 0, 0, 0}},
      {"one", {16.5}, {1, 0, 16.5, 16.5, 16.5}},
      // Nearest rank, whatever the order they came in.
      {"a hundred", oneToHundred, {100, 75, 50, 99, 100}},
      // The deadline is half a step past the step: 25 ms at 60 steps a second.
      {"late by half a step", {16.7, 24.9, 25.1, 16.6, 40}, {5, 2, 24.9, 40, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameTimes times;
    for (double ms : c.ms) times.record(ms / 1000, kStep);
    FrameSummary s = times.takeSummary();
    EXPECT_EQ(s.frames, c.expected.frames);
    EXPECT_EQ(s.missed, c.expected.missed);
    EXPECT_NEAR(s.p50 * 1000, c.expected.p50, 1e-3);
    EXPECT_NEAR(s.p99 * 1000, c.expected.p99, 1e-3);
    EXPECT_NEAR(s.max * 1000, c.expected.max, 1e-3);
  }
}

TEST(FrameTimes, StartsANewStretchAtEachSummaryAndKeepsTheLatestWhenFull) {
  FrameTimes times;
  times.record(0.100, kStep);
  // The result is dropped on purpose; the call is made to close the stretch that holds the late
  // frame.
  times.takeSummary();
  times.record(0.010, kStep);
  FrameSummary after = times.takeSummary();
  EXPECT_EQ(after.frames, 1u);
  EXPECT_EQ(after.missed, 0u) << "the late frame belonged to the stretch before";
  EXPECT_FLOAT_EQ(static_cast<float>(after.max), 0.010f);

  // More frames than the ring holds: every one is counted, the oldest leave
  // the percentiles.
  times.record(0.200, kStep);
  // Exactly one ring of frames pushes out the 200 ms one. It still counts in frames and missed,
  // but max comes from what the ring holds, hence 16 ms.
  for (int i = 0; i < FrameTimes::kCapacity; ++i) times.record(0.016, kStep);
  FrameSummary full = times.takeSummary();
  EXPECT_EQ(full.frames, FrameTimes::kCapacity + 1u);
  EXPECT_EQ(full.missed, 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(full.max), 0.016f);
  EXPECT_EQ(times.takeSummary().frames, 0u);
}

SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
  // Zeroed first, so the fields a test does not set hold no stray values.
  SDL_Event event{};
  event.type = type;
  event.key.repeat = repeat;
  event.key.keysym.sym = sym;
  return event;
}

TEST(FrameOverlay, F3PressedTogglesItAndNothingElseDoes) {
  EXPECT_TRUE(isFrameOverlayToggle(key(SDL_KEYDOWN, SDLK_F3)));
  EXPECT_FALSE(isFrameOverlayToggle(key(SDL_KEYDOWN, SDLK_F3, 1))) << "held down";
  EXPECT_FALSE(isFrameOverlayToggle(key(SDL_KEYUP, SDLK_F3)));
  EXPECT_FALSE(isFrameOverlayToggle(key(SDL_KEYDOWN, SDLK_F11)));
}

TEST(FrameOverlay, SaysTheFramesPerSecondTheFrameTimeAndTheLiveNodes) {
  // Both figures are rounded, not cut: 59.6 becomes 60, and 0.01678 s becomes 16.8 ms.
  EXPECT_EQ(FrameOverlay::describe(59.6, 0.01678, 812), "60 fps  16.8 ms  812 nodes");
  EXPECT_EQ(FrameOverlay::describe(0, 0, 0), "0 fps  0.0 ms  0 nodes");
}

class FrameOverlayDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = assets::root();
    // The overlay's text needs a font, so the root points at the built assets and not at a folder
    // of the test's own.
    assets::setRoot(FLIPSIDE_BUILD_DIR "/assets");
  }
  void TearDown() override { assets::setRoot(previousRoot_); }
  // Just over half a second of frames at 50 a second, 20 ms each.
  static void showHalfASecond(FrameOverlay& overlay) {
    // 26 frames make 0.52 s. With 25 the sum would be 0.5 s on paper, and rounding could leave it
    // just short.
    for (int i = 0; i < 26; ++i) overlay.frameShown(0.020);
  }
  Stage stage_;
  std::filesystem::path previousRoot_;
};

TEST_F(FrameOverlayDrawn, IsHiddenUntilToggledThenShowsItsFiguresInTheBottomRightCorner) {
  FrameOverlay overlay;
  gfxtest::RecordingRenderer renderer;
  EXPECT_FALSE(overlay.visible());
  // Frames shown while hidden must not count: after the toggle a single further frame still draws
  // nothing.
  showHalfASecond(overlay);
  overlay.draw(renderer, {960, 540});
  EXPECT_TRUE(renderer.calls.empty()) << "hidden";

  overlay.toggle();
  ASSERT_TRUE(overlay.visible());
  overlay.frameShown(0.020);
  overlay.draw(renderer, {960, 540});
  EXPECT_TRUE(renderer.calls.empty()) << "no figures until the next half second is in";

  // Taken before the overlay shows its figures, so the match also requires that it adds no live
  // nodes of its own.
  const uint64_t nodes = Node::liveCount();
  showHalfASecond(overlay);
  EXPECT_EQ(overlay.text(), FrameOverlay::describe(50, 0.020, nodes));
  overlay.draw(renderer, {960, 540});
  ASSERT_EQ(renderer.calls.size(), 2u) << "the pill, then the text over it";
  const gfxtest::DrawCall& pill = renderer.calls[0];
  EXPECT_EQ(pill.texture, nullptr);
  // Each starts at the opposite edge of the screen, so the vertices can only pull it towards the
  // pill. Here y grows upwards, which makes the smallest y the bottom; the pill must end at x 952
  // and y 8.
  float right = 0, bottom = 540;
  for (const Vertex& v : pill.vertices) {
    right = std::max(right, v.position.x);
    bottom = std::min(bottom, v.position.y);
    EXPECT_LT(v.color.r, 64) << "dark";
  }
  EXPECT_NEAR(right, 960 - 8, 0.01);
  EXPECT_NEAR(bottom, 8, 0.01);
  EXPECT_NE(renderer.calls[1].texture, nullptr) << "the glyphs, from the overlay's font";

  overlay.toggle();
  renderer.calls.clear();
  overlay.draw(renderer, {960, 540});
  EXPECT_TRUE(renderer.calls.empty()) << "hidden again";
}

}  // namespace
}  // namespace engine
