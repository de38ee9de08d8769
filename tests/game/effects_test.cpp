// The effects of a run: which kind each effect type makes and who takes it
// away, the skill's hero effect that ends the skill pause (once, whatever its
// animation does), the bullets' flights and hits, and the bursts.
#include "track/particle_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/stage/stage.h"
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particles.h"
#include "profile/tools.h"
#include "profile/wall_clock.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "support/game_harness.h"
#include "support/game_told.h"
#include "support/temp_folder.h"
#include "track/game_ground.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::GameHarness;

constexpr const char* kEffectExport = "effection/Effection.ExportJson";

// The game on its menu with the effect armature loaded, and an empty layer in
// the running scene to hold what the test makes.
struct EffectStage {
  EffectStage() {
    game.frames(1);
    engine::Stage::current()->armatures().load(kEffectExport);
    layer = engine::Node::create();
    game.stage().runningScene()->addChild(layer);
  }
  GameHarness game;
  engine::Node* layer = nullptr;
};

// The game scene, reached as a player does: the menu's start, the loading, the fade.
GameScene* startRun(GameHarness& game) {
  game.frames(1);
  game.tapWidget(246);
  game.seconds(3);
  return GameScene::getInstance();
}

std::vector<ParticleEffect*> effectsIn(const engine::Node* parent) {
  std::vector<ParticleEffect*> out;
  for (engine::Node* child : parent->children()) {
    if (auto* effect = dynamic_cast<ParticleEffect*>(child)) out.push_back(effect);
  }
  return out;
}

std::vector<engine::ParticleSystem*> burstsIn(const engine::Node* parent) {
  std::vector<engine::ParticleSystem*> out;
  for (engine::Node* child : parent->children()) {
    if (auto* burst = dynamic_cast<engine::ParticleSystem*>(child)) out.push_back(burst);
  }
  return out;
}

// Frames of the stage's 1/60 s step in so many seconds.
int framesIn(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

// An asset tree of its own, made the current one. The effect armature in it
// has one part without a picture and the animations given (JSON members).
class FixtureTree {
 public:
  void write(const std::string& path, const std::string& text) {
    fs::path file = folder_.path() / path;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  void useEffectAnimations(const std::string& animations) {
    write(kEffectExport,
          R"({"armatures": {"Effection": {"size": [10, 10], "parts": [{"name": "dot"}],)"
          R"( "animations": {)" + animations + "}}}}");
    use();
    engine::Stage::current()->armatures().clear();
    ASSERT_TRUE(engine::Stage::current()->armatures().load(kEffectExport));
  }
  void use() { engine::assets::setRoot(folder_.path()); }

 private:
  engine::testing::TempFolder folder_;
};

// Counts the log lines written while it lives.
class LogLines {
 public:
  LogLines() {
    engine::log::setSink([this](engine::LogLevel, const std::string&, const std::string& text) {
      lines.push_back(text);
    });
  }
  ~LogLines() { engine::log::setSink(nullptr); }
  std::vector<std::string> lines;
};

// --- the table of effects ---------------------------------------------------

TEST(EffectTable, EachArmatureEffectPlaysItsAnimationWhereAskedAndRemovesItselfWhenItEnds) {
  EffectStage stage;
  struct Row {
    EffectType type;
    const char* animation;
  };
  const Row rows[] = {
      {EFFECT_BULLET, "bullet"},
      {EFFECT_DEAD, "dead"},
      {EFFECT_WUDI, "wudi"},
      {EFFECT_TIPS, "tips"},
      {EFFECT_SKILL, "skill"},
      {EFFECT_SKILLSHOWHERO, "skillshowhero"},
      {EFFECT_SKILLSHOWSCREEN, "skillshowscreen"},
      {EFFECT_GETMONEY, "getmoney"},
      {EFFECT_GETSPEED, "getspeed"},
      {EFFECT_GETFUHUO, "getfuhuo"},
      {EFFECT_GETTILI, "gettili"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.animation);
    ParticleEffect* effect =
        ParticleEffect::creatEffectWithLayer(stage.layer, {480, 320}, row.type);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->parent(), stage.layer);
    EXPECT_EQ(effect->zOrder(), 0);
    EXPECT_EQ(effect->position(), engine::Vec2(480, 320));
    EXPECT_EQ(effect->getEffectType(), row.type);
    engine::Armature* armature = effect->getArmature();
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->parent(), effect);
    EXPECT_EQ(armature->animation().currentName(), row.animation);
    EXPECT_TRUE(armature->animation().isPlaying());
    // Short enough to read in passing, and ended by its own animation, well before the cap.
    double length = armature->data().animation(row.animation)->length;
    EXPECT_LE(length, 1.5);
    stage.game.frames(framesIn(length) - 1);
    EXPECT_EQ(effectsIn(stage.layer).size(), 1u) << "gone before its animation ended";
    stage.game.frames(2);
    EXPECT_TRUE(effectsIn(stage.layer).empty()) << "still there after its animation ended";
  }
}

