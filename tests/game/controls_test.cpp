// The player's controls on the real game scene: the two screen halves, the
// move and pause buttons, the view shifts, what is claimed while paused or in
// the tutorial, and a played sequence whose heights follow the moves' curves.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "engine/store/store.h"
#include "panels/layer_button.h"
#include "panels/layer_pause.h"
#include "panels/layer_teach.h"
#include "support/running_game.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using engine::testing::GameHarness;
using engine::testing::pastTheTutorial;
using engine::testing::startRunningGame;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kBaseY = 205;
constexpr float kUndersideY = 95;  // base - run height 100 - 10

float viewY(GameScene* scene) { return scene->getGameLayer()->position().y; }

Vec2 centreOf(engine::ui::Widget* w) {
  engine::Size s = w->contentSize();
  return w->toWorld({s.width / 2, s.height / 2});
}

engine::Touch touchAt(Vec2 p) {
  engine::Touch t;
  t.location = t.previous = t.startLocation = p;
  return t;
}

struct ZoneCase {
  const char* name;
  Vec2 at;
  runnerState state;
  float view;  // after the shift
};

class ScreenZone : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(ScreenZone, TheLeftHalfFlipsAndRaisesTheViewTheRightHalfJumps) {
  const ZoneCase& c = GetParam();
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  game.tap(c.at);
  EXPECT_EQ(scene->getRunner()->getState(), c.state);
  game.seconds(0.3);
  EXPECT_EQ(viewY(scene), c.view);
}

INSTANTIATE_TEST_SUITE_P(
    Halves, ScreenZone,
    ::testing::Values(ZoneCase{"LeftEdgeOfTheMiddle", {479.9f, 300}, RUNNER_ROTATE_DOWN, 80},
                      ZoneCase{"LeftBottomCorner", {10, 20}, RUNNER_ROTATE_DOWN, 80},
                      ZoneCase{"TheMiddle", {480, 300}, RUNNER_JUMP_UP, 0},
                      ZoneCase{"RightLow", {700, 20}, RUNNER_JUMP_UP, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ScreenZone, TheRightHalfOnTheUndersideFlipsBackAndLowersTheView) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  game.tap({200, 300});
  game.seconds(0.3);
  ASSERT_EQ(runner->getState(), RUNNER_DOWN_RUN);
  ASSERT_EQ(viewY(scene), 80);
  game.tap({700, 300});
  EXPECT_EQ(runner->getState(), RUNNER_ROTATE_DOWN);
  game.seconds(0.1 - 2 * kFrame);  // the shift is linear: half way after 0.1 s
  EXPECT_NEAR(viewY(scene), 40, 80 * kFrame / 0.2 + 0.01);
  game.seconds(0.1);
  EXPECT_EQ(viewY(scene), 0);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);
}

// The flip from the button raises the view higher than the flip from the screen;
// pressing a move button acts as the finger lands, not again as it lifts.
TEST(MoveButtons, TheDownButtonRaisesTheViewBy100AndTheJumpButtonCountsAtThePress) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  engine::ui::Widget* down = scene->getButtonDown();
  engine::ui::Widget* jump = scene->getButtonJump();
  ASSERT_NE(down, nullptr);
  ASSERT_NE(jump, nullptr);
  game.tap(centreOf(down));
  game.seconds(0.3);
  EXPECT_EQ(runner->getState(), RUNNER_DOWN_RUN);
  EXPECT_EQ(viewY(scene), 100);

  game.stage().queueTouch(TouchPhase::Began, 0, centreOf(jump));
  game.frames(1);
  EXPECT_EQ(runner->getState(), RUNNER_ROTATE_DOWN);
  game.seconds(0.3);  // held down through the flip back
  game.stage().queueTouch(TouchPhase::Ended, 0, centreOf(jump));
  game.frames(1);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);
  EXPECT_EQ(viewY(scene), 0);
}

// A button on the right half takes its touch alone: the screen zone behind it
// would otherwise add a second jump (a double jump) or a jump of its own.
TEST(MoveButtons, ATouchAButtonClaimsNeverReachesTheScreenZones) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  Vec2 jumpAt = centreOf(scene->getButtonJump());
  ASSERT_GE(jumpAt.x, 480);
  game.tap(jumpAt);
  EXPECT_EQ(runner->getState(), RUNNER_JUMP_UP);
  EXPECT_FALSE(runner->isDoubleJumped());
  game.seconds(1);
  ASSERT_EQ(runner->getState(), RUNNER_RUN);

  // The skill button sits on the left half: a touch it let through would flip the runner.
  Vec2 skillAt = centreOf(scene->getButtonSkill());
  ASSERT_LT(skillAt.x, 480);
  game.tap(skillAt);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);
}

struct ClaimCase {
  const char* name;
  bool tutorial;
  bool paused;
  bool claims;
};

