/*
 * Drives the launched game from the outside and checks what its menu does. Each test builds its
 * own GameHarness, steps frames or simulated seconds, sends taps and key releases, then reads the
 * widgets, the recorded audio operations, the host call counters and the running scene. Widgets
 * are looked up by numeric tag in the running scene. The menu tests step one frame before their
 * first lookup or input. The OpenPage tests run once for each page that the menu can open.
 */
#include "menu/load_scene.h"

#include <gtest/gtest.h>

#include <array>

#include "scene/game_scene.h"
#include "support/game_harness.h"

namespace {

using engine::AudioOp;
using engine::testing::GameHarness;

// Unscoped, so the values turn into int without a cast, both in the tag lookups and in the int
// triples of OpenPage.
enum Tag {
  kStart = 246,
  kAbout = 1003070,
  kHelp = 1003068,
  kExit = 1003072,
  kMore = 1003074,
  kSound = 1003077,
  kAboutPage = 1003056,
  kAboutClose = 1003079,
  kHelpPage = 1003064,
  kHelpClose = 1003080,
  kSettings = 1003090,
  kSettingsPage = 1003091,
  kSettingsClose = 1003092,
};

// Gives null when no scene runs, when it has no children, or when its first child is something
// else, so a test can also use it to tell that the menu is still up.
LoadScene* menuOf(engine::Stage& stage) {
  auto* scene = stage.runningScene();
  return scene && !scene->children().empty() ? dynamic_cast<LoadScene*>(scene->children()[0])
                                             : nullptr;
}

TEST(Launch, TheMenuComesFirstAtTheDesignSizeWithMusicAndPreloadedSounds) {
  GameHarness game;
  ASSERT_TRUE(game.launched);
  game.frames(1);
  EXPECT_NE(menuOf(game.stage()), nullptr);
  EXPECT_EQ(game.stage().designSize(), engine::Size(960, 540));
  EXPECT_EQ(game.stage().viewName(), "My Game");
  EXPECT_EQ(game.stage().frameInterval(), 1.0 / 60.0);
  EXPECT_EQ(game.countAudio(AudioOp::PreloadMusic), 1);
  // An exact count: adding or dropping one preloaded effect fails here until the number is changed
  // too.
  EXPECT_EQ(game.countAudio(AudioOp::PreloadEffect), 7) << "every effect";
  EXPECT_TRUE(game.audio().isMusicPlaying());
}

TEST(Launch, BackgroundStopsTheFramesAndForegroundContinuesWhereTheyStood) {
  GameHarness game;
  game.frames(10);
  engine::App::instance()->enteredBackground();
  game.seconds(5);
  // Five seconds at 60 frames a second would be 300 more frames. The count stays at 10, and 11
  // after the return shows that the missed time is not made up.
  EXPECT_EQ(game.stage().frameCount(), 10u);
  engine::App::instance()->willEnterForeground();
  game.frames(1);
  EXPECT_EQ(game.stage().frameCount(), 11u);
}

TEST(Menu, SoundOffAtLaunchIsSilentWithTheBoxSelectedAndTheBoxSwitchesIt) {
  GameHarness game({.firstGame = true, .soundOn = false});
  game.frames(1);
  auto* box = engine::ui::findByTag<engine::ui::CheckBox>(game.stage().runningScene(), kSound);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isSelected());
  EXPECT_FALSE(game.audio().isMusicPlaying());
  // Music started and then paused would also read as not playing; the zero count shows it was
  // never started.
  EXPECT_EQ(game.countAudio(AudioOp::PlayMusic), 0);

  game.tapWidget(kSound);  // sound on: the music starts from the beginning
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(game.audio().isMusicPlaying());
  EXPECT_EQ(game.countAudio(AudioOp::PlayMusic), 1);

  game.tapWidget(kSound);  // off: paused
  EXPECT_TRUE(box->isSelected());
  EXPECT_FALSE(game.audio().isMusicPlaying());
  game.tapWidget(kSound);  // on again: resumed where it was
  EXPECT_EQ(game.countAudio(AudioOp::ResumeMusic), 1);
  EXPECT_EQ(game.countAudio(AudioOp::PlayMusic), 1);
}

TEST(Menu, StartPlaysTheLoadingAnimationThenFadesToTheGameScene) {
  GameHarness game;
  game.frames(1);
  ASSERT_TRUE(game.tapWidget(kStart));
  engine::ui::Widget* start = game.widget(kStart);
  EXPECT_FALSE(start->isVisible());
  EXPECT_FALSE(start->isEnabled());
  game.tapWidget(kStart);  // a second tap during the loading does nothing
  // The waits bracket the loading step: still the menu after 1.2 s, fading by 1.4 s, the game
  // scene in place by 1.9 s and the fade over by 2.4 s.
  game.seconds(1.2);
  EXPECT_NE(menuOf(game.stage()), nullptr);
  EXPECT_FALSE(game.stage().isFading());
  game.seconds(0.2);  // 1.3 s after the tap the loading step runs and the fade begins
  EXPECT_TRUE(game.stage().isFading());
  game.seconds(0.5);
  ASSERT_NE(GameScene::getInstance(), nullptr);
  // GameScene is a child of the scene that the stage runs, so its parent is what gets compared.
  EXPECT_EQ(game.stage().runningScene(), GameScene::getInstance()->parent());
  game.seconds(0.5);
  EXPECT_FALSE(game.stage().isFading());
}