TEST(EffectTable, FireAndValuesOutsideTheTableMakeNoArmatureEffect) {
  EffectStage stage;
  engine::testing::GameTold told;
  const int values[] = {EFFECT_FIRE, 12, -1};
  for (int value : values) {
    auto type = static_cast<EffectType>(value);
    EXPECT_EQ(ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, type), nullptr) << value;
  }
  EXPECT_TRUE(stage.layer->children().empty());
  EXPECT_TRUE(told.of("effect").empty());
}

TEST(EffectTable, EveryArmatureEffectMadeIsToldWithItsType) {
  EffectStage stage;
  engine::testing::GameTold told;
  ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_GETSPEED);
  ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_WUDI);
  EXPECT_EQ(told.valuesOf("effect"), (std::vector<int>{EFFECT_GETSPEED, EFFECT_WUDI}));
}

TEST(EffectTable, TwoEffectsOfOneTypeAreIndependentAndEachRemovesOnlyItself) {
  EffectStage stage;
  ParticleEffect* first = ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_GETTILI);
  stage.game.frames(20);
  ParticleEffect* second =
      ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_GETTILI);
  second->retain();
  double length = first->getArmature()->data().animation("gettili")->length;
  // The first ends from inside its own animation event, its parent holding the last reference.
  stage.game.frames(framesIn(length) - 20 + 1);
  EXPECT_EQ(effectsIn(stage.layer), std::vector<ParticleEffect*>{second});
  stage.game.frames(20);
  EXPECT_TRUE(effectsIn(stage.layer).empty());
  second->release();
}

TEST(EffectTable, TheSceneSpawnsEachEffectInTheParentItNames) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  scene->addEffection(scene->getRunner(), {0, 0}, EFFECT_WUDI);
  scene->addEffection(scene->getTopLayer(), {480, 370}, EFFECT_GETSPEED);
  auto onRunner = effectsIn(scene->getRunner());
  auto onTop = effectsIn(scene->getTopLayer());
  ASSERT_EQ(onRunner.size(), 1u);
  ASSERT_EQ(onTop.size(), 1u);
  EXPECT_EQ(onRunner[0]->getEffectType(), EFFECT_WUDI);
  EXPECT_EQ(onTop[0]->getEffectType(), EFFECT_GETSPEED);
  EXPECT_EQ(onTop[0]->position(), engine::Vec2(480, 370));
}

// --- particle bursts --------------------------------------------------------

// A definition that emits steadily, so that what a burst changes shows.
std::string steadyDefinition(const char* texture) {
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)") +
         "<key>maxParticles</key><real>50</real><key>duration</key><real>0.5</real>"
         "<key>particleLifespan</key><real>1</real><key>startParticleSize</key><real>4</real>"
         "<key>textureFileName</key><string>" +
         texture + "</string></dict></plist>";
}

