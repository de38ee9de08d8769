// The runner on the real game scene: its moves from every state, their
// timings and targets, its bodies, the drop-in, the death fall and its looks.
#include "runner/runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/gfx/armature.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/physics/physics.h"
#include "engine/store/store.h"
#include "panels/layer_fuhuo.h"
#include "profile/tools.h"
#include "profile/wall_clock.h"
#include "scene/contact_categories.h"
#include "support/running_game.h"
#include "track/game_ground.h"

namespace {

using engine::testing::countEffect;
using engine::testing::GameHarness;
using engine::testing::pastTheTutorial;
using engine::testing::startRunningGame;

// One step of the harness clock. Moves end on whole frames, so the timing checks below allow one
// frame either way, plus 1e-6 for rounding.
constexpr double kFrame = 1.0 / 60.0;
constexpr float kBaseY = 205;  // run box height 100 / 2 + 155

// Steps until the runner leaves its state; the seconds that took (or limit).
double secondsInState(GameHarness& game, Runner* runner, double limit = 2.0) {
  runnerState from = runner->getState();
  int frames = 0;
  // The state is read only between whole frames, so the result is a multiple of kFrame. The limit
  // keeps a state that never ends from hanging the test: at 2.0 it gives up after about 120
  // frames.
  while (runner->getState() == from && frames * kFrame < limit) {
    game.frames(1);
    ++frames;
  }
  return frames * kFrame;
}

// A wall-clock time at which the random helper draws that value.
int64_t clockDrawing(int value) {
  // Tries one millisecond after another, installing each as the clock and drawing from it, and
  // leaves the clock standing at the one found. Nothing bounds the search, so the value must be
  // one that a draw from 0 to 1 can give.
  for (int64_t ms = 1'700'000'000'000;; ++ms) {
    wall_clock::setSource([ms] { return ms; });
    if (Tools::getRandomWithTime(0, 1) == value) return ms;
  }
}

// Which of the runner's two calls a case makes: callJumpUp or callFanzhuan.
enum class Move { JumpUp, Fanzhuan };

// Ways to bring a running runner into each state.
struct Approach {
  // MoveCase::from refers to an approach by this name, so the two spellings must match.
  const char* name;
  std::function<void(GameHarness&, Runner*)> reach;
  // Asserted once reach has run, so an approach whose waits no longer fit the timings fails there
  // and not in the checks of the move.
  runnerState state;
  int deathDraw = 0;  // what the random helper draws for the death pose
};

// The waits put the runner well inside each state. Six frames are 0.1 s of a 0.304 s rise, while
// 0.35 s is past its end and into the fall; three frames are 0.05 s of a 0.15 s flip, while 0.2 s
// is past it. Changing a move's duration means checking these waits again.
const Approach kApproaches[] = {
    {"run", [](GameHarness&, Runner*) {}, RUNNER_RUN},
    {"jumpUp", [](GameHarness& g, Runner* r) { r->callJumpUp(); g.frames(6); }, RUNNER_JUMP_UP},
    {"doubleJumpUp",
     [](GameHarness& g, Runner* r) {
       r->callJumpUp();
       g.frames(6);
       r->callJumpUp();
       g.frames(3);
     },
     RUNNER_DOUBLE_JUMP_UP},
    {"jumpDown", [](GameHarness& g, Runner* r) { r->callJumpUp(); g.seconds(0.35); },
     RUNNER_JUMP_DOWN},
    {"jumpDownAfterDoubleJump",
     [](GameHarness& g, Runner* r) {
       // The second jump's rise takes 0.176 s, so 0.2 s later the runner is falling with its
       // double jump spent. The state equals that of "jumpDown", but there a jump is still
       // accepted and here it is ignored.
       r->callJumpUp();
       g.frames(6);
       r->callJumpUp();
       g.seconds(0.2);
     },
     RUNNER_JUMP_DOWN},
    {"rotateDown", [](GameHarness& g, Runner* r) { r->callFanzhuan(); g.frames(3); },
     RUNNER_ROTATE_DOWN},
    {"downRun", [](GameHarness& g, Runner* r) { r->callFanzhuan(); g.seconds(0.2); },
     RUNNER_DOWN_RUN},
    {"dropFromAir", [](GameHarness& g, Runner* r) { r->setDropFromAir(); g.frames(6); },
     RUNNER_DROP_FROM_AIR},
    {"dead", [](GameHarness& g, Runner* r) { r->setDropToLand(); g.frames(3); }, RUNNER_DROP_TO_LAND,
     1},
};

// One row for each starting approach and move. For a move that is not accepted, the test reads
// only the first four fields.
struct MoveCase {
  const char* from;
  Move move;
  bool accepted;
  // Not the same as accepted: a jump from the top side is taken and still returns false. In the
  // table only the two moves that change the side of the track return true.
  bool returns;
  runnerState now;     // accepted: the state the move enters
  double seconds;      // accepted: how long it lasts
  float targetY;       // accepted: where it ends
  // Used by the double jump, whose height depends on where it starts: begun at y 240, it ends at
  // 350.
  bool fromHere;       // the target is that many points above where the move began
  runnerState next;    // accepted: the state its end enters
  const char* sound;   // accepted: the sound it plays
};

constexpr const char* kJumpSound = "music/eff_jump.wav";
constexpr const char* kFlipSound = "music/eff_down.wav";

// The values after returns are mere fillers, since the test stops before it reads them.
constexpr MoveCase ignored(const char* from, Move move) {
  return {from, move, false, false, RUNNER_RUN, 0, 0, false, RUNNER_RUN, nullptr};
}

const MoveCase kMoveCases[] = {
    {"run", Move::JumpUp, true, false, RUNNER_JUMP_UP, 0.304, 395, false, RUNNER_JUMP_DOWN,
     kJumpSound},
    {"run", Move::Fanzhuan, true, true, RUNNER_ROTATE_DOWN, 0.15, 95, false, RUNNER_DOWN_RUN,
     kFlipSound},
    {"jumpUp", Move::JumpUp, true, false, RUNNER_DOUBLE_JUMP_UP, 0.176, 110, true,
     RUNNER_JUMP_DOWN, kJumpSound},
    {"jumpDown", Move::JumpUp, true, false, RUNNER_DOUBLE_JUMP_UP, 0.176, 110, true,
     RUNNER_JUMP_DOWN, kJumpSound},
    {"downRun", Move::JumpUp, true, true, RUNNER_ROTATE_DOWN, 0.15, kBaseY, false, RUNNER_RUN,
     kJumpSound},
    ignored("jumpUp", Move::Fanzhuan),
    ignored("doubleJumpUp", Move::JumpUp),
    ignored("doubleJumpUp", Move::Fanzhuan),
    ignored("jumpDown", Move::Fanzhuan),
    ignored("jumpDownAfterDoubleJump", Move::JumpUp),
    ignored("rotateDown", Move::JumpUp),
    ignored("rotateDown", Move::Fanzhuan),
    ignored("downRun", Move::Fanzhuan),
    ignored("dropFromAir", Move::JumpUp),
    ignored("dropFromAir", Move::Fanzhuan),
    ignored("dead", Move::JumpUp),
    ignored("dead", Move::Fanzhuan),
};

class RunnerMove : public ::testing::TestWithParam<MoveCase> {};

// Brings a fresh game's runner into the case's state, makes the one call, and checks either that
// nothing changed or that the move runs its full course into the next state.
TEST_P(RunnerMove, IsTakenOrIgnoredAsItsStateSays) {
  const MoveCase& c = GetParam();
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  const Approach* approach = nullptr;
  for (const Approach& s : kApproaches) {
    // The conversion to std::string compares the text; two const char pointers would compare
    // addresses.
    if (std::string(s.name) == c.from) approach = &s;
  }
  ASSERT_NE(approach, nullptr);
  // The clock has to be fixed before reach runs, because the "dead" approach draws its pose inside
  // setDropToLand. A draw of 0 would give RUNNER_ROTATE_DOWN and fail the state check below.
  const int64_t ms = clockDrawing(approach->deathDraw);
  wall_clock::setSource([ms] { return ms; });
  approach->reach(game, runner);
  ASSERT_EQ(runner->getState(), approach->state);

  // Position, double-jump flag and sound counts are taken after the approach and before the call,
  // since the approach itself may have jumped, flipped and played sounds.
  const float startY = runner->position().y;
  const bool doubleJumped = runner->isDoubleJumped();
  const int jumps = countEffect(game, kJumpSound), flips = countEffect(game, kFlipSound);
  bool returned = c.move == Move::JumpUp ? runner->callJumpUp() : runner->callFanzhuan();
  EXPECT_EQ(returned, c.returns);
  // No frame has run since the call, so even the position must be exactly equal.
  if (!c.accepted) {
    EXPECT_EQ(runner->getState(), approach->state);
    EXPECT_EQ(runner->position().y, startY);
    EXPECT_EQ(runner->isDoubleJumped(), doubleJumped);
    EXPECT_EQ(countEffect(game, kJumpSound), jumps);
    EXPECT_EQ(countEffect(game, kFlipSound), flips);
    return;
  }
  EXPECT_EQ(runner->getState(), c.now);
  // The sum shows that one sound in all was played, and the next check that it was the right one.
  EXPECT_EQ(countEffect(game, kJumpSound) + countEffect(game, kFlipSound), jumps + flips + 1);
  // This compares pointers, which works because the table's rows use the same kJumpSound and
  // kFlipSound constants. A row with its own string literal could pick the wrong count.
  EXPECT_EQ(countEffect(game, c.sound), (c.sound == kJumpSound ? jumps : flips) + 1);
  double lasted = secondsInState(game, runner);
  EXPECT_NEAR(lasted, c.seconds, kFrame + 1e-6);
  // Read in the frame in which the state ended, before the next move has carried the runner away;
  // a point of slack is left for that frame.
  EXPECT_NEAR(runner->position().y, c.fromHere ? startY + c.targetY : c.targetY, 1.0f);
  EXPECT_EQ(runner->getState(), c.next);
}

// GoogleTest finds this overload by the parameter's type and prints a failing case with it instead
// of the raw bytes of the struct.
void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.from << (c.move == Move::JumpUp ? " callJumpUp" : " callFanzhuan");
}