class ZoneClaim : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(ZoneClaim, TheScreenIsOnlyHeardInARunningNormalRun) {
  const ClaimCase& c = GetParam();
  GameHarness game({.firstGame = c.tutorial});
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->isTeachMode(), c.tutorial);
  if (c.paused) scene->setGamePause(true);
  Runner* runner = scene->getRunner();
  for (Vec2 at : {Vec2{100, 300}, Vec2{700, 300}}) {
    EXPECT_EQ(scene->onTouchBegan(touchAt(at)), c.claims) << at.x;
    if (!c.claims) {
      EXPECT_EQ(runner->getState(), RUNNER_RUN) << at.x;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, ZoneClaim,
                         ::testing::Values(ClaimCase{"Running", false, false, true},
                                           ClaimCase{"Paused", false, true, false},
                                           ClaimCase{"Tutorial", true, false, false},
                                           ClaimCase{"TutorialPaused", true, true, false}),
                         [](const auto& p) { return p.param.name; });

TEST(PauseButton, OpensThePausePanelOnReleaseAndSavesButNotForADeadRunner) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  int saves = 0;
  engine::KeyValueStore::instance().setFlushListener([&saves] { ++saves; });
  engine::ui::Widget* pause = scene->getButtons()->getPauseButton();
  ASSERT_NE(pause, nullptr);

  scene->getRunner()->setDropToLand();
  game.tap(centreOf(pause));
  EXPECT_FALSE(scene->isPaused());
  EXPECT_FALSE(scene->getPauseLayer()->isVisible());
  scene->getRunner()->setDropFromAir();
  game.seconds(0.6);

  game.stage().queueTouch(TouchPhase::Began, 0, centreOf(pause));
  game.frames(1);
  EXPECT_FALSE(scene->isPaused());
  game.stage().queueTouch(TouchPhase::Ended, 0, centreOf(pause));
  game.frames(1);
  EXPECT_TRUE(scene->isPaused());
  EXPECT_TRUE(scene->getPauseLayer()->isVisible());
  EXPECT_EQ(saves, 1);
  // Paused: the buttons are inert and the screen is not heard.
  game.tap(centreOf(scene->getButtonJump()));
  game.tap({700, 300});
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_RUN);
  engine::KeyValueStore::instance().setFlushListener(nullptr);
}

struct TeachCase {
  const char* name;
  bool tutorial;
  bool jumpButton;  // else the down button
  runnerState state;
};

class TeachStep : public ::testing::TestWithParam<TeachCase> {};

// A prompt holds the run and shows the one button it teaches; pressing it
// dismisses the prompt, resumes and holds all buttons back for the next one.
TEST_P(TeachStep, ThePromptedMoveButtonDismissesThePromptAndResumes) {
  const TeachCase& c = GetParam();
  GameHarness game({.firstGame = c.tutorial});
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  engine::ui::Widget* button = c.jumpButton ? scene->getButtonJump() : scene->getButtonDown();
  ASSERT_NE(button, nullptr);
  scene->getTeachLayer()->addChild(engine::Node::create());  // the prompt
  if (c.tutorial) scene->setGamePauseByTeach(true);
  button->setVisible(true);
  button->setEnabled(true);

  game.tap(centreOf(button));
  EXPECT_EQ(scene->getRunner()->getState(), c.state);
  EXPECT_FALSE(scene->isPaused());
  EXPECT_EQ(scene->getTeachLayer()->children().empty(), c.tutorial);
  for (engine::ui::Widget* b : {scene->getButtonSkill(), scene->getButtonJump(),
                                scene->getButtonDown()}) {
    EXPECT_EQ(b->isVisible(), !c.tutorial);
    EXPECT_EQ(b->isEnabled(), !c.tutorial);
  }
  EXPECT_TRUE(scene->getButtons()->getPauseButton()->isVisible());
  EXPECT_EQ(scene->getButtons()->getPauseButton()->isEnabled(), !c.tutorial);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TeachStep,
                         ::testing::Values(TeachCase{"TutorialJump", true, true, RUNNER_JUMP_UP},
                                           TeachCase{"TutorialDown", true, false,
                                                     RUNNER_ROTATE_DOWN},
                                           TeachCase{"NormalRunJump", false, true,
                                                     RUNNER_JUMP_UP}),
                         [](const auto& p) { return p.param.name; });

// --- a played sequence, frame by frame ---

struct Sample {
  double t;
  runnerState state;
  float y;
};

struct Phase {
  runnerState state;
  double start;  // the beginning of the step in which it was entered
  double length;
  float fromY;   // where the runner was when it was entered
  std::vector<Sample> samples;
};

std::vector<Phase> phasesOf(const std::vector<Sample>& samples) {
  std::vector<Phase> phases;
  for (size_t i = 1; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    if (phases.empty() || phases.back().state != s.state) {
      if (!phases.empty()) phases.back().length = s.t - kFrame - phases.back().start;
      phases.push_back({s.state, s.t - kFrame, 0, samples[i - 1].y, {}});
    }
    phases.back().samples.push_back(s);
  }
  return phases;
}

float sineOut(double t) { return static_cast<float>(std::sin(t * std::numbers::pi / 2)); }
float sineIn(double t) { return static_cast<float>(1 - std::cos(t * std::numbers::pi / 2)); }

// Where a phase's move puts the runner tau seconds in, and how long it lasts.
struct Curve {
  double seconds;
  std::function<float(double)> y;
};

