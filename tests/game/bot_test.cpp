// The autoplay bot's parts on the real game: what it sees (the runner, the
// hazards where they can hurt, the prompts), the runner's pose it keeps in
// step, the arrows it expects from a countdown; and its decisions around a
// run, its plan times, on screens made up for them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "bot/arrow_watch.h"
#include "bot/autoplay_bot.h"
#include "bot/plan_times.h"
#include "bot/pose_tracker.h"
#include "bot/sight.h"
#include "panels/layer_teach.h"
#include "support/running_game.h"
#include "track/arrow_flight.h"
#include "track/item_obj.h"

namespace {

using engine::testing::GameHarness;
using engine::testing::pastTheTutorial;
using engine::testing::startRunningGame;
using map_checker::Press;

// A key's tap as the desktop's keys make it: down in the next step, up in the one after.
class Buttons {
 public:
  Buttons(GameHarness& game, GameScene* scene) : game_(game), scene_(scene) {}
  void press(Press press) {
    engine::ui::Widget* button =
        press == Press::Jump ? scene_->getButtonJump() : scene_->getButtonDown();
    engine::Size size = button->contentSize();
    at_ = button->toWorld({size.width / 2, size.height / 2});
    game_.stage().queueTouch(engine::TouchPhase::Began, 0, at_);
    pending_ = true;
  }
  // One step, the tap of the step before coming up first.
  void step() {
    if (released_) game_.stage().queueTouch(engine::TouchPhase::Ended, 0, at_);
    released_ = pending_;
    pending_ = false;
    game_.frames(1);
  }