TEST(ParticleBurst, EachBurstTypeShowsItsDefinitionAsTunedAndTheEngineRemovesItWhenDone) {
  GameHarness game;
  game.frames(1);
  FixtureTree tree;
  // Any PNG will do for the particles; the built tree has one.
  std::ifstream dot(fs::path(FLIPSIDE_ASSETS) / "particle/dead_puff.png", std::ios::binary);
  tree.write("particle/dot.png", std::string(std::istreambuf_iterator<char>(dot), {}));
  for (const char* name : {"bullet", "dead", "tips", "fire"}) {
    tree.write(std::string("particle/") + name + ".plist", steadyDefinition("dot.png"));
  }
  tree.use();
  engine::Node* layer = engine::Node::create();
  game.stage().runningScene()->addChild(layer);

  struct Row {
    EffectType type;
    int total;
    float life;
    float duration;
    engine::ParticleMotion positions;
  };
  const auto kFree = engine::ParticleMotion::Free;
  const Row rows[] = {
      {EFFECT_BULLET, 5, 1.0f, 0.5f, kFree},
      {EFFECT_DEAD, 50, 1.0f, 0.5f, kFree},
      {EFFECT_TIPS, 3, 0.2f, 0.2f, kFree},
      {EFFECT_FIRE, 50, 1.0f, 0.5f, engine::ParticleMotion::Grouped},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.type);
    ParticleEffect::showStarParticleEffect(layer, {-40, 7}, row.type);
    auto bursts = burstsIn(layer);
    ASSERT_EQ(bursts.size(), 1u);
    engine::ParticleSystem* burst = bursts[0];
    EXPECT_EQ(burst->capacity(), row.total);
    EXPECT_FLOAT_EQ(burst->life(), row.life);
    EXPECT_FLOAT_EQ(burst->duration(), row.duration);
    EXPECT_EQ(burst->motion(), row.positions);
    EXPECT_TRUE(burst->removesWhenDone());
    EXPECT_EQ(burst->zOrder(), ParticleEffect::kBurstZOrder);
    EXPECT_EQ(burst->position(), engine::Vec2(-40, 7));
    game.seconds(row.duration + row.life + 0.1);
    EXPECT_TRUE(burstsIn(layer).empty()) << "the finished burst is still there";
  }
}

TEST(ParticleBurst, TypesWithoutABurstAddNothing) {
  EffectStage stage;
  const int values[] = {EFFECT_WUDI,     EFFECT_SKILL,    EFFECT_SKILLSHOWHERO, EFFECT_SKILLSHOWSCREEN,
                        EFFECT_GETMONEY, EFFECT_GETSPEED, EFFECT_GETFUHUO,      EFFECT_GETTILI,
                        12,              -1};
  for (int value : values) {
    ParticleEffect::showStarParticleEffect(stage.layer, {0, 0}, static_cast<EffectType>(value));
  }
  stage.game.frames(1);
  EXPECT_TRUE(stage.layer->children().empty());
}

TEST(ParticleBurst, TheShippedBurstsEndOnTheirOwn) {
  EffectStage stage;
  for (EffectType type : {EFFECT_BULLET, EFFECT_DEAD, EFFECT_TIPS}) {
    ParticleEffect::showStarParticleEffect(stage.layer, {100, 100}, type);
  }
  ASSERT_EQ(burstsIn(stage.layer).size(), 3u);
  stage.game.seconds(3);
  EXPECT_TRUE(burstsIn(stage.layer).empty());
}

// --- the skill pause --------------------------------------------------------