TEST(Menu, ExitTheBackKeyAndMoreGamesGoToTheHost) {
  GameHarness game;
  game.frames(1);
  game.tapWidget(kExit);
  EXPECT_EQ(game.exitCalls, 1);
  for (engine::KeyCode key : {engine::KeyCode::Back, engine::KeyCode::Space, engine::KeyCode::Other}) {
    game.stage().queueKeyReleased(key);  // whatever the key code
  }
  game.frames(1);
  // One exit from the button and one from each of the three keys, all released in the same frame.
  EXPECT_EQ(game.exitCalls, 4);
  game.tapWidget(kMore);
  EXPECT_EQ(game.moreGameCalls, 1);
}

TEST(Menu, TheBackKeyDuringTheLoadingDoesNothingAndTheGameComes) {
  GameHarness game;
  game.frames(1);
  ASSERT_TRUE(game.tapWidget(kStart));
  // With the frame after each wait, the keys land at about 0.12, 0.73 and 1.25 s, all before the
  // loading step at 1.3 s.
  for (double wait : {0.1, 0.6, 0.5}) {
    game.seconds(wait);
    game.stage().queueKeyReleased(engine::KeyCode::Back);
    game.frames(1);
  }
  EXPECT_EQ(game.exitCalls, 0);
  game.seconds(1.2);
  ASSERT_NE(GameScene::getInstance(), nullptr);
  EXPECT_EQ(game.stage().runningScene(), GameScene::getInstance()->parent());
}

// Each triple holds the tags of the opening button, the page and its closing button, in the order
// the tests unpack them.
class OpenPage : public ::testing::TestWithParam<std::array<int, 3>> {};

TEST_P(OpenPage, BlocksTheMenuUntilItIsClosed) {
  auto [open, page, close] = GetParam();
  GameHarness game;
  game.frames(1);
  EXPECT_FALSE(game.widget(page)->isVisible());
  game.tapWidget(open);
  EXPECT_TRUE(game.widget(page)->isVisible());
  // The page claims the touches it covers; let them through, so that what
  // blocks the menu is the menu's own disabling.
  game.widget(page)->setTouchable(false);
  auto* box = engine::ui::findByTag<engine::ui::CheckBox>(game.stage().runningScene(), kSound);
  // The taps go to screen positions, so the stage's own hit testing decides who gets them. A tap
  // heard by exit, sound or start would show in the three checks after the loop.
  for (int tag : {kStart, kHelp, kAbout, kExit, kSound, kSettings}) {
    engine::ui::Widget* w = game.widget(tag);
    engine::Size s = w->contentSize();
    game.tap(w->toWorld({s.width / 2, s.height / 2}));  // under the page
  }
  EXPECT_EQ(game.exitCalls, 0);
  EXPECT_FALSE(box->isSelected());
  EXPECT_TRUE(game.widget(kStart)->isVisible());
  game.tapWidget(close);
  EXPECT_FALSE(game.widget(page)->isVisible());
  game.tapWidget(kExit);
  EXPECT_EQ(game.exitCalls, 1);
}

TEST_P(OpenPage, TheBackKeyClosesItAndOnlyTheBareMenuLeaves) {
  auto [open, page, close] = GetParam();
  GameHarness game;
  game.frames(1);
  game.tapWidget(open);
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  game.frames(1);
  EXPECT_FALSE(game.widget(page)->isVisible());
  EXPECT_EQ(game.exitCalls, 0);
  auto* box = engine::ui::findByTag<engine::ui::CheckBox>(game.stage().runningScene(), kSound);
  game.tapWidget(kSound);
  EXPECT_TRUE(box->isSelected()) << "the menu answers again";
  game.stage().queueKeyReleased(engine::KeyCode::Back);
  game.frames(1);
  // Still one in total: the first release was spent on closing the page, the second left the menu.
  EXPECT_EQ(game.exitCalls, 1);
}

// Picks the name by the parameter's index, so the names must match the triples below in order and
// number.
std::string pageName(const ::testing::TestParamInfo<std::array<int, 3>>& page) {
  const char* names[] = {"About", "Help", "Settings"};
  return names[page.index];
}

INSTANTIATE_TEST_SUITE_P(Pages, OpenPage,
                         ::testing::Values(std::array<int, 3>{kAbout, kAboutPage, kAboutClose},
                                           std::array<int, 3>{kHelp, kHelpPage, kHelpClose},
                                           std::array<int, 3>{kSettings, kSettingsPage,
                                                              kSettingsClose}),
                         pageName);

}  // namespace
