/*
 * Runs particle systems made from small property lists and checks how many particles live after
 * each step, where and in what colour they are drawn, and how damaged definitions are refused. The
 * fixture builds an asset tree of its own under root_. Most tests put a system in a StageHarness
 * scene and advance it by frames of 1/60 s; drawn() reads back its vertices, six to a particle.
 * Expected counts follow from the emission rate, which is the capacity divided by the life.
 */
#include "engine/gfx/particles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "gfx_test_support.h"
#include "support/stage_harness.h"

namespace engine::gfxtest {
namespace {

using engine::testing::StageHarness;

// The fixtures of tests/fixtures/fx under "fx/" of a throw-away asset tree,
// with the pictures they name painted in.
class ParticlesTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    fs::create_directories(root_ / "fx");
    for (const auto& entry : fs::directory_iterator(FLIPSIDE_FIXTURES "/fx")) {
      fs::copy_file(entry.path(), root_ / "fx" / entry.path().filename());
    }
    writePng(root_ / "fx/dot.png", 4, 4, [](int, int) { return kWhite; });
    // A file that exists but holds no picture: bad_texture_corrupt.plist fails on the content, not
    // on a missing name.
    writeText(root_ / "fx/corrupt.png", "not a picture at all");
  }

  // Every vertex the system draws now, in the scene's space.
  static std::vector<Vertex> drawn(ParticleSystem& system) {
    RecordingRenderer renderer;
    // A system outside any scene has no parent; its own place is then taken as the scene's space.
    Node* parent = system.parent();
    Transform parentWorld = parent ? parent->worldTransform() : Transform::identity();
    system.visit(renderer, parentWorld, 255);
    std::vector<Vertex> out;
    for (const DrawCall& call : renderer.calls) {
      out.insert(out.end(), call.vertices.begin(), call.vertices.end());
    }
    return out;
  }

  // The centre of the particle quad starting at vertex 6 * i.
  static Vec2 quadCentre(const std::vector<Vertex>& v, size_t i) {
    // Vertices run bl, br, tr, bl, tr, tl, so 0 and 2 are opposite corners and their midpoint is
    // the centre, turned or not: (96, 196) and (104, 204) give (100, 200).
    Vec2 bl = v[6 * i].position, tr = v[6 * i + 2].position;
    return {(bl.x + tr.x) / 2, (bl.y + tr.y) / 2};
  }
};

// What must hold once the step of this number has run; the first frame is step 1. Steps must rise
// within a case, as the test only runs forward.
struct Checkpoint {
  int step;
  int particles;
  bool emitting;
};

struct CountCase {
  const char* name;
  std::function<void(ParticleSystem&)> setup;
  std::vector<Checkpoint> checkpoints;
  int removedAtStep;
};

// steady.plist: 4 particles of 0.4 s, still, for 1 s: one is emitted every 0.1 s
// (6 steps) while there is room; newborns age in their own step.
TEST_F(ParticlesTest, ParticleCountsFollowEmissionRateLifeAndDuration) {
  // In the first case a particle lives 24 steps with its own step of birth counted, so one born in
  // step 6 is gone after step 29. While four are alive, time towards the next emission stands
  // still: room appears in step 29, and the next birth is in step 35, where another dies and the
  // count stays 3. Births fall in steps 6, 12, 18, 24, 35, 41, 47 and 53; emission ends at 60, and
  // the last particle goes at 53 + 23 = 76.
  const CountCase cases[] = {
      {"as defined",
       [](ParticleSystem&) {},
       {{5, 0, true},
        {6, 1, true},
        {11, 1, true},
        {12, 2, true},
        {18, 3, true},
        {24, 4, true},
        {28, 4, true},
        {29, 3, true},
        {35, 3, true},
        {53, 4, true},
        {58, 3, true},
        {59, 3, true},
        {60, 3, false},
        {63, 3, false},
        {64, 2, false},
        {70, 1, false},
        {75, 1, false},
        {76, 0, false}},
       76},
      {"a short burst: 3 particles of 0.2 s for 0.2 s",
       [](ParticleSystem& s) {
         // The rate becomes 3 / 0.2 s = 15 a second, one every 4 steps. Births in steps 4, 8 and
         // 12, each living 12 steps, end in steps 15, 19 and 23.
         s.setCapacity(3);
         s.setLife(0.2f);
         s.setDuration(0.2f);
       },
       {{3, 0, true},
        {4, 1, true},
        {8, 2, true},
        {11, 2, true},
        {12, 3, false},
        {14, 3, false},
        {15, 2, false},
        {19, 1, false},
        {22, 1, false},
        {23, 0, false}},
       23},
      // What a step runs past an emission counts towards the next one, so
      // the fourth comes in the step the burst ends: none is lost.
      {"a burst whose interval is no whole number of steps: 4 particles of 0.35 s for "
       "0.35 s, one every 5.25 steps",
       [](ParticleSystem& s) {
         // Emissions fall due at 5.25, 10.5, 15.75 and 21 steps, so they are seen in steps 6, 11,
         // 16 and 21. A life of 21 steps ends them in steps 26, 31, 36 and 41.
         s.setLife(0.35f);
         s.setDuration(0.35f);
       },
       {{5, 0, true},
        {6, 1, true},
        {10, 1, true},
        {11, 2, true},
        {15, 2, true},
        {16, 3, true},
        {20, 3, true},
        {21, 4, false},
        {25, 4, false},
        {26, 3, false},
        {31, 2, false},
        {36, 1, false},
        {40, 1, false},
        {41, 0, false}},
       41},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    StageHarness h;
    ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
    ASSERT_NE(system, nullptr);
    RetainScope keep(system);  // read after it has removed itself
    c.setup(*system);
    system->setRemoveWhenDone(true);
    h.scene()->addChild(system);
    int step = 0;
    for (const Checkpoint& point : c.checkpoints) {
      while (step < point.step) {
        // Checked before every frame, so together with the null parent after the loop this pins
        // the removal to the very step of the last checkpoint.
        ASSERT_EQ(system->parent(), h.scene()) << "removed early, at step " << step;
        h.frames(1);
        ++step;
      }
      EXPECT_EQ(system->particleCount(), point.particles) << "after step " << step;
      EXPECT_EQ(system->isEmitting(), point.emitting) << "after step " << step;
    }
    EXPECT_EQ(step, c.removedAtStep);
    EXPECT_EQ(system->parent(), nullptr);
    EXPECT_TRUE(h.scene()->children().empty());
  }
}