// GoogleTest needs a unique name for each case, so a pair of approach and move can stand in the
// table only once.
std::string moveCaseName(const ::testing::TestParamInfo<MoveCase>& info) {
  return std::string(info.param.from) + (info.param.move == Move::JumpUp ? "_JumpUp" : "_Fanzhuan");
}

INSTANTIATE_TEST_SUITE_P(EachState, RunnerMove, ::testing::ValuesIn(kMoveCases), moveCaseName);

TEST(RunnerAirborne, OneDoubleJumpPerAirbornePhaseAndTheFallMatchesTheHeight) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();

  runner->callJumpUp();
  EXPECT_NEAR(secondsInState(game, runner), 0.304, kFrame + 1e-6);
  // Low in the first jump's fall, the double jump rises 110 points from where it is.
  while (runner->position().y > kBaseY + 40) game.frames(1);
  // The loop may overshoot its threshold by part of a frame's fall, so the double jump's top is
  // measured from this actual height.
  const float low = runner->position().y;
  runner->callJumpUp();
  ASSERT_EQ(runner->getState(), RUNNER_DOUBLE_JUMP_UP);
  runner->callJumpUp();  // a third one, in the rise
  EXPECT_EQ(runner->getState(), RUNNER_DOUBLE_JUMP_UP);
  EXPECT_NEAR(secondsInState(game, runner), 0.176, kFrame + 1e-6);
  ASSERT_EQ(runner->getState(), RUNNER_JUMP_DOWN);
  const float top = runner->position().y;
  EXPECT_NEAR(top, low + 110, 1.0f);
  game.frames(2);
  runner->callJumpUp();  // and one in the fall
  EXPECT_EQ(runner->getState(), RUNNER_JUMP_DOWN);
  // The fall takes 0.16 s per 100 points above the base, less the two frames already run above.
  // From a top of 350 that is 145 points, 0.232 s, of which about 0.199 s remain.
  EXPECT_NEAR(secondsInState(game, runner), (top - kBaseY) / 100 * 0.16 - 2 * kFrame,
              kFrame + 1e-6);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);
  // Exact, unlike the checks in mid-air: landing puts the runner on the base height itself, so no
  // error builds up from jump to jump.
  EXPECT_EQ(runner->position().y, kBaseY);
  EXPECT_FALSE(runner->isDoubleJumped());

  // Landed: the next airborne phase has its own double jump.
  runner->callJumpUp();
  game.frames(3);
  runner->callJumpUp();
  EXPECT_EQ(runner->getState(), RUNNER_DOUBLE_JUMP_UP);
}