 private:
  GameHarness& game_;
  GameScene* scene_;
  engine::Vec2 at_;
  bool pending_ = false;
  bool released_ = false;
};

// Press sequences, each press at the frame (from the runner standing) it is made before.
struct Moves {
  const char* name;
  std::vector<std::pair<int, Press>> presses;
  int holdFrom = -1;  // the run held by the pause panel for 20 frames from here
};

void PrintTo(const Moves& moves, std::ostream* out) { *out << moves.name; }

class PoseTracking : public ::testing::TestWithParam<Moves> {};

// The tracker is told only what the screen shows and what it pressed, and
// must know the runner's move exactly: frame by frame, its height matches
// the real runner's, through ignored presses and a hold.
TEST_P(PoseTracking, StaysInStepWithTheRealRunner) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_TRUE(scene);
  engine::testing::holdTrack(scene);  // nothing comes: the moves alone
  Buttons buttons(game, scene);
  bot::PoseTracker tracker;
  ASSERT_TRUE(tracker.update(bot::look(game.stage()).runner, Press::None)) << "standing";
  const Moves& moves = GetParam();
  size_t next = 0;
  int compared = 0;
  for (int frame = 0; frame < 90; ++frame) {
    Press pressed = Press::None;
    if (next < moves.presses.size() && moves.presses[next].first == frame) {
      pressed = moves.presses[next++].second;
      buttons.press(pressed);
    }
    if (frame == moves.holdFrom) scene->setShowPauseLayer(true);
    if (frame == moves.holdFrom + 20) scene->setShowPauseLayer(false);
    buttons.step();
    bot::Sight sight = bot::look(game.stage());
    std::optional<map_checker::RunnerPose> pose = tracker.update(sight.runner, pressed);
    ASSERT_TRUE(pose) << "frame " << frame;
    const Runner* runner = scene->getRunner();
    EXPECT_TRUE(bot::looksLike(pose->motion, runner->getState())) << "frame " << frame;
    EXPECT_NEAR(pose->y, runner->position().y, 0.05f) << "frame " << frame;
    EXPECT_EQ(pose->doubleJumped, runner->isDoubleJumped()) << "frame " << frame;
    ++compared;
  }
  EXPECT_EQ(compared, 90);
  EXPECT_EQ(tracker.resyncs(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bot, PoseTracking,
    ::testing::Values(Moves{"Jump", {{0, Press::Jump}}},
                      Moves{"DoubleJumpRising", {{0, Press::Jump}, {10, Press::Jump}}},
                      Moves{"DoubleJumpFalling", {{0, Press::Jump}, {25, Press::Jump}}},
                      Moves{"ThirdJumpIgnored",
                            {{0, Press::Jump}, {8, Press::Jump}, {14, Press::Jump}}},
                      Moves{"DownInTheAirIgnored", {{0, Press::Jump}, {5, Press::Down}}},
                      Moves{"FlipDownAndUp", {{0, Press::Down}, {20, Press::Jump}}},
                      Moves{"HeldInTheAir", {{0, Press::Jump}, {12, Press::Jump}}, 16},
                      Moves{"PressedWhileHeld", {{0, Press::Jump}, {20, Press::Jump}}, 15}),
    [](const ::testing::TestParamInfo<Moves>& c) { return std::string(c.param.name); });

// The boxes the bot sees are where the game's contacts happen: the runner,
// left to run into the first hazard, dies in the first frame in which its
// body meets a box of the sight.
TEST(Sight, AHazardHurtsWhereItsBoxIs) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_TRUE(scene);
  Runner* runner = scene->getRunner();
  bool met = false;
  for (int frame = 0; frame < 60 * 20 && !runner->isDead(); ++frame) {
    game.frames(1);
    bot::Sight sight = bot::look(game.stage());
    ASSERT_EQ(sight.screen, bot::Screen::Game);
    engine::Size size = runner->getRunJumpSize();
    engine::Vec2 at = runner->position();
    engine::Rect body(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
    met = false;
    for (const bot::SeenHazard& h : sight.hazards) {
      EXPECT_TRUE(h.box.maxX() >= 0 && h.box.minX() <= 960) << "off the screen";
      met = met || h.box.intersects(body);
    }
    EXPECT_EQ(met, runner->isDead()) << "frame " << frame;
  }
  EXPECT_TRUE(met) << "the runner met nothing in 20 s";
}

TEST(Sight, APromptNamesTheOneButtonItShows) {
  GameHarness game;  // a fresh profile: the tutorial
  game.frames(1);
  ASSERT_TRUE(game.tapWidget(246));
  bot::Prompt first = bot::Prompt::None;
  for (int frame = 0; frame < 60 * 10 && first == bot::Prompt::None; ++frame) {
    game.frames(1);
    bot::Sight sight = bot::look(game.stage());
    if (sight.screen == bot::Screen::Game) {
      EXPECT_FALSE(sight.moveButtons);
    }
    first = sight.prompt;
  }
  GameScene* scene = GameScene::getInstance();
  EXPECT_EQ(first, bot::Prompt::Down);  // the tutorial teaches the flip first
  scene->getTeachLayer()->showSkill(true);
  EXPECT_EQ(bot::look(game.stage()).prompt, bot::Prompt::Skill);
}

// Once the countdown of a wave has been seen, the arrow that comes is where
// the watch expected it, also after the run was held for a while (within a
// tick then: the launch waits for the game's tick).
void checkTheArrowComesWhereExpected(int holdFrames) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_TRUE(scene);
  bot::ArrowWatch watch;
  float groundX = scene->getGround()->position().x;
  std::vector<map_checker::Hazard> expected;
  int countdownFrame = -1;
  // The first wave is announced after 40 s of run and flies 3 s later.
  for (int frame = 0; frame < 60 * 50; ++frame) {
    if (holdFrames && frame == countdownFrame + 60) scene->setShowPauseLayer(true);
    if (holdFrames && frame == countdownFrame + 60 + holdFrames) scene->setShowPauseLayer(false);
    // The runner kept high above everything, dropping in again and again: the run goes on.
    scene->getRunner()->setDropFromAir();
    game.frames(1);
    bot::Sight sight = bot::look(game.stage());
    if (countdownFrame < 0 && !sight.countdowns.empty()) countdownFrame = frame;
    watch.update(sight, sight.groundX != groundX);
    groundX = sight.groundX;
    for (const bot::SeenHazard& h : sight.hazards) {
      bool arrow = false;
      for (ItemObj* a : scene->getGround()->getArrows()) {
        arrow = arrow || reinterpret_cast<uintptr_t>(a) == h.id;
      }
      if (!arrow) continue;
      // Its first frame in sight: the expectation of the frame before, a frame on, is where it is.
      ASSERT_EQ(expected.size(), 1u) << "the wave's arrows share one spot";
      EXPECT_TRUE(watch.isExpectedArrow(h.box));
      const engine::Rect& was = expected.back().box;
      const float closing = map_checker::kFrameScroll - arrow_flight::kSpeed / 60;
      // After a hold the watch widens its box by a tick's flight each side.
      float slack = holdFrames ? 2.4f * closing : 0.01f;
      EXPECT_NEAR(was.minX() + (holdFrames ? slack : 0) - closing, h.box.minX(), slack);
      EXPECT_FLOAT_EQ(was.minY(), h.box.minY());
      return;
    }
    expected.clear();
    watch.addExpected(expected);
  }
  ADD_FAILURE() << "no arrow came in sight";
}

TEST(ArrowWatchTest, TheArrowComesWhereTheCountdownSaid) { checkTheArrowComesWhereExpected(0); }

TEST(ArrowWatchTest, AfterAHoldTheArrowComesWithinATickOfIt) {
  checkTheArrowComesWhereExpected(37);
}

// ---------------------------------------------------------------- decisions

bot::Sight screen(bot::Screen kind) {
  bot::Sight sight;
  sight.screen = kind;
  return sight;
}

// Around a run the bot presses what the screen offers, once in a while.
TEST(AutoplayBot, StartsRevivesReplaysAndAnswersPrompts) {
  struct Case {
    const char* name;
    bot::Sight sight;
    std::optional<bot::Key> key;
  };
  auto with = [](bot::Sight s, auto change) {
    change(s);
    return s;
  };
  const bot::Sight game = screen(bot::Screen::Game);
  const Case cases[] = {
      {"menu", screen(bot::Screen::Menu), bot::Key::Start},
      {"fading", screen(bot::Screen::Fading), std::nullopt},
      {"start panel", with(game, [](auto& s) { s.startPanel = true, s.stamina = 1; }),
       bot::Key::Start},
      {"no stamina", with(game, [](auto& s) { s.startPanel = true; }), std::nullopt},
      {"revive", with(game, [](auto& s) { s.revivePanel = true, s.revives = 2; }),
       bot::Key::Revive},
      {"replay", with(game, [](auto& s) { s.revivePanel = true; }), bot::Key::Start},
      {"paused", with(game, [](auto& s) { s.pausePanel = true; }), bot::Key::Start},
      {"prompt down", with(game, [](auto& s) { s.prompt = bot::Prompt::Down; }), bot::Key::Down},
      {"prompt jump", with(game, [](auto& s) { s.prompt = bot::Prompt::Jump; }), bot::Key::Jump},
      {"prompt skill", with(game, [](auto& s) { s.prompt = bot::Prompt::Skill; }), bot::Key::Skill},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bot::AutoplayBot bot;
    EXPECT_EQ(bot.beforeStep(c.sight), c.key);
    // A panel's button takes a moment to go: not pressed again at once.
    for (int frame = 0; frame < 20; ++frame) {
      std::optional<bot::Key> again = bot.beforeStep(c.sight);
      bool prompt = c.sight.prompt != bot::Prompt::None;
      if (again && !prompt) ADD_FAILURE() << "pressed again at frame " << frame;
    }
  }
}

TEST(AutoplayBot, DecidesOncePerTickAndFiresTheSkillWhenHazardsCrowdIn) {
  bot::Sight sight = screen(bot::Screen::Game);
  sight.moveButtons = true;
  sight.runner = {true, RUNNER_RUN, map_checker::kBaseY, false};
  sight.skills = 1;
  // A wall ahead from the bottom of the screen to its top: no move passes it, the skill does.
  for (int i = 0; i < 6; ++i) {
    sight.hazards.push_back({static_cast<uintptr_t>(i + 1),
                             engine::Rect(400 + 40.0f * static_cast<float>(i), -100, 40, 700)});
  }
  bot::AutoplayBot bot;
  EXPECT_EQ(bot.beforeStep(sight), bot::Key::Skill);
  sight.skillActive = true;
  int decisions = 0;
  for (int frame = 0; frame < 60; ++frame) {
    bot.beforeStep(sight);
    decisions = static_cast<int>(bot.stats().decisions);
  }
  EXPECT_EQ(decisions, 25) << "25 decisions a second";
  EXPECT_EQ(bot.stats().noPlan, 25u);
  EXPECT_EQ(bot.stats().skillsFired, 1u);
}

// The runner runs under hazards hung high above the track while it scrolls
// by: the plan (no press) is walked once and kept while the screen shows only
// what that walk foresaw (for its 108 frames, up to its goal); a hazard coming
// into sight, one out of its place or a run held for a moment calls for a new walk.
// What is behind the runner no walk meets: the first hazard leaves the screen at
// its left edge in the second half, and one coming into sight back there changes nothing.
TEST(AutoplayBot, KeepsItsPlansCheckUntilWhatItSeesChanges) {
  struct Case {
    const char* name;
    void (*change)(bot::Sight&);
    uint64_t walks;  // in the second half
  };
  const Case cases[] = {
      {"the track scrolls on", [](bot::Sight&) {}, 0},
      {"a hazard comes into sight",
       [](bot::Sight& s) {
         s.hazards.push_back({99, engine::Rect(1000, 420, 40, 40)});
       },
       1},
      {"a hazard comes into sight behind the runner",
       [](bot::Sight& s) {
         s.hazards.push_back({98, engine::Rect(100, 420, 40, 40)});
       },
       0},
      {"a hazard never level with the runner strays by a rounding",
       [](bot::Sight& s) { s.hazards[0].box.origin.x += 0.2f; }, 0},
      {"a hazard is out of its place", [](bot::Sight& s) { s.hazards[0].box.origin.x += 3; }, 1},
      {"the run was held for three frames",
       [](bot::Sight& s) {
         s.groundX += 3 * map_checker::kFrameScroll;
         for (bot::SeenHazard& h : s.hazards) h.box.origin.x += 3 * map_checker::kFrameScroll;
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bot::Sight sight = screen(bot::Screen::Game);
    sight.moveButtons = true;
    sight.runner = {true, RUNNER_RUN, map_checker::kBaseY, false};
    for (int i = 0; i < 3; ++i) {
      sight.hazards.push_back({static_cast<uintptr_t>(i + 1),
                               engine::Rect(500 + 150.0f * static_cast<float>(i), 420, 40, 40)});
    }
    bot::AutoplayBot bot;
    auto scroll = [&](int frames) {
      for (int frame = 0; frame < frames; ++frame) {
        EXPECT_EQ(bot.beforeStep(sight), std::nullopt);
        sight.groundX -= map_checker::kFrameScroll;
        for (bot::SeenHazard& h : sight.hazards) h.box.origin.x -= map_checker::kFrameScroll;
        std::erase_if(sight.hazards, [](const bot::SeenHazard& h) { return h.box.maxX() < 0; });
      }
    };
    scroll(45);
    EXPECT_EQ(bot.stats().planWalks, 1u) << "the first look's walk only";
    c.change(sight);
    uint64_t before = bot.stats().planWalks;
    scroll(45);
    EXPECT_EQ(bot.stats().planWalks - before, c.walks);
    EXPECT_EQ(bot.stats().noPlan, 0u);
  }
}

TEST(PlanTimesTest, PercentilesComeBackWithinABucket) {
  bot::PlanTimes times;
  EXPECT_EQ(times.percentile(0.99), 0);
  for (int i = 1; i <= 1000; ++i) times.record(i);
  times.record(1e9);  // beyond the last bucket: counted there
  EXPECT_EQ(times.count(), 1001u);
  EXPECT_NEAR(times.percentile(0.5), 500, 500 * 0.13);
  EXPECT_NEAR(times.percentile(0.99), 990, 990 * 0.13);
  EXPECT_EQ(times.percentile(1.0), 1e9);
  EXPECT_EQ(times.worst(), 1e9);
}

}  // namespace