TEST_F(ParticlesTest, AnEndlessSystemKeepsThreeToFourAliveAndIsNeverRemoved) {
  StageHarness h;
  ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
  ASSERT_NE(system, nullptr);
  // -1 means without end; the 600 steps below are ten times the file's own 1 s.
  system->setDuration(-1);
  system->setRemoveWhenDone(true);
  h.scene()->addChild(system);
  // The pool fills first, with the fourth birth in step 24. From then on the count swings between
  // 4 and 3 as one dies and the next is due.
  h.frames(24);
  for (int step = 25; step <= 600; ++step) {
    h.frames(1);
    ASSERT_GE(system->particleCount(), 3) << step;
    ASSERT_LE(system->particleCount(), 4) << step;
  }
  EXPECT_TRUE(system->isEmitting());
  EXPECT_EQ(system->parent(), h.scene());
}

TEST_F(ParticlesTest, WithoutRemoveWhenDoneTheFinishedSystemStays) {
  StageHarness h;
  ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
  ASSERT_NE(system, nullptr);
  h.scene()->addChild(system);
  h.frames(120);
  EXPECT_EQ(system->particleCount(), 0);
  EXPECT_FALSE(system->isEmitting());
  EXPECT_EQ(system->parent(), h.scene());
  system->restart();
  h.frames(6);
  EXPECT_EQ(system->particleCount(), 1);
}

TEST_F(ParticlesTest, FreeParticlesStayWhereEmittedGroupedOnesMoveWithTheEmitter) {
  struct Case {
    ParticleMotion type;
    Vec2 expectedAfterMove;
  };
  for (const Case& c :
       {Case{ParticleMotion::Free, {100, 200}}, Case{ParticleMotion::Grouped, {300, 250}}}) {
    StageHarness h;
    Node* holder = Node::create();
    holder->setPosition(100, 200);
    h.scene()->addChild(holder);
    ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
    ASSERT_NE(system, nullptr);
    system->setMotion(c.type);
    holder->addChild(system);
    h.frames(6);
    ASSERT_EQ(system->particleCount(), 1);
    EXPECT_EQ(quadCentre(drawn(*system), 0), Vec2(100, 200));

    system->setPosition(150, 0);    // the emitter moves inside its parent,
    holder->setPosition(150, 250);  // and the parent moves too
    // The grouped particle goes to 150 + 150 = 300 and 250 + 0 = 250; the free one stays at (100,
    // 200). One more frame is too few for a second birth, so quad 0 is the same particle.
    h.frames(1);
    EXPECT_EQ(quadCentre(drawn(*system), 0), c.expectedAfterMove);
  }
}