// Sets each state directly instead of playing the moves, which also covers RUNNER_ROTATE_UP, a
// state that no row of the move table enters.
TEST(RunnerBody, EachStateHasItsAnimationAndItsBox) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  ASSERT_NE(runner->getArmature(), nullptr);
  EXPECT_EQ(runner->getArmature()->contentSize(), engine::Size(250, 120));
  EXPECT_EQ(runner->getRunJumpSize(), engine::Size(50, 100));
  EXPECT_EQ(runner->getJumpSize(), engine::Size(50, 50));
  EXPECT_EQ(runner->basePosition, engine::Vec2(230, kBaseY));

  struct Row {
    runnerState state;
    const char* animation;
    bool loops;
    engine::Size box;
  };
  const engine::Size run{50, 100}, jump{50, 50};
  // Only the two running states loop and have the tall box; each state in the air has the 50 by 50
  // one.
  const Row rows[] = {
      {RUNNER_RUN, "run", true, run},
      {RUNNER_JUMP_UP, "jumpup", false, jump},
      {RUNNER_DOUBLE_JUMP_UP, "doublejumpUp", false, jump},
      {RUNNER_JUMP_DOWN, "jumpDown", false, jump},
      {RUNNER_ROTATE_DOWN, "rotateDown", false, jump},
      {RUNNER_ROTATE_UP, "rotateUp", false, jump},
      {RUNNER_DOWN_RUN, "run", true, run},
      {RUNNER_DROP_FROM_AIR, "jumpDown", false, jump},
      {RUNNER_DROP_TO_LAND, "jumpDown", false, jump},
  };
  engine::ArmaturePlayer& animation = runner->getArmature()->animation();
  for (const Row& row : rows) {
    engine::PhysicsBody* before = engine::physicsBodyOf(runner);
    // No frame runs between this call and the checks, so the body and the animation must have
    // changed by the time setState returns.
    runner->setState(row.state);
    EXPECT_EQ(runner->getState(), row.state);
    engine::PhysicsBody* body = engine::physicsBodyOf(runner);
    ASSERT_NE(body, nullptr) << row.animation;
    EXPECT_EQ(body, before) << "one body, reshaped on every state change: " << row.animation;
    EXPECT_EQ(body->size(), row.box) << row.animation;
    EXPECT_EQ(body->categories(), contact_categories::kRunner);
    EXPECT_EQ(body->collidesWith(), contact_categories::kItem);
    EXPECT_EQ(body->reportsWith(), contact_categories::kItem);
    EXPECT_EQ(animation.currentName(), row.animation);
    EXPECT_TRUE(animation.isPlaying()) << row.animation;
    EXPECT_EQ(animation.isLooping(), row.loops) << row.animation;
  }
}