struct PauseCase {
  const char* name;
  // The effect armature: the game's own, one of the test's (animations as JSON
  // members), or none at all.
  enum class Armature { Shipped, Fixture, None } armature;
  const char* animations;
  double releasedAfter;  // seconds; 0 is at once, when the effect is made; < 0 its animation's length
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class SkillPauseEnd : public ::testing::TestWithParam<PauseCase> {};

// The hero effect releases the skill pause when its animation ends, when that
// cannot be known (no such animation, an endless loop, a take longer than the
// cap), and only once: a pause taken again later is not released by it.
TEST_P(SkillPauseEnd, TheHeroEffectReleasesTheSkillPauseOnce) {
  const PauseCase& c = GetParam();
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  FixtureTree tree;
  if (c.armature == PauseCase::Armature::Fixture) tree.useEffectAnimations(c.animations);
  if (c.armature == PauseCase::Armature::None) engine::Stage::current()->armatures().clear();
  double releasedAfter = c.releasedAfter;
  if (releasedAfter < 0) {
    auto data = engine::Stage::current()->armatures().find(ParticleEffect::kArmatureName);
    ASSERT_NE(data, nullptr);
    releasedAfter = data->animation("skillshowhero")->length;
  }
  scene->setGamePauseBySkill(true);
  ParticleEffect::creatEffectWithLayer(scene->getRunner(), {0, 0}, EFFECT_SKILLSHOWHERO);
  // The armature reports the end in the step its time runs out.
  auto releaseFrame = static_cast<int>(std::ceil(releasedAfter * 60 - 1e-6));
  if (releaseFrame > 0) {
    game.frames(releaseFrame - 1);
    EXPECT_TRUE(scene->isPausedBySkill()) << "released early";
    EXPECT_EQ(effectsIn(scene->getRunner()).size(), 1u);
    game.frames(1);
  }
  EXPECT_FALSE(scene->isPausedBySkill()) << "not released";
  EXPECT_TRUE(effectsIn(scene->getRunner()).empty());
  scene->setGamePauseBySkill(true);
  game.seconds(ParticleEffect::kLongestEffect + 1);
  EXPECT_TRUE(scene->isPausedBySkill()) << "released a second time";
}

using Source = PauseCase::Armature;
INSTANTIATE_TEST_SUITE_P(
    Effects, SkillPauseEnd,
    ::testing::Values(
        PauseCase{"Shipped", Source::Shipped, nullptr, -1},
        PauseCase{"PlayedOnce", Source::Fixture,
                  R"("skillshowhero": {"frames": [{"duration": 0.5}]})", 0.5},
        PauseCase{"Looping", Source::Fixture,
                  R"("skillshowhero": {"loop": true, "frames": [{"duration": 0.25}]})", 0.25},
        PauseCase{"LongerThanTheCap", Source::Fixture,
                  R"("skillshowhero": {"frames": [{"duration": 10}]})",
                  ParticleEffect::kLongestEffect},
        PauseCase{"Missing", Source::Fixture, R"("wudi": {"frames": [{"duration": 0.5}]})", 0},
        PauseCase{"NoArmatureData", Source::None, nullptr, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SkillPause, NoOtherEffectTouchesIt) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  scene->setGamePauseBySkill(true);
  for (EffectType type : {EFFECT_WUDI, EFFECT_SKILLSHOWSCREEN, EFFECT_GETMONEY, EFFECT_SKILL}) {
    ParticleEffect::creatEffectWithLayer(scene->getTopLayer(), {480, 270}, type);
  }
  game.seconds(ParticleEffect::kLongestEffect + 0.5);
  EXPECT_TRUE(effectsIn(scene->getTopLayer()).empty());
  EXPECT_TRUE(scene->isPausedBySkill());
}

// An effect that cannot play ends at once, with the one line that says why.
TEST(EffectEnd, AMissingAnimationOrArmatureEndsTheEffectAtOnceWithOneLogLine) {
  EffectStage stage;
  FixtureTree tree;
  tree.useEffectAnimations(R"("wudi": {"frames": [{"duration": 0.5}]})");
  for (const char* missing : {"animation", "armature"}) {
    SCOPED_TRACE(missing);
    if (std::string(missing) == "armature") engine::Stage::current()->armatures().clear();
    LogLines log;
    ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_GETMONEY);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(effectsIn(stage.layer).empty());
  }
}

TEST(EffectCap, EveryArmatureEffectEndsAfterThreeSecondsAtTheLatest) {
  EffectStage stage;
  FixtureTree tree;
  tree.useEffectAnimations(
      R"("getmoney": {"frames": [{"duration": 10}]},)"
      R"( "wudi": {"loop": true, "frames": [{"duration": 3.5}]})");
  ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_GETMONEY);
  ParticleEffect::creatEffectWithLayer(stage.layer, {0, 0}, EFFECT_WUDI);
  stage.game.frames(framesIn(ParticleEffect::kLongestEffect) - 1);
  EXPECT_EQ(effectsIn(stage.layer).size(), 2u);
  stage.game.frames(1);
  EXPECT_TRUE(effectsIn(stage.layer).empty());
}

// --- bullets ----------------------------------------------------------------

struct Shot {
  engine::Node* target;
  ParticleEffect* bullet;
};

