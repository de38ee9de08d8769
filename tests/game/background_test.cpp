// The scenery: three strips laid out, sliding at their own pace per 1/30 s
// step, wrapping without a gap, frozen by a pause; and pictures that tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/stage/stage.h"
#include "engine/base/assets.h"
#include "engine/render/texture.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"
#include "support/stage_harness.h"
#include "support/temp_folder.h"
#include "track/layer_background.h"

namespace {

using engine::testing::GameHarness;
using engine::testing::StageHarness;
using engine::testing::TempFolder;
using Strip = LayerBackground::Strip;

struct StripCase {
  LayerBackground::StripIndex index;
  const char* file;
  int z;
  engine::Vec2 anchor;
  float y;
  float step;
};

const StripCase kStrips[] = {
    {LayerBackground::kFar, "background0.png", 0, {0, 1}, 540, 0.5f},
    {LayerBackground::kMiddle, "background1.png", 2, {0, 0}, 45, 1.0f},
    {LayerBackground::kNear, "background2.png", 3, {0, 0}, 0, 1.5f},
};

class Background : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::assets::setRoot(FLIPSIDE_ASSETS);
    layer = LayerBackground::create();
    ASSERT_NE(layer, nullptr);
    harness.scene()->addChild(layer);
  }
  float width(const Strip& s) const { return s.picture->contentSize().width; }

  StageHarness harness;
  LayerBackground* layer = nullptr;
};

TEST_F(Background, EachStripIsTwoCopiesOfItsPictureSideBySide) {
  for (const StripCase& c : kStrips) {
    SCOPED_TRACE(c.file);
    const Strip& s = layer->strip(c.index);
    ASSERT_NE(s.picture, nullptr);
    ASSERT_NE(s.copy, nullptr);
    EXPECT_EQ(s.picture->texture()->name(), c.file);
    EXPECT_EQ(s.copy->texture(), s.picture->texture());
    EXPECT_GE(width(s), 960);  // two copies cover the screen at every offset
    for (engine::Sprite* sprite : {s.picture, s.copy}) {
      EXPECT_EQ(sprite->parent(), layer);
      EXPECT_EQ(sprite->zOrder(), c.z);
      EXPECT_EQ(sprite->anchor(), c.anchor);
      EXPECT_EQ(sprite->position().y, c.y);
    }
    EXPECT_EQ(s.picture->position().x, 0);
    EXPECT_EQ(s.copy->position().x, width(s));
    EXPECT_EQ(s.step, c.step);
  }
}

TEST_F(Background, StripsSlideAtTheirOwnPaceThirtyStepsASecond) {
  harness.seconds(1);
  for (const StripCase& c : kStrips) {
    const Strip& s = layer->strip(c.index);
    EXPECT_FLOAT_EQ(s.picture->position().x, -30 * c.step) << c.file;
    EXPECT_FLOAT_EQ(s.copy->position().x, width(s) - 30 * c.step) << c.file;
  }
}

TEST_F(Background, APauseFreezesEveryStripAndResumingGoesOnFromThere) {
  harness.seconds(0.5);  // 15 steps
  layer->setPause(true);
  harness.seconds(2);
  EXPECT_TRUE(layer->hasTimer("scroll"));  // the step still fires, it just does nothing
  for (const StripCase& c : kStrips) {
    EXPECT_FLOAT_EQ(layer->strip(c.index).picture->position().x, -15 * c.step) << c.file;
  }
  layer->setPause(false);
  harness.seconds(0.5);
  for (const StripCase& c : kStrips) {
    EXPECT_FLOAT_EQ(layer->strip(c.index).picture->position().x, -30 * c.step) << c.file;
  }
}

TEST_F(Background, WrapPutsTheLeavingPictureBehindTheOtherSnappedToWholeWidths) {
  // The elapsed time is not looked at: only the number of steps counts.
  auto steps = [&](int n) {
    for (int i = 0; i < n; ++i) layer->update(i % 2 ? 1000.0f : 0.0f);
  };
  for (const StripCase& c : kStrips) {
    SCOPED_TRACE(c.file);
    const Strip& s = layer->strip(c.index);
    const float w = width(s);
    const int n = static_cast<int>(w / c.step);
    ASSERT_EQ(n * c.step, w) << "the width is a whole number of steps";
    s.picture->setPositionX(0);
    s.copy->setPositionX(w);
    steps(n);
    EXPECT_EQ(s.picture->position().x, -w);
    EXPECT_EQ(s.copy->position().x, 0);
    steps(1);  // the picture is past -w: it goes behind the copy
    EXPECT_EQ(s.picture->position().x, w);
    EXPECT_EQ(s.copy->position().x, 0);
    steps(n);
    EXPECT_EQ(s.picture->position().x, 0);
    EXPECT_EQ(s.copy->position().x, -w);
    steps(1);  // now the copy is past -w: back to the start
    EXPECT_EQ(s.picture->position().x, 0);
    EXPECT_EQ(s.copy->position().x, w);
  }
}