// The lowest and highest point of the two soles: a shin picture's flat sole runs
// from 10 points behind to 13 ahead of its centre, 20 points below it (hero_shin.svg).
std::pair<float, float> soles(Runner* runner) {
  // Both start beyond any real height, so the first point measured replaces them.
  float low = 1e9f, high = -1e9f;
  for (const char* name : {"shin_front", "shin_back"}) {
    engine::Sprite* shin = runner->getArmature()->part(name);
    engine::Size s = shin->contentSize();
    // Heel, middle and toe: a tilted foot has its lowest and highest point at an end of the flat
    // sole.
    for (float x : {-10.0f, 0.0f, 13.0f}) {
      // Local points count from the picture's lower left corner, so half the size is its centre.
      // toWorld takes in the limbs' pose, the mirroring and the layer's shift.
      float y = shin->toWorld({s.width / 2 + x, s.height / 2 - 20}).y;
      low = std::min(low, y);
      high = std::max(high, y);
    }
  }
  return {low, high};
}

TEST(RunnerLooks, TheFeetRunOnTheTrackTopAndUnderTheUnderside) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  ASSERT_NE(runner->getArmature(), nullptr);
  for (int frame = 0; frame < 30; ++frame) {  // more than one stride
    game.frames(1);
    // The track's top is at 155, half the 100-point run box below the base height of 205. The
    // lower of the two soles is checked, as the other foot may be in the air.
    EXPECT_NEAR(soles(runner).first, 155, 1.5f) << "frame " << frame;
  }
  runner->callFanzhuan();
  game.seconds(0.4);  // the flip and the view shift are over
  ASSERT_EQ(runner->getState(), RUNNER_DOWN_RUN);
  EXPECT_EQ(runner->getArmature()->scaleY(), -1);
  // The soles come in world coordinates and the game layer has moved with the flip, so its y is
  // taken off to compare with the track's underside.
  const float viewY = scene->getGameLayer()->position().y;
  for (int frame = 0; frame < 30; ++frame) {
    game.frames(1);
    // Upside down, the foot that touches is the highest point: 145 is 50 points above the 95 at
    // which the flip ends.
    EXPECT_NEAR(soles(runner).second - viewY, 145, 1.5f) << "frame " << frame;
  }
}