// A target at `offset` from the start point (100, 100), and a bullet on its way to it.
Shot fire(engine::Node* layer, engine::Vec2 offset) {
  engine::Node* target = engine::Node::create();
  target->setPosition(engine::Vec2(100, 100) + offset);
  layer->addChild(target);
  ParticleEffect* bullet = ParticleEffect::creatAutoAttWithLayer(nullptr, target, {100, 100});
  layer->addChild(bullet, 2);
  return {target, bullet};
}

TEST(Bullet, FlightTimeGrowsWithDistanceAndAZeroFlightEndsAtOnce) {
  EffectStage stage;
  struct Row {
    engine::Vec2 offset;
    int frames;  // 0.1 s for every 100 points; zero-length flights end in their first step
  };
  const Row rows[] = {{{300, 0}, 18}, {{0, -300}, 18}, {{240, 320}, 24}, {{0, 0}, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.frames);
    Shot shot = fire(stage.layer, row.offset);
    EXPECT_EQ(shot.bullet->tag(), 0);
    EXPECT_EQ(shot.bullet->getTarget(), shot.target);
    stage.game.frames(row.frames - 1);
    EXPECT_TRUE(shot.target->isVisible()) << "hit early";
    stage.game.frames(1);
    EXPECT_FALSE(shot.target->isVisible()) << "not hit in time";
    EXPECT_EQ(effectsIn(stage.layer).size(), 0u) << "bullet left behind";
    stage.game.seconds(1);  // the hit bursts play out
  }
}

TEST(Bullet, TheHitBurstsInTheTrackAtTheTargetsPlaceOnArrivalBangsAndHidesIt) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  GameGround* track = scene->getGround();
  engine::Node* target = engine::Node::create();
  target->setPosition(500, 300);
  track->addChild(target);
  ParticleEffect* bullet = ParticleEffect::creatAutoAttWithLayer(track, target, {200, 300});
  ASSERT_NE(bullet, nullptr);
  track->addChild(bullet, 2);
  game.frames(5);
  target->setPosition(520, 260);  // the hit takes the place on arrival, not at the shot
  game.audio().clearCalls();
  auto burstsBefore = burstsIn(track).size();
  game.frames(13);
  EXPECT_FALSE(target->isVisible());
  EXPECT_TRUE(effectsIn(track).empty()) << "bullet left behind";
  auto bursts = burstsIn(track);
  ASSERT_EQ(bursts.size(), burstsBefore + 1);
  EXPECT_EQ(bursts.back()->position(), engine::Vec2(520, 260));
  int bangs = 0;
  for (const engine::AudioEvent& call : game.audio().calls()) {
    bangs += call.op == engine::AudioOp::PlayEffect && call.path == SOUND_FILES[SOUND_BOMB];
  }
  EXPECT_EQ(bangs, 1);
}

// The game scene keeps its bullets: a landed one, or one taken off the track
// half-way without a clean-up, flies the next shot from its own start to its
// own target, once, with a fresh trail, letting go of the target it had.
TEST(Bullet, TheScenesBulletsAreFiredAgainEachOnItsNewFlight) {
  GameHarness game;
  GameScene* scene = startRun(game);
  ASSERT_NE(scene, nullptr);
  GameGround* track = scene->getGround();
  auto target = [track](engine::Vec2 at) {
    engine::Node* node = engine::Node::create();
    node->setPosition(at);
    track->addChild(node);
    return node;
  };
  auto fire = [track](engine::Node* aim, engine::Vec2 from) {
    ParticleEffect* bullet = ParticleEffect::creatAutoAttWithLayer(track, aim, from);
    if (bullet) track->addChild(bullet, 2);
    return bullet;
  };
  ParticleEffect* bullet = fire(target({500, 300}), {200, 300});
  ASSERT_NE(bullet, nullptr);
  game.frames(18);
  ASSERT_EQ(bullet->parent(), nullptr);

  struct Row {
    const char* after;
    engine::Vec2 from, to;
    int frames;  // 0.1 s for every 100 points
  };
  const Row rows[] = {{"a hit", {100, 200}, {300, 200}, 12},
                      {"one taken off half-way", {100, 100}, {100, 340}, 15}};
  engine::Node* heldBefore = nullptr;  // the target of a bullet taken off half-way
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after);
    uint32_t holds = heldBefore ? heldBefore->refCount() : 0;
    engine::Node* aim = target(row.to);
    ASSERT_EQ(fire(aim, row.from), bullet) << "a new bullet";
    if (heldBefore) {
      EXPECT_EQ(heldBefore->refCount(), holds - 1) << "the old target still held";
    }
    EXPECT_EQ(bullet->getTarget(), aim);
    EXPECT_EQ(bullet->position(), row.from);
    auto trail = burstsIn(bullet);
    ASSERT_EQ(trail.size(), 1u);
    EXPECT_EQ(trail[0]->particleCount(), 0) << "the last shot's particles";
    game.frames(row.frames - 1);
    EXPECT_GT(trail[0]->particleCount(), 0);
    EXPECT_TRUE(aim->isVisible()) << "hit early";
    game.frames(1);
    EXPECT_FALSE(aim->isVisible()) << "not hit in time";
    EXPECT_EQ(bullet->parent(), nullptr);
    // Taken off half-way, without a clean-up: its flight waits with it.
    heldBefore = target({600, 100});
    ASSERT_EQ(fire(heldBefore, {100, 100}), bullet);
    game.frames(3);
    bullet->removeFromParent(false);
    EXPECT_TRUE(heldBefore->isVisible());
  }
}