TEST_F(Background, ThePiecesAlwaysMeetEdgeToEdgeOverALongRun) {
  for (int second = 0; second < 200; ++second) {
    harness.seconds(1);
    for (const StripCase& c : kStrips) {
      const Strip& s = layer->strip(c.index);
      const float left = std::min(s.picture->position().x, s.copy->position().x);
      const float right = std::max(s.picture->position().x, s.copy->position().x);
      ASSERT_EQ(right - left, width(s)) << c.file << " after " << second << " s";
      ASSERT_LE(left, 0) << c.file << " after " << second << " s";
      ASSERT_GE(right + width(s), 960) << c.file << " after " << second << " s";
    }
  }
}

TEST(BackgroundAssets, AMissingPictureLeavesOnlyItsStripOut) {
  TempFolder folder;
  const std::filesystem::path built = FLIPSIDE_ASSETS;
  for (const char* file : {"background0.png", "background2.png"}) {
    std::filesystem::copy_file(built / file, folder.path() / file);
  }
  StageHarness harness;
  engine::assets::setRoot(folder.path());
  LayerBackground* layer = LayerBackground::create();
  ASSERT_NE(layer, nullptr);
  harness.scene()->addChild(layer);
  EXPECT_EQ(layer->strip(LayerBackground::kMiddle).picture, nullptr);
  EXPECT_EQ(layer->children().size(), 4u);
  harness.seconds(1);
  EXPECT_FLOAT_EQ(layer->strip(LayerBackground::kNear).picture->position().x, -45);
}

// Tiled side by side, the last column of a picture meets its first: no hard
// step there, where a shape cut by the edge would leave one.
TEST(BackgroundAssets, PicturesTileSeamlessly) {
  engine::Stage stage;
  engine::assets::setRoot(FLIPSIDE_ASSETS);
  for (const char* file : {"background0.png", "background1.png", "background2.png"}) {
    SCOPED_TRACE(file);
    engine::Texture* texture = engine::Stage::current()->textures().get(file);
    ASSERT_NE(texture, nullptr);
    const int width = texture->width();
    const uint8_t* pixels = texture->pixels().data();
    auto pixel = [pixels, width](int x, int y) { return pixels + (y * width + x) * 4; };
    // Colours compared as drawn (weighted by their alpha): a nearly clear
    // pixel's colour does not show.
    auto drawn = [](const uint8_t* p, int ch) { return ch == 3 ? p[3] : p[ch] * p[3] / 255; };
    int steps = 0;
    for (int y = 0; y < texture->height(); ++y) {
      const uint8_t* last = pixel(width - 1, y);
      const uint8_t* first = pixel(0, y);
      for (int ch = 0; ch < 4; ++ch) steps += std::abs(drawn(last, ch) - drawn(first, ch)) > 40;
    }
    EXPECT_EQ(steps, 0);
  }
}

// In the game the background goes with the run: still behind the start panel,
// moving once the tutorial run has started.
struct RunCase {
  bool firstGame;
  bool moves;
};

class BackgroundInRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(BackgroundInRun, ScrollsOnlyWhileTheRunIsNotPaused) {
  GameHarness game({.firstGame = GetParam().firstGame});
  game.frames(1);
  game.tapWidget(246);
  game.seconds(3);
  GameScene* scene = GameScene::getInstance();
  ASSERT_NE(scene, nullptr);
  const Strip& near = scene->getBackground()->strip(LayerBackground::kNear);
  ASSERT_NE(near.picture, nullptr);
  const float before = near.picture->position().x;
  game.seconds(1);
  EXPECT_EQ(near.picture->position().x != before, GetParam().moves);
}

INSTANTIATE_TEST_SUITE_P(Profiles, BackgroundInRun,
                         ::testing::Values(RunCase{true, true}, RunCase{false, false}),
                         [](const auto& p) {
                           return p.param.firstGame ? "Tutorial" : "StartPanel";
                         });

}  // namespace