TEST(RunnerDropIn, StartsAt650UnmirroredAliveAndLandsAfterHalfASecond) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  runner->callFanzhuan();
  // Longer than the 0.15 s flip, so the runner is on the underside and mirrored when it is killed.
  game.seconds(0.2);
  runner->setDropToLand();  // killed on the underside: falls mirrored
  game.frames(2);
  EXPECT_TRUE(runner->isDead());
  EXPECT_EQ(runner->getArmature()->scaleY(), -1);

  // Called while the death fall is still going on: it must replace that fall and undo both the
  // death and the mirroring at once, before any frame runs.
  runner->setDropFromAir();
  EXPECT_EQ(runner->position(), engine::Vec2(230, 650));
  EXPECT_EQ(runner->getState(), RUNNER_DROP_FROM_AIR);
  EXPECT_FALSE(runner->isDead());
  EXPECT_EQ(runner->getArmature()->scaleY(), 1);
  EXPECT_NEAR(secondsInState(game, runner), 0.5, kFrame + 1e-6);
  EXPECT_EQ(runner->getState(), RUNNER_RUN);
  EXPECT_EQ(runner->position(), runner->basePosition);
}

// A value of the random helper and the death pose it selects.
struct DeathCase {
  int draw;
  runnerState pose;
};

class RunnerDeath : public ::testing::TestWithParam<DeathCase> {};