Curve curveOf(const Phase& p) {
  auto at = [](double tau, double seconds) { return std::clamp(tau / seconds, 0.0, 1.0); };
  const float y0 = p.fromY;
  switch (p.state) {
    case RUNNER_JUMP_UP:
      return {0.304, [=](double tau) { return y0 + 190 * sineOut(at(tau, 0.304)); }};
    case RUNNER_DOUBLE_JUMP_UP:
      return {0.176, [=](double tau) { return y0 + 110 * sineOut(at(tau, 0.176)); }};
    case RUNNER_JUMP_DOWN: {
      double seconds = (y0 - kBaseY) / 100 * 0.16;
      return {seconds,
              [=](double tau) { return y0 - (y0 - kBaseY) * sineIn(at(tau, seconds)); }};
    }
    case RUNNER_ROTATE_DOWN: {
      float to = y0 > (kBaseY + kUndersideY) / 2 ? kUndersideY : kBaseY;
      return {0.15, [=](double tau) { return y0 + (to - y0) * static_cast<float>(at(tau, 0.15)); }};
    }
    default:
      return {-1, [=](double) { return y0; }};
  }
}

TEST(PlayedRun, JumpDoubleJumpFlipAndFlipBackFollowTheirCurvesWithinAFrame) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // The moves alone: nothing comes to end them.
  engine::testing::holdTrack(scene);
  Runner* runner = scene->getRunner();
  const Vec2 jump = centreOf(scene->getButtonJump()), down = centreOf(scene->getButtonDown());
  struct Input {
    double at;
    Vec2 where;
    float viewAfter;  // where the view has settled 0.3 s later
  };
  const Input inputs[] = {
      {0.2, jump, 0},        // jump
      {0.35, jump, 0},       // double jump in the rise
      {1.2, down, 100},      // flip down from the button
      {1.7, {700, 300}, 0},  // flip back up from the screen
      {2.2, {200, 300}, 80}, // flip down from the screen
      {2.7, jump, 0},        // flip back up from the button
  };
  std::vector<Sample> samples;
  const double start = game.stage().elapsedSeconds();
  size_t next = 0;
  std::optional<Vec2> lifting;
  for (int frame = 0; frame < 3.2 * 60; ++frame) {
    double now = game.stage().elapsedSeconds() - start;
    if (lifting) game.stage().queueTouch(TouchPhase::Ended, 0, *lifting);
    lifting.reset();
    if (next < std::size(inputs) && now + 1e-9 >= inputs[next].at) {
      lifting = inputs[next++].where;  // down in this step, up in the next
      game.stage().queueTouch(TouchPhase::Began, 0, *lifting);
    }
    game.frames(1);
    samples.push_back({game.stage().elapsedSeconds() - start, runner->getState(),
                       runner->position().y});
    for (const Input& input : inputs) {
      double settled = input.at + 0.3;
      if (samples.back().t >= settled && samples.back().t < settled + kFrame) {
        EXPECT_EQ(viewY(scene), input.viewAfter) << "after the input at " << input.at;
      }
    }
  }
  ASSERT_EQ(next, std::size(inputs));

  std::vector<Phase> phases = phasesOf(samples);
  const runnerState expected[] = {
      RUNNER_RUN,         RUNNER_JUMP_UP,  RUNNER_DOUBLE_JUMP_UP, RUNNER_JUMP_DOWN,
      RUNNER_RUN,         RUNNER_ROTATE_DOWN, RUNNER_DOWN_RUN,    RUNNER_ROTATE_DOWN,
      RUNNER_RUN,         RUNNER_ROTATE_DOWN, RUNNER_DOWN_RUN,    RUNNER_ROTATE_DOWN,
      RUNNER_RUN,
  };
  ASSERT_EQ(phases.size(), std::size(expected));
  for (size_t i = 0; i < phases.size(); ++i) {
    Phase& p = phases[i];
    // A fall begins where the rise before it ended, not where the last frame of it was.
    if (p.state == RUNNER_JUMP_DOWN && i > 0) p.fromY = curveOf(phases[i - 1]).y(1e9);
    SCOPED_TRACE(std::string("phase ") + std::to_string(i) + " " + runnerStateName(p.state));
    EXPECT_EQ(p.state, expected[i]);
    Curve curve = curveOf(p);
    if (curve.seconds < 0) continue;  // running: no move
    // A rise cut short by the double jump ends early; every other move runs its length.
    if (p.state != RUNNER_JUMP_UP) {
      EXPECT_NEAR(p.length, curve.seconds, kFrame + 1e-6);
    }
    for (const Sample& s : p.samples) {
      double tau = s.t - p.start;
      float a = curve.y(tau - kFrame), b = curve.y(tau + kFrame);
      EXPECT_GE(s.y, std::min(a, b) - 0.01f) << "at " << tau << " s in";
      EXPECT_LE(s.y, std::max(a, b) + 0.01f) << "at " << tau << " s in";
    }
  }
  EXPECT_EQ(runner->position().y, kBaseY);
}

}  // namespace