TEST_F(ParticlesTest, ParticlesAreTintedTexturedSquaresOfTheirSize) {
  StageHarness h;
  ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
  ASSERT_NE(system, nullptr);
  system->setPosition(50, 60);
  system->setColor({255, 0, 0});
  system->setOpacity(128);
  h.scene()->addChild(system);
  h.frames(6);
  RecordingRenderer renderer;
  h.stage().draw(renderer);
  ASSERT_EQ(renderer.calls.size(), 1u);
  const DrawCall& call = renderer.calls[0];
  EXPECT_EQ(call.texture, system->texture());
  EXPECT_EQ(call.texture->name(), "fx/dot.png");
  ASSERT_EQ(call.vertices.size(), 6u);
  // bl, br, tr, bl, tr, tl of an 8-point square.
  EXPECT_EQ(call.vertices[0].position, Vec2(46, 56));
  EXPECT_EQ(call.vertices[2].position, Vec2(54, 64));
  // v grows downwards: the bottom left corner takes the picture's lower edge.
  EXPECT_EQ(call.vertices[0].uv, Vec2(0, 1));
  EXPECT_EQ(call.vertices[2].uv, Vec2(1, 0));
  // Opacity goes to alpha alone; the red stays 255 and is not multiplied by it.
  for (const Vertex& v : call.vertices) EXPECT_EQ(v.color, (Color4{255, 0, 0, 128}));
}

TEST_F(ParticlesTest, TheSameSeedMakesTheSameParticlesAndLeavesTheCLibraryAlone) {
  for (const char* file : {"fx/spray.plist", "fx/swirl.plist"}) {
    SCOPED_TRACE(file);
    StageHarness h;
    auto run = [&](std::optional<uint64_t> seed) {
      ParticleSystem* system = ParticleSystem::create(file);
      // EXPECT and an empty result rather than ASSERT, which returns nothing and so cannot stand
      // in a lambda that returns a value.
      EXPECT_NE(system, nullptr);
      if (!system) return std::vector<Vertex>{};
      if (seed) system->setSeed(*seed);
      system->setPosition(480, 270);
      h.scene()->addChild(system);
      h.frames(90);
      std::vector<Vertex> out = drawn(*system);
      system->removeFromParent();
      return out;
    };
    // Had a run drawn from rand() or lrand48(), the values read after it would not be the first of
    // the sequence that seed 7 starts, which the second seeding shows.
    srand(7);
    srand48(7);
    std::vector<Vertex> first = run(42);
    int rand_after = rand();
    long rand48_after = lrand48();
    srand(7);
    srand48(7);
    EXPECT_EQ(rand_after, rand());
    EXPECT_EQ(rand48_after, lrand48());

    std::vector<Vertex> again = run(42);
    ASSERT_GT(first.size(), 6u * 10);
    ASSERT_EQ(first.size(), again.size());
    for (size_t i = 0; i < first.size(); ++i) {
      ASSERT_EQ(first[i].position, again[i].position) << "vertex " << i;
      ASSERT_EQ(first[i].color, again[i].color) << "vertex " << i;
    }
    EXPECT_NE(run(43).front().position, first.front().position);
    // Unseeded systems each take the next seed of the process.
    EXPECT_NE(run(std::nullopt).front().position, run(std::nullopt).front().position);
  }
}