TEST_P(RunnerDeath, FallsOffTheScreenInARandomPoseAndOpensTheRevivePanelOnce) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  int saves = 0;
  // The store is a single shared instance and the listener holds a reference to a local, so it has
  // to be removed before the test returns. An ASSERT between here and the end could return early
  // and leave it dangling.
  engine::KeyValueStore::instance().setFlushListener([&saves] { ++saves; });
  const int64_t ms = clockDrawing(GetParam().draw);
  wall_clock::setSource([ms] { return ms; });

  runner->setDropToLand();
  EXPECT_TRUE(runner->isDead());
  EXPECT_EQ(runner->getState(), GetParam().pose);
  game.frames(5);
  // Must neither draw a new pose nor restart the fall; a restart would show as a longer time
  // below.
  runner->setDropToLand();  // a second hazard in the fall
  EXPECT_EQ(runner->getState(), GetParam().pose);
  // From the base y to -200 at 0.1 s per 100 points.
  double lasted = 5 * kFrame;
  // Starts from the five frames already run. The fall of 405 points takes 0.405 s, a little over
  // 24 frames, and the 2 s limit ends the loop if the panel never opens.
  while (!scene->getFuhuoLayer()->isVisible() && lasted < 2) {
    game.frames(1);
    lasted += kFrame;
  }
  EXPECT_NEAR(lasted, (kBaseY + 200) / 100 * 0.1, kFrame + 1e-6);
  EXPECT_EQ(runner->position().y, -200);
  EXPECT_TRUE(scene->getFuhuoLayer()->isVisible());
  // Another second, so that a repeated opening of the panel would show up as a second save.
  game.seconds(1);
  EXPECT_EQ(saves, 1);
  engine::KeyValueStore::instance().setFlushListener(nullptr);
  wall_clock::setSource(nullptr);
}

// The lambda names the cases by their draw, 0 being RotateDown and 1 DropToLand.
INSTANTIATE_TEST_SUITE_P(Poses, RunnerDeath,
                         ::testing::Values(DeathCase{0, RUNNER_ROTATE_DOWN},
                                           DeathCase{1, RUNNER_DROP_TO_LAND}),
                         [](const auto& p) { return p.param.draw ? "DropToLand" : "RotateDown"; });

TEST(RunnerPause, HoldsTheMoveAndTheAnimationWhereTheyAre) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  runner->callJumpUp();
  game.frames(6);
  const float y = runner->position().y;
  // The animation has its own elapsed time, so it is checked apart from the move: pausing one
  // without the other would fail here.
  const double into = runner->getArmature()->animation().elapsed();
  runner->setPause(true);
  game.seconds(1);
  EXPECT_EQ(runner->position().y, y);
  EXPECT_EQ(runner->getState(), RUNNER_JUMP_UP);
  EXPECT_EQ(runner->getArmature()->animation().elapsed(), into);
  runner->setPause(false);
  // Only the rest of the rise may remain, 0.304 less 0.1 s, or about 0.204 s. A move that
  // restarted, or that counted the paused second, would miss this.
  EXPECT_NEAR(secondsInState(game, runner), 0.304 - 6 * kFrame, kFrame + 1e-6);
}

TEST(RunnerSkill, TheAuraShowsOnlyWhileTheSkillIsOn) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Runner* runner = scene->getRunner();
  engine::ParticleSystem* aura = runner->getSkillParticle();
  ASSERT_NE(aura, nullptr);
  EXPECT_EQ(aura->parent(), runner);
  // A higher z order draws the aura over the runner's figure.
  EXPECT_GT(aura->zOrder(), runner->getArmature()->zOrder());
  EXPECT_FALSE(aura->isVisible());
  EXPECT_FALSE(runner->isUseSkill());
  runner->setUseSkill(true);
  // Gives the system time to emit, since the particle count is checked as well as the visibility.
  game.seconds(0.5);
  EXPECT_TRUE(aura->isVisible());
  EXPECT_TRUE(runner->isUseSkill());
  EXPECT_GT(aura->particleCount(), 10);
  runner->setUseSkill(false);
  // Checked without another frame: switching the skill off hides the aura at once, whatever
  // particles are still alive.
  EXPECT_FALSE(aura->isVisible());
}

TEST(RunnerPlace, OnTheTrackIsItsXLessTheTrackScroll) {
  GameHarness game(pastTheTutorial());
  GameScene* scene = startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // The track scrolls towards negative x, so the runner's place on it grows: 230 - (-1000) = 1230.
  // No frame runs before the check, so the track cannot scroll on.
  scene->getGround()->setPosition(-1000, 0);
  EXPECT_EQ(scene->getRunner()->getPostionInGround(), engine::Vec2(1230, kBaseY));
}

}  // namespace