TEST(Bullet, ATargetHiddenOrTakenOffBeforeTheHitIsStillHitSafely) {
  EffectStage stage;
  Shot hidden = fire(stage.layer, {200, 0});
  hidden.target->setVisible(false);
  Shot takenOff = fire(stage.layer, {0, 200});
  takenOff.target->removeFromParent(true);
  stage.game.frames(framesIn(0.2) + 1);
  EXPECT_FALSE(hidden.target->isVisible());
  EXPECT_TRUE(effectsIn(stage.layer).empty());
  EXPECT_EQ(burstsIn(stage.layer).size(), 2u);
}

TEST(Bullet, NoBulletWithoutATarget) {
  EffectStage stage;
  EXPECT_EQ(ParticleEffect::creatAutoAttWithLayer(nullptr, nullptr, {0, 0}), nullptr);
}

// The flight's control points are drawn in a fixed order, each draw on the
// clock as it then reads: with a clock that moves on at every reading, any
// other order gives another path.
TEST(Bullet, TheCurveIsDrawnInItsOrderAboveOrBelow) {
  EffectStage stage;
  bool sawAbove = false, sawBelow = false;
  for (int64_t start : {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007}) {
    SCOPED_TRACE(start);
    auto counter = [start] {
      return [now = start]() mutable { return now++; };
    };
    wall_clock::setSource(counter());
    Shot shot = fire(stage.layer, {600, 0});  // 0.6 s of flight
    wall_clock::setSource(counter());
    bool above = Tools::getRandomWithTime(0, 1) != 0;
    engine::Vec2 c1, c2;
    c1.x = static_cast<float>(Tools::getRandomWithTime(-300, -100));
    c1.y = static_cast<float>(above ? Tools::getRandomWithTime(100, 300)
                                    : Tools::getRandomWithTime(-100, -300));
    c2.x = static_cast<float>(Tools::getRandomWithTime(200, 500));
    c2.y = static_cast<float>(above ? Tools::getRandomWithTime(0, 450)
                                    : Tools::getRandomWithTime(0, -450));
    wall_clock::setSource(nullptr);
    (above ? sawAbove : sawBelow) = true;
    EXPECT_GE(c1.x, -300);
    EXPECT_LE(c1.x, -100);
    stage.game.frames(18);  // halfway: 3/8 of each control point and 1/8 of the end
    engine::Vec2 expected = engine::Vec2(100, 100) + c1 * 0.375f + c2 * 0.375f +
                            engine::Vec2(600, 0) * 0.125f;
    EXPECT_NEAR(shot.bullet->position().x, expected.x, 0.01);
    EXPECT_NEAR(shot.bullet->position().y, expected.y, 0.01);
    stage.game.frames(19);
    EXPECT_FALSE(shot.target->isVisible());
  }
  EXPECT_TRUE(sawAbove);
  EXPECT_TRUE(sawBelow);
}

}  // namespace