// A system drawn only now and then shows exactly what one drawn every step
// shows, whatever the step lengths were in between.
TEST_F(ParticlesTest, ASystemDrawnRarelyShowsWhatOneDrawnEveryStepShows) {
  struct Case {
    const char* file;
    std::vector<std::pair<int, StepTime>> steps;  // runs of (count, length)
  };
  const Case cases[] = {
      {"fx/spray.plist", {{90, 1.0f / 60}}},
      {"fx/swirl.plist", {{90, 1.0f / 60}}},
      {"fx/spray.plist", {{30, 1.0f / 60}, {20, 1.0f / 30}, {1, 0}, {30, 1.0f / 60}}},
      {"fx/swirl.plist", {{30, 1.0f / 60}, {20, 1.0f / 30}, {1, 0}, {30, 1.0f / 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    StageHarness h;
    ParticleSystem* everyStep = ParticleSystem::create(c.file);
    ParticleSystem* rarely = ParticleSystem::create(c.file);
    ASSERT_TRUE(everyStep && rarely);
    everyStep->setSeed(5);
    rarely->setSeed(5);
    int step = 0;
    for (auto [count, length] : c.steps) {
      for (int i = 0; i < count; ++i, ++step) {
        // Updated directly, outside any scene, so that each step can have its own length, zero
        // included.
        everyStep->update(length);
        rarely->update(length);
        drawn(*everyStep);
        // Draws after steps 36 and 73, counted from 0. In the mixed runs the first draw has to
        // catch up over both 1/60 and 1/30 steps, the second also over the step of length 0.
        if (step % 37 == 36) drawn(*rarely);
      }
    }
    std::vector<Vertex> expected = drawn(*everyStep);
    std::vector<Vertex> got = drawn(*rarely);
    ASSERT_GT(expected.size(), 6u * 10);
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(expected[i].position, got[i].position) << "vertex " << i;
      ASSERT_EQ(expected[i].color, got[i].color) << "vertex " << i;
    }
  }
}

TEST_F(ParticlesTest, CountsAndPoolAreBoundedAndEmissionFollowsTheSetters) {
  ParticleSystem* system = ParticleSystem::create("fx/steady.plist");
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(system->capacity(), 4);
  EXPECT_FLOAT_EQ(system->emissionRate(), 10);
  // Values out of range are clamped rather than refused: too many to the limit, -3 to 0, and
  // further down a duration of -7 to -1, which is endless.
  system->setCapacity(ParticleSystem::kMaxParticles + 1);
  EXPECT_EQ(system->capacity(), ParticleSystem::kMaxParticles);
  system->setCapacity(-3);
  EXPECT_EQ(system->capacity(), 0);
  EXPECT_EQ(system->emissionRate(), 0);
  system->setCapacity(5);
  system->setLife(-1);
  EXPECT_EQ(system->emissionRate(), 0);
  system->setDuration(-7);
  EXPECT_EQ(system->duration(), -1);

  StageHarness h;
  h.scene()->addChild(system);
  h.frames(30);
  EXPECT_EQ(system->particleCount(), 0) << "particles of no life are never emitted";
}

struct DamagedCase {
  const char* file;
  const char* reason;  // a piece of the one log line
};

TEST_F(ParticlesTest, DamagedDefinitionsGiveNullAndOneLineNamingFileAndReason) {
  // Where the reason is only the file's own name, the wording of the message is left open.
  const DamagedCase cases[] = {
      {"fx/bad_truncated.plist", "fx/bad_truncated.plist"},
      {"fx/bad_garbage.plist", "fx/bad_garbage.plist"},
      {"fx/bad_top_array.plist", "the top value is <array>, not <dict>"},
      {"fx/bad_missing_max.plist", "missing \"maxParticles\""},
      {"fx/bad_negative_max.plist", "\"maxParticles\" is -5"},
      {"fx/bad_huge_max.plist", "\"maxParticles\" is 20000"},
      {"fx/bad_fraction_max.plist", "not a whole number"},
      {"fx/bad_duration.plist", "\"duration\" is -3, outside -1 .. 86400"},
      {"fx/bad_huge_duration.plist", "\"duration\" is 1e+12"},
      {"fx/bad_zero_life.plist", "\"particleLifespan\" must be more than 0"},
      {"fx/bad_emitter_type.plist", "\"emitterType\" is 7"},
      {"fx/bad_angle_string.plist", "\"angle\" is a string, not a number"},
      {"fx/bad_nan_speed.plist", "not a finite real"},
      {"fx/bad_texture_escape.plist", "leaves the asset tree"},
      {"fx/bad_texture_absolute.plist", "leaves the asset tree"},
      {"fx/bad_texture_missing.plist", "\"nothing.png\" is not there"},
      {"fx/bad_texture_number.plist", "\"textureFileName\" is not a file name"},
      {"fx/bad_texture_corrupt.plist", "fx/corrupt.png"},
      {"fx/no_such_file.plist", "fx/no_such_file.plist"},
      {"../outside.plist", "leaves the asset tree"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.file);
    LogCapture log;
    EXPECT_EQ(ParticleSystem::create(c.file), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0].text;
    // A picture that will not decode is reported under its own name, not the property list's.
    bool namesFile =
        line.find(c.file) != std::string::npos || line.find("fx/corrupt.png") != std::string::npos;
    EXPECT_TRUE(namesFile) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}

// Our particle files must stay readable by other property-list tools, and the
// damaged ones must be damaged on purpose: broken XML only where meant.
TEST(ParticleFixtures, LoadWithPythonsPlistlib) {
  if (std::system("python3 -c 'import plistlib' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "python3 with plistlib is not installed; the fixtures are not cross-checked";
  }
  // One interpreter for all files: it prints the name of each file plistlib refuses.
  fs::path refused = fs::temp_directory_path() / ("flipside-plistlib-" + std::to_string(getpid()));
  // Refusals are caught and printed, so the command fails only if the interpreter or the shell
  // does. Sorting keeps the output the same on every file system. The script stands in the shell's
  // single quotes, so it may use only double quotes itself.
  std::string command =
      "python3 -c 'import glob, os, plistlib, sys\n"
      "for path in sorted(glob.glob(os.path.join(sys.argv[1], \"*.plist\"))):\n"
      "    try: plistlib.load(open(path, \"rb\"))\n"
      "    except Exception: print(os.path.basename(path))' '" FLIPSIDE_FIXTURES "/fx' > '" +
      refused.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(readText(refused), "bad_garbage.plist\nbad_truncated.plist\n");
  fs::remove(refused);
}

}  // namespace
}  // namespace engine::gfxtest
