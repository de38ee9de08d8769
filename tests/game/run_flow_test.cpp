// The run flow on the real game scene: each phase and what it holds, the
// saves, death, revive and replay, the skill's pause, and the tutorial's
// replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/store.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_game_info.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "support/drawn_look.h"
#include "support/game_told.h"
#include "support/running_game.h"
#include "track/item.h"
#include "track/item_obj.h"
#include "track/particle_effect.h"

namespace {

using engine::testing::GameHarness;
using engine::testing::hitHazard;
using engine::testing::StoredProfile;

// The game scene as the menu's start leaves it, before any run has started.
GameScene* openGameScene(GameHarness& game) {
  // Gives null when widget 246 cannot be tapped, so each caller asserts the scene before it uses
  // it. The three seconds must pass before the scene is asked for, since the tap only begins the
  // way there.
  game.frames(1);
  if (!game.tapWidget(246)) return nullptr;
  game.seconds(3);
  return GameScene::getInstance();
}

// Saves, effects and the run's steps as they happen.
struct Watch : engine::testing::GameTold {
  using GameTold::count;
  // Overloads the base's count of an event name. Without the using line above, this one would hide
  // it and count("save") would no longer compile. The effect numbers are read afresh on each call,
  // so a count is right up to that moment.
  int count(EffectType type) const {
    const std::vector<int> effects = valuesOf("effect");
    return static_cast<int>(std::count(effects.begin(), effects.end(), type));
  }
};

// The death fall from the top of the track takes 0.405 s; a little more.
constexpr double kFallSeconds = 0.5;

// The pause button stands in for the whole button layer here.
bool buttonsLive(GameScene* scene) { return !scene->getButtons()->getPauseButton()->isInert(); }

// Each HUD label, and what the profile holds for it.
struct HudCounter {
  // Used only in failure messages, to tell which label was wrong.
  const char* name;
  int labelTag;
  // A pointer to a const getter, called on the profile singleton at the moment of the check, so no
  // expected number has to be kept in the table.
  int (GameData::*held)() const;
};
const HudCounter kHud[] = {
    {"revives", 8, &GameData::getFuhuoCount}, {"coins", 24, &GameData::getMoney},
    {"stamina", 26, &GameData::getTiliCount}, {"invincibility", 28, &GameData::getWudiCount},
    {"score", 30, &GameData::getScore},       {"skills", 43, &GameData::getSkillCount},
};

// A missing label gives a text that no number can equal, so the comparison fails with a readable
// message instead of a null dereference.
std::string hudShows(GameScene* scene, int labelTag) {
  auto* label = engine::ui::findByTag<engine::ui::Label>(scene->getGameInfo(), labelTag);
  return label ? label->string() : "<no label>";
}

// The first visible panel in this order gives the name. The result is a C string, so it has to be
// compared by text, as EXPECT_STREQ does, and not by pointer.
const char* shownPanel(GameScene* scene) {
  if (scene->getRankLayer()->isVisible()) return "start";
  if (scene->getPauseLayer()->isVisible()) return "pause";
  if (scene->getFuhuoLayer()->isVisible()) return "revive";
  return "none";
}

// One row of the phase table: how to get into the phase from a freshly opened game scene, then
// what must hold once the settle time has passed.
struct PhaseCase {
  const char* name;
  // Stored as the profile's first-game flag, which decides whether the scene opens in the
  // tutorial.
  bool teach;
  std::function<void(GameHarness&, GameScene*)> enter;
  // Two separate holds: a skill's pause sets only the second, so the SkillPause row has paused
  // false although runner and track both stand.
  bool paused, pausedBySkill;
  const char* panel;
  // A tutorial pause puts the overlay at z 7, the other rows have it at 10. Opacity is 100 under a
  // pause and 0 otherwise, except on the start panel, which is paused with no dimming.
  int overlayZ, overlayOpacity;
  bool buttons, runnerHeld, trackHeld;
  bool scoring;         // the track's tick counts points through the settle
  // Dying needs a shorter settle than this: the fall lasts 0.405 s, so after 0.6 s the row would
  // already be looking at the revive panel.
  double settle = 0.6;  // every fade and pop-in done
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of the
// struct's raw bytes.
void PrintTo(const PhaseCase& c, std::ostream* out) { *out << c.name; }

class RunPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(RunPhase, HoldsWhatItsRowSays) {
  const PhaseCase& c = GetParam();
  // One skill and two revives are enough for the rows that spend them: SkillPause goes from 1 to
  // 0, Revived from 2 to 1. The other rows leave them alone.
  GameHarness game({.firstGame = c.teach, .ints = {{"skillCount", 1}, {"fuhuocount", 2}}});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  c.enter(game, scene);
  // Read after entering, so points won on the way into the phase do not count; only the settle
  // time decides whether the phase scores.
  const int score = GameData::getInstance()->getScore();
  game.seconds(c.settle);
  // Checked both ways: a scoring phase must gain points, and a held one must gain none.
  EXPECT_EQ(GameData::getInstance()->getScore() > score, c.scoring)
      << "score " << score << " -> " << GameData::getInstance()->getScore();
  // What entering the phase spent (a revive, a skill) shows at once.
  for (const HudCounter& counter : kHud) {
    // Label and profile are read at the same moment, so this holds for a climbing score too. After
    // a revive both must say 1, and a label left at 2 would fail.
    EXPECT_EQ(hudShows(scene, counter.labelTag),
              std::to_string((GameData::getInstance()->*counter.held)()))
        << "the HUD's " << counter.name;
  }
  EXPECT_EQ(scene->isPaused(), c.paused);
  EXPECT_EQ(scene->isPausedBySkill(), c.pausedBySkill);
  EXPECT_STREQ(shownPanel(scene), c.panel);
  EXPECT_EQ(scene->getDarkOverlay()->zOrder(), c.overlayZ);
  EXPECT_EQ(scene->getDarkOverlay()->opacity(), c.overlayOpacity);
  EXPECT_EQ(buttonsLive(scene), c.buttons);
  EXPECT_EQ(engine::testing::looksDimmed(*scene->getButtons()->getPauseButton()), !c.buttons)
      << "the pause button looks live exactly while it is";
  EXPECT_EQ(scene->getRunner()->isPaused(), c.runnerHeld);
  GameGround* track = scene->getGround();
  // The track has one flag for ordinary pauses and one for the skill's; either of them stops it,
  // so a row states only the sum.
  EXPECT_EQ(track->isPaused() || track->isPausedBySkill(), c.trackHeld);
  // The casts give both panels one common pointer type, which the braced list needs for its
  // element type to be deduced.
  for (engine::Node* panel : {static_cast<engine::Node*>(scene->getPauseLayer()),
                              static_cast<engine::Node*>(scene->getFuhuoLayer())}) {
    // A hidden panel may be at any scale, so only an open one is measured. The exact 1.0 relies on
    // the settle time outlasting the pop-in.
    if (panel->isVisible()) {
      EXPECT_EQ(panel->scaleX(), 1.0f) << "popped in";
      EXPECT_EQ(panel->anchor(), engine::Vec2(0.5f, 0.5f)) << "grown from the middle";
    }
  }
}

const auto doNothing = [](GameHarness&, GameScene*) {};
// In the tutorial the run is already going when the scene opens, as the TutorialRun row shows with
// doNothing, so there is no start to make.
const auto start = [](GameHarness&, GameScene* s) {
  if (!s->isTeachMode()) s->setGameStart();
};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Phases, RunPhase, ::testing::Values(
  //        name              teach  enter                                           paused skill panel     z   dim  buttons runner track  scoring
  PhaseCase{"WaitingToStart", false, doNothing,                                      true,  false, "start",  10, 0,   false, true,  true,  false},
  PhaseCase{"Running",        false, start,                                          false, false, "none",   10, 0,   true,  false, false, true},
  PhaseCase{"TutorialRun",    true,  doNothing,                                      false, false, "none",   10, 0,   true,  false, false, true},
  PhaseCase{"PausedByPlayer", false, [](GameHarness& g, GameScene* s) {
              // The run must be started first: the scene opens already paused on its start panel,
              // and a pause from there would not show what pausing a run does.
              start(g, s); s->setShowPauseLayer(true); },                            true,  false, "pause",  10, 100, false, true,  true,  false},
  PhaseCase{"TutorialPause",  true,  [](GameHarness&, GameScene* s) {
              // The only row where runner and track are held while the buttons stay live, since
              // the player has to press one to answer the prompt.
              s->setGamePauseByTeach(true); },                                       true,  false, "none",   7,  100, true,  true,  true,  false},
  PhaseCase{"SkillPause",     false, [](GameHarness& g, GameScene* s) {
              // Must be looked at while the skill's effect still plays: the hold ends by itself,
              // and the 0.6 s settle falls inside it.
              start(g, s); g.seconds(0.6); s->callSkill(); },                        false, true,  "none",   10, 100, false, true,  true,  false},
  PhaseCase{"Dying",          false, [](GameHarness& g, GameScene* s) {
              // Looked at 0.2 s into the fall: the runner is dead, yet nothing is paused, the
              // buttons are live and the track still scores.
              start(g, s); g.seconds(0.6); hitHazard(s); },                          false, false, "none",   10, 0,   true,  false, false, true, 0.2},
  PhaseCase{"RevivePanel",    false, [](GameHarness& g, GameScene* s) {
              // The half second carries the fall to its end, which is what opens the panel; the
              // hit alone does not.
              start(g, s); g.seconds(0.6); hitHazard(s); g.seconds(kFallSeconds); },  true,  false, "revive", 10, 100, false, true,  true,  false},
  PhaseCase{"Revived",        false, [](GameHarness& g, GameScene* s) {
              // Goes through the revive panel, because the tap on widget 170 needs it open. By the
              // check, the panel is gone and the run scores again.
              start(g, s); g.seconds(0.6); hitHazard(s); g.seconds(kFallSeconds);
              g.tapWidget(170); },                                                   false, false, "none",   10, 0,   true,  false, false, true}),
  [](const auto& p) { return p.param.name; });
// clang-format on

TEST(RunSaves, APauseOpenedTwiceWritesTwicePausesOnceAndItsCloseWritesNothing) {
  GameHarness game({.firstGame = false});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // Made once the run is under way, so the counts below belong to the calls that follow and not to
  // the start.
  Watch watch;
  scene->setShowPauseLayer(true);
  scene->setShowPauseLayer(true);
  // Each opening call saves, but only the first one changes the run from going to paused, hence
  // two saves and one pause.
  EXPECT_EQ(watch.count("save"), 2);
  EXPECT_EQ(watch.count("pause"), 1);
  scene->setShowPauseLayer(false);
  EXPECT_EQ(watch.count("save"), 2);
  EXPECT_FALSE(scene->isPaused());
  EXPECT_TRUE(buttonsLive(scene));
  EXPECT_FALSE(scene->getRunner()->isPaused());
  EXPECT_FALSE(scene->getGround()->isPaused());
  // The track moves left under the runner, so progress shows as a falling x.
  const float x = scene->getGround()->position().x;
  game.seconds(0.5);
  EXPECT_LT(scene->getGround()->position().x, x) << "the track scrolls again";
}

TEST(RunSaves, TheRevivePanelWritesOnceWithTheBestScoreOfThisRunAndNothingElseDoes) {
  GameHarness game({.firstGame = false, .ints = {{"historyScore", 40}, {"fuhuocount", 1}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Watch watch;
  // Lifts the score over the stored best of 40 whatever the run has earned so far, so the save has
  // to write a new best.
  GameData::getInstance()->addScore(100);
  hitHazard(scene);
  game.seconds(kFallSeconds);
  ASSERT_TRUE(scene->getFuhuoLayer()->isVisible());
  EXPECT_EQ(watch.count("save"), 1);
  // Reads the store and not the profile object, so it shows the value was handed over. The run's
  // score stands still while the panel is open, which makes the exact comparison possible.
  EXPECT_EQ(engine::KeyValueStore::instance().getInt("historyScore", 0),
            GameData::getInstance()->getScore());
  // Dereferences the found label at once, so it is only for tags that the revive panel is known to
  // have.
  auto label = [&](int tag) {
    return engine::ui::findByTag<engine::ui::Label>(scene->getFuhuoLayer(), tag)->string();
  };
  EXPECT_EQ(label(151), label(150)) << "the best score is this run's";
  // The three steps are taken in the order a player would meet them, with one count at the end: a
  // save in any of them would make it 2.
  scene->callGameFuhuo();
  game.seconds(1);
  scene->doGameReplay();
  scene->setGameStart();
  EXPECT_EQ(watch.count("save"), 1) << "revive, replay and start write nothing";
}

// A score and the tag of the one rank image that must be visible for it.
struct ReviveRankCase {
  int score;
  int shownTag;
};

class RevivePanelRank : public ::testing::TestWithParam<ReviveRankCase> {};

TEST_P(RevivePanelRank, AlwaysShowsOneImageByTheRunsScore) {
  GameHarness game({.firstGame = false});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  // The score is set and the panel refilled directly, with no death and no opening, so the images
  // depend on nothing but the score.
  GameData::getInstance()->addScore(GetParam().score);
  scene->getFuhuoLayer()->refshFuhuoTips();
  // The eight images have the odd tags from 153 to 167. For a score of 1000 only i = 1, tag 155,
  // may be visible; checking the other seven catches an image left on.
  for (int i = 0; i < 8; ++i) {
    const int tag = 153 + 2 * i;
    EXPECT_EQ(game.widget(tag)->isVisible(), tag == GetParam().shownTag) << tag;
  }
  auto* score = engine::ui::findByTag<engine::ui::Label>(scene->getFuhuoLayer(), 150);
  EXPECT_EQ(score->string(), std::to_string(GetParam().score));
}

// The rows sit on both sides of a threshold: 999 still shows 153 and 1000 shows 155, 69998 shows
// 165 and 69999 shows 167. Zero covers a run that earned nothing.
INSTANTIATE_TEST_SUITE_P(Scores, RevivePanelRank,
                         ::testing::Values(ReviveRankCase{0, 153}, ReviveRankCase{999, 153},
                                           ReviveRankCase{1000, 155}, ReviveRankCase{69998, 165},
                                           ReviveRankCase{69999, 167}),
                         [](const auto& p) { return std::to_string(p.param.score); });

TEST(Revive, WithNoRevivesLeftTheTapChangesNothing) {
  GameHarness game({.firstGame = false});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  hitHazard(scene);
  game.seconds(kFallSeconds);
  ASSERT_TRUE(scene->getFuhuoLayer()->isVisible());
  // The tap itself has to succeed, so that the unchanged state below comes from the refused revive
  // and not from a widget that was never found.
  ASSERT_TRUE(game.tapWidget(170));
  game.seconds(0.5);
  EXPECT_TRUE(scene->getFuhuoLayer()->isVisible());
  EXPECT_TRUE(scene->getRunner()->isDead());
  EXPECT_TRUE(scene->isPaused());
}

// The revive button looks pressable exactly while a press would revive.
class ReviveButton : public ::testing::TestWithParam<int> {};

TEST_P(ReviveButton, IsDimmedWithNoReviveLeftAndLiveWithOne) {
  // The parameter is both the stored count and the expectation: 0 must give an inert, dimmed
  // button and 1 a live one.
  const int revives = GetParam();
  GameHarness game({.firstGame = false, .ints = {{"fuhuocount", revives}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  hitHazard(scene);
  game.seconds(kFallSeconds);
  ASSERT_TRUE(scene->getFuhuoLayer()->isVisible());
  engine::ui::Widget* revive = game.widget(170);
  ASSERT_NE(revive, nullptr);
  // Behaviour and look are checked apart, since a button could refuse presses while still drawn as
  // live, or the reverse.
  EXPECT_EQ(revive->isInert(), revives == 0);
  EXPECT_EQ(engine::testing::looksDimmed(*revive), revives == 0);
  EXPECT_FALSE(engine::testing::looksDimmed(*game.widget(168))) << "replay always can";
}

INSTANTIATE_TEST_SUITE_P(Revives, ReviveButton, ::testing::Values(0, 1));

TEST(Revive, KeepsTheScoreDropsTheRunnerInShieldedAndBringsTheViewBack) {
  GameHarness game({.firstGame = false, .ints = {{"fuhuocount", 2}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  engine::testing::holdTrack(scene);
  ASSERT_TRUE(scene->getRunner()->callFanzhuan());
  // Shifts the view by hand, so that the return to y 0 after the revive is a real move and not a
  // value that was there all along.
  scene->getGameLayer()->setPosition(0, 80);
  game.seconds(0.3);
  GameData::getInstance()->addScore(321);
  // Taken before the hit: neither the fall nor the revive may change it.
  const int score = GameData::getInstance()->getScore();
  hitHazard(scene);
  game.seconds(kFallSeconds);
  Watch watch;
  ASSERT_TRUE(game.tapWidget(170));
  EXPECT_EQ(GameData::getInstance()->getFuhuoCount(), 1);
  EXPECT_FALSE(scene->getFuhuoLayer()->isVisible());
  EXPECT_FALSE(scene->isPaused());
  EXPECT_EQ(GameData::getInstance()->getScore(), score);
  EXPECT_TRUE(scene->getGround()->isUseIngWudi()) << "the revived runner starts with a blast";
  // The runner is still dropping right after the tap and must be running 0.61 s later, the sum of
  // the two waits below.
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_DROP_FROM_AIR);
  EXPECT_EQ(watch.count("revive"), 1);
  game.seconds(0.21);
  EXPECT_EQ(scene->getGameLayer()->position().y, 0);
  game.seconds(0.4);
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_RUN);
}

TEST(Replay, ResetsTheScoreAndTheTrackAndWaitsOnTheStartPanel) {
  GameHarness game({.firstGame = false, .ints = {{"gamemoney", 12}, {"tiliCount", 2}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  game.seconds(1);
  hitHazard(scene);
  game.seconds(kFallSeconds);
  // Without points on the board, the zero after the replay would prove nothing.
  ASSERT_GT(GameData::getInstance()->getScore(), 0);
  ASSERT_TRUE(game.tapWidget(168));
  EXPECT_EQ(GameData::getInstance()->getScore(), 0);
  auto* scoreLabel = engine::ui::findByTag<engine::ui::Label>(scene->getGameInfo(), 30);
  EXPECT_EQ(scoreLabel->string(), "0");
  EXPECT_EQ(scene->getGround()->position().x, 0);
  EXPECT_TRUE(scene->getRankLayer()->isVisible());
  EXPECT_TRUE(scene->isPaused());
  // The replay itself costs nothing: coins and stamina are still the stored 12 and 2.
  EXPECT_EQ(GameData::getInstance()->getMoney(), 12);
  EXPECT_EQ(GameData::getInstance()->getTiliCount(), 2);
  // Far longer than a drop-in takes when the run is going, so a runner still in its drop state is
  // being held by the pause.
  game.seconds(2);
  EXPECT_EQ(scene->getRunner()->getState(), RUNNER_DROP_FROM_AIR) << "held until the start";
}

// A new player who dies in the tutorial goes on at once: no start panel, no
// stamina, and the next prompt ends with its button again.
TEST(Replay, InTheTutorialStartsOverAtOnceWithItsPromptsArmed) {
  GameHarness game({.firstGame = true});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  scene->callSkill();  // a skill prompt's end lets every button go for the rest of that run
  // The flag must be set before the replay, or finding it clear afterwards would not show that the
  // replay cleared it.
  ASSERT_TRUE(scene->isTeachButtonsDone());
  hitHazard(scene);
  game.seconds(kFallSeconds);
  ASSERT_TRUE(game.tapWidget(168));
  EXPECT_TRUE(scene->isTeachMode());
  EXPECT_FALSE(scene->isPaused());
  EXPECT_FALSE(scene->getRankLayer()->isVisible());
  EXPECT_EQ(GameData::getInstance()->getTiliCount(), 0);
  EXPECT_FALSE(scene->isTeachButtonsDone());
  // The three action buttons go back to hidden and disabled, ready for the prompts to bring them
  // out one at a time.
  for (engine::ui::Widget* b :
       {scene->getButtonJump(), scene->getButtonDown(), scene->getButtonSkill()}) {
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(b->isEnabled());
  }
  EXPECT_TRUE(buttonsLive(scene)) << "the pause button as at the start";
  const float x = scene->getGround()->position().x;
  game.seconds(0.5);
  EXPECT_LT(scene->getGround()->position().x, x);
  // A prompt now ends with its button, as the first time.
  scene->getTeachLayer()->showDown(true);
  // The prompt pauses the run and the tap on its button, widget 33, must end that pause. With the
  // flag from the earlier skill still set, this would not be the first-time behaviour.
  ASSERT_TRUE(scene->isPaused());
  ASSERT_TRUE(game.tapWidget(33));
  EXPECT_FALSE(scene->isPaused());
}

TEST(Skill, FiresOnceHeldSpendsOneAndItsEndShowsTheAura) {
  GameHarness game({.firstGame = false, .ints = {{"skillCount", 2}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Watch watch;
  // A baseline, since the sound may have been played before; only the difference after the presses
  // is judged.
  const int sounds = engine::testing::countEffect(game, SOUND_FILES[SOUND_SKILL]);
  ASSERT_TRUE(game.tapWidget(42));
  scene->callSkill();  // a second press while the skill is under way
  // Two presses from a stock of 2 leave 1. Were the second one taken as well, the stock would be 0
  // and effect and sound would count 2.
  EXPECT_EQ(GameData::getInstance()->getSkillCount(), 1);
  EXPECT_EQ(watch.count(EFFECT_SKILLSHOWHERO), 1);
  EXPECT_EQ(engine::testing::countEffect(game, SOUND_FILES[SOUND_SKILL]) - sounds, 1);
  EXPECT_TRUE(scene->getGround()->isSkillIng());
  EXPECT_TRUE(scene->isPausedBySkill());
  // The hold lasts as long as the skill's effect, so the longest effect plus a small margin is
  // sure to be past its end.
  game.seconds(ParticleEffect::kLongestEffect + 0.1);
  EXPECT_FALSE(scene->isPausedBySkill());
  EXPECT_EQ(watch.count(EFFECT_SKILLSHOWSCREEN), 1);
  EXPECT_TRUE(scene->getRunner()->isUseSkill());
  EXPECT_TRUE(buttonsLive(scene));
}

// The scene does not tick the track while the skill's pause holds: the score
// stands (the phases above) and no power's time runs.
TEST(Skill, ItsPauseHoldsThePowersTimers) {
  GameHarness game({.firstGame = false, .ints = {{"skillCount", 1}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  GameGround* track = scene->getGround();
  // Both powers get half a second, less than the skill's hold lasts, so they would run out during
  // it if their timers were ticking.
  track->setAddSpeed(true, 2, 0.5f);
  track->setAutoMove(true, 0.5f);
  scene->callSkill();
  ASSERT_TRUE(scene->isPausedBySkill());
  // Goes frame by frame to stop right as the hold ends, before the powers lose much time. The
  // limit of 600 frames turns a hold that never ends into a failed assertion instead of an endless
  // loop.
  for (int frame = 0; frame < 600 && scene->isPausedBySkill(); ++frame) game.frames(1);
  ASSERT_FALSE(scene->isPausedBySkill());
  EXPECT_TRUE(track->getIsAddSpeed());
  EXPECT_TRUE(track->getIsAutoMove());
  // Longer than the half second each power was given, so now that the track ticks again both must
  // end.
  game.seconds(0.6);
  EXPECT_FALSE(track->getIsAddSpeed());
  EXPECT_FALSE(track->getIsAutoMove());
  EXPECT_TRUE(track->isSkillIng()) << "its own ten seconds have hardly begun";
  EXPECT_FALSE(scene->getRunner()->isDead());
}

TEST(Skill, StartingARunHidesTheAuraAndStopsTheAutoAttack) {
  GameHarness game({.firstGame = false});
  GameScene* scene = openGameScene(game);
  ASSERT_NE(scene, nullptr);
  // Aura and auto-attack are switched on by hand, as if left over from an earlier run. The
  // auto-attack has ten seconds to go, so only the start can have ended it.
  scene->getRunner()->setUseSkill(true);
  scene->getGround()->setAutoAtt(true, 10);
  scene->setGameStart();
  EXPECT_FALSE(scene->getRunner()->isUseSkill());
  EXPECT_FALSE(scene->getGround()->getIsAutoAtt());
}

// An arrow may kill the runner the skill holds still: the skill's end must
// still let the run go, or the track would stand for good.
TEST(Skill, ADeadRunnerDoesNotLockTheRun) {
  GameHarness game({.firstGame = false, .ints = {{"skillCount", 2}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  Watch watch;
  scene->callSkill();
  ASSERT_TRUE(scene->isPausedBySkill());
  hitHazard(scene);
  ASSERT_TRUE(scene->getRunner()->isDead());
  // Both ways into a skill's pause are tried on the dead runner. Neither may spend the second
  // skill or renew the hold, which must still end on the first skill's time.
  scene->callSkill();
  scene->setGamePauseBySkill(true);
  game.seconds(ParticleEffect::kLongestEffect + 0.1);
  EXPECT_FALSE(scene->isPausedBySkill());
  EXPECT_FALSE(scene->getGround()->isPausedBySkill());
  // The hold's end normally plays this effect and shows the aura; for a dead runner it only lets
  // the run go.
  EXPECT_EQ(watch.count(EFFECT_SKILLSHOWSCREEN), 0);
  EXPECT_FALSE(scene->getRunner()->isUseSkill());
  EXPECT_EQ(GameData::getInstance()->getSkillCount(), 1) << "a dead runner fires nothing";
  // The fall gets its full time after the hold.
  game.seconds(kFallSeconds);
  EXPECT_TRUE(scene->getFuhuoLayer()->isVisible()) << "the fall went on to the revive panel";
}

// The launcher's tap on the disabled pause button does nothing in the skill's
// hold; the scene keeps the lost focus for the hold's end, and only then.
struct HeldFocusCase {
  // When the focus is lost, whether the runner dies during the hold, and whether the pause panel
  // must be open once the hold is over.
  const char* name;
  bool lostBefore, lostInTheHold, killedInTheHold;
  bool pausePanel;  // at the hold's end
};

void PrintTo(const HeldFocusCase& c, std::ostream* out) { *out << c.name; }

class HeldFocus : public ::testing::TestWithParam<HeldFocusCase> {};

TEST_P(HeldFocus, OpensThePausePanelAtTheHoldsEndForALossInIt) {
  const HeldFocusCase& c = GetParam();
  GameHarness game({.firstGame = false, .ints = {{"skillCount", 1}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // Told to the scene before any hold exists, so it must leave nothing behind that could open the
  // panel when the later hold ends.
  if (c.lostBefore) scene->setFocusLost();
  scene->callSkill();
  ASSERT_TRUE(scene->isPausedBySkill());
  if (c.lostInTheHold) scene->setFocusLost();
  if (c.killedInTheHold) hitHazard(scene);
  // First a look inside the hold, where the panel must stay shut in every case. The next wait
  // brings the total to the longest effect plus 0.1 s, just past the hold's end.
  game.seconds(0.5);
  EXPECT_FALSE(scene->getPauseLayer()->isVisible()) << "the hold goes on";
  game.seconds(ParticleEffect::kLongestEffect - 0.4);
  ASSERT_FALSE(scene->isPausedBySkill());
  EXPECT_EQ(scene->getPauseLayer()->isVisible(), c.pausePanel);
  // The dead runner's fall has to finish before its panel can be checked. For a living one, the
  // run is paused exactly when the pause panel is open.
  if (c.killedInTheHold) {
    game.seconds(kFallSeconds);
    EXPECT_TRUE(scene->getFuhuoLayer()->isVisible()) << "the fall went on to the revive panel";
  } else {
    EXPECT_EQ(scene->isPaused(), c.pausePanel);
  }
}

INSTANTIATE_TEST_SUITE_P(Losses, HeldFocus, ::testing::Values(
    HeldFocusCase{"InTheHold", false, true, false, true},
    // Outside the hold the pause button took it: nothing is kept.
    HeldFocusCase{"BeforeTheHold", true, false, false, false},
    // A runner killed in the hold is on its way to the revive panel.
    HeldFocusCase{"InTheHoldOfADeadRunner", false, true, true, false}),
    [](const auto& p) { return p.param.name; });

TEST(Skill, ThePausePanelOpenedAsTheRunnerDiesStillResumes) {
  GameHarness game({.firstGame = false});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // The order matters: the runner dies while the panel already holds the run, so closing it has to
  // resume with a dead runner. If it did not, the fall could never end and the revive panel would
  // never come.
  scene->setShowPauseLayer(true);
  hitHazard(scene);  // a contact in the frame the panel opens
  scene->setShowPauseLayer(false);
  EXPECT_FALSE(scene->isPaused());
  EXPECT_FALSE(scene->getPauseLayer()->isVisible());
  game.seconds(kFallSeconds);
  EXPECT_TRUE(scene->getFuhuoLayer()->isVisible());
}

TEST(Overlay, ATutorialPauseLeavesItBehindTheButtonsUntilASkillPause) {
  GameHarness game({.firstGame = true, .ints = {{"skillCount", 1}}});
  GameScene* scene = engine::testing::startRunningGame(game);
  ASSERT_NE(scene, nullptr);
  // A tutorial pause opened and closed moves the overlay to z 7 and leaves it there; the player's
  // pause does not touch the order.
  scene->setGamePauseByTeach(true);
  scene->setGamePauseByTeach(false);
  scene->setShowPauseLayer(true);
  EXPECT_EQ(scene->getDarkOverlay()->zOrder(), 7);
  scene->setShowPauseLayer(false);
  // The skill's pause sets the order itself and brings the overlay back to 10, whatever the pauses
  // before it left.
  scene->setGamePauseBySkill(true);
  EXPECT_EQ(scene->getDarkOverlay()->zOrder(), 10);
}

}  // namespace
