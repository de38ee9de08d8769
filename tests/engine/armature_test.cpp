/*
 * Runs armatures, jointed sprite figures defined in JSON exports, through loading, creation,
 * playback and drawing, and checks poses, events and log lines. The fixture builds a small asset
 * tree and loads the walker into the current stage's caches; a test then creates an armature by
 * name, starts an animation and advances a StageHarness, 60 steps to the second. A new harness
 * means a new stage, so loadWalker() has to run again after it and before the armature is created.
 * Times in the export turn into step counts: 0.25 s is 15 steps. The last tests feed in missing,
 * damaged and conflicting data, where a refusal must leave nothing behind and log one line.
 */
#include "engine/gfx/armature.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/gfx/sprite.h"
#include "gfx_test_support.h"
#include "support/stage_harness.h"

namespace engine::gfxtest {
namespace {

using engine::testing::StageHarness;

// walker.ExportJson loaded from "fx/" of a throw-away asset tree, with its
// pictures: two PNG files and one sprite frame ("fx-head") of the frame cache.
class ArmatureTest : public GfxTest {
 protected:
  // The base set-up comes first because the lines after it write below root_. Pictures are written
  // here and not copied, so a test can overwrite one in its own tree.
  void SetUp() override {
    GfxTest::SetUp();
    fs::create_directories(root_ / "fx");
    // Copies the damaged exports along with the good one;
    // DamagedExportsLoadNothingAndLogOneLineNamingFileAndReason reads them from the same folder.
    for (const auto& entry : fs::directory_iterator(FLIPSIDE_FIXTURES "/fx")) {
      if (entry.path().extension() == ".ExportJson") {
        fs::copy_file(entry.path(), root_ / "fx" / entry.path().filename());
      }
    }
    writePng(root_ / "fx/dot.png", 4, 4, [](int, int) { return kWhite; });
    writePng(root_ / "fx/ring.png", 6, 6, [](int, int) { return kRed; });
    loadWalker();
  }

  // Into the stage that exists now: each stage starts with empty caches.
  void loadWalker() {
    // The frame covers the whole of ring.png, so the flag's file picture and the head's frame show
    // the same image through two different routes.
    headFrame_ = SheetFrame::createWhole(Stage::current()->textures().get("fx/ring.png"));
    // The walker's head names "fx-head" as its picture, and the name is looked up when an armature
    // is created. Without this entry Armature::create("walker") returns null.
    Stage::current()->frames().addFrame("fx-head", headFrame_);
    // A failed ASSERT leaves just this helper. Called from a test body, the test goes on, which is
    // one reason the walker is checked for null after it is created.
    ASSERT_TRUE(Stage::current()->armatures().load("fx/walker.ExportJson"));
  }

  // A walker in the running scene of h.
  static Armature* addWalker(StageHarness& h) {
    // EXPECT and not ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value. A null walker is handed back, so the caller has to check it before use.
    Armature* walker = Armature::create("walker");
    EXPECT_NE(walker, nullptr);
    if (walker) h.scene()->addChild(walker);
    return walker;
  }

  // The frame made by the latest loadWalker(), kept so that tests can compare a part's frame by
  // identity. After a new stage it is right again once loadWalker() has run.
  SheetFrame* headFrame_ = nullptr;
};

// One movement event with the step it was reported in. Equality covers all three fields, so a
// whole run can be compared with an expected list, extra or missing events included.
struct Event {
  int step;
  AnimationEvent event;
  std::string animation;
  bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
  // Indexed by the enumerator's value: the order must follow AnimationEvent, and a new enumerator
  // needs its name here.
  const char* names[] = {"start", "complete", "loop-complete"};
  return out << e.animation << " " << names[static_cast<int>(e.event)] << " @" << e.step;
}

// Steps the stage, numbering steps from 1, and records movement events with the step they fell in.
struct EventLog {
  explicit EventLog(Armature* armature) {
    // The callback keeps the address of this log, so the log must not be copied or moved and has
    // to outlive the stepping of its armature.
    armature->animation().setEventCallback(
        [this](Armature*, AnimationEvent event, const std::string& name) {
          events.push_back({step, event, name});
        });
  }
  void run(StageHarness& h, int steps) {
    for (int i = 0; i < steps; ++i) {
      // Raised before the frame runs, so an event in the very first frame carries step 1. The
      // count goes on over several run() calls.
      ++step;
      h.frames(1);
    }
  }
  int step = 0;
  std::vector<Event> events;
};

// Each case gets its own stage, so no time or event carries over. Start is expected in step 1 and
// not inside play(), although isPlaying() and currentName() answer for the new animation at once.
TEST_F(ArmatureTest, EventsFallInTheStepsWhereTheAnimationTimeIsUsedUp) {
  using enum AnimationEvent;
  struct Case {
    const char* animation;
    // The third argument of play(): -1 takes the loop setting from the export, 0 plays once, 1
    // repeats, whatever the export says.
    int loop;
    // For "sway" the loop ends lie at 12.6, 25.2 and 37.8 steps, and each is reported in the step
    // that passes it: 13, 26 and 38.
    std::vector<Event> expected;
    bool playingAfter;
  };
  // "once" lasts 0.25 s (15 steps) and does not loop; "cycle" lasts 0.2 s (12 steps) and loops;
  // "sway" loops every 0.21 s (12.6 steps): what a loop's last step runs past its end counts
  // towards the next, so its third loop ends a step sooner than its first two.
  const Case cases[] = {
      {"once", -1, {{1, Start, "once"}, {15, Complete, "once"}}, false},
      {"cycle",
       -1,
       {{1, Start, "cycle"},
        {12, LoopComplete, "cycle"},
        {24, LoopComplete, "cycle"},
        {36, LoopComplete, "cycle"}},
       true},
      {"once",
       1,
       {{1, Start, "once"}, {15, LoopComplete, "once"}, {30, LoopComplete, "once"}},
       true},
      {"cycle", 0, {{1, Start, "cycle"}, {12, Complete, "cycle"}}, false},
      {"sway",
       -1,
       {{1, Start, "sway"},
        {13, LoopComplete, "sway"},
        {26, LoopComplete, "sway"},
        {38, LoopComplete, "sway"}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.animation) + " loop " + std::to_string(c.loop));
    StageHarness h;
    loadWalker();
    Armature* walker = addWalker(h);
    ASSERT_NE(walker, nullptr);
    EventLog log(walker);
    ASSERT_TRUE(walker->animation().play(c.animation, -1, c.loop));
    EXPECT_TRUE(walker->animation().isPlaying());
    EXPECT_EQ(walker->animation().currentName(), c.animation);
    // Forty steps reach the latest expected event, at 38, and stop before the next loop end of any
    // case, the earliest being "once" looped at 45. The comparison therefore also catches events
    // too many.
    log.run(h, 40);
    EXPECT_EQ(log.events, c.expected);
    EXPECT_EQ(walker->animation().isPlaying(), c.playingAfter);
    // The name stays after a Complete too: an animation that has ended still counts as the current
    // one.
    EXPECT_EQ(walker->animation().currentName(), c.animation);
  }
}

// Follows one walker through two animations, reading the parts between steps, to show that a pose
// comes from the frame reached and not from what an earlier animation left.
TEST_F(ArmatureTest, FramesChangeThePartsTheyNameAndHoldTheLastFrameAtTheEnd) {
  StageHarness h;
  loadWalker();
  Armature* walker = addWalker(h);
  ASSERT_NE(walker, nullptr);
  // Parts are posed when asked for (or drawn), so each look asks again.
  auto body = [walker] { return walker->part("body"); };
  auto flag = [walker] { return walker->part("flag"); };
  auto head = [walker] { return walker->part("head"); };
  ASSERT_NE(body(), nullptr);
  ASSERT_NE(flag(), nullptr);
  walker->animation().play("once");
  h.frames(5);  // 0.083 s: the first frame
  EXPECT_EQ(body()->position(), Vec2(0, 20));
  EXPECT_FALSE(flag()->isVisible()) << "the flag has no picture of its own";
  h.frames(1);  // 0.1 s: the second frame
  EXPECT_EQ(body()->position(), Vec2(0, 30));
  ASSERT_TRUE(flag()->isVisible());
  // The flag's picture comes from the frame and is a file, so it is checked through the texture's
  // name; the head's would be checked through its sprite frame.
  EXPECT_EQ(flag()->texture()->name(), "fx/ring.png");
  EXPECT_EQ(flag()->opacity(), 128);
  h.frames(30);  // long past the end
  EXPECT_EQ(body()->position(), Vec2(0, 30));
  EXPECT_TRUE(flag()->isVisible());

  // No step runs between this call and the next check. The flag shown by "once" must be hidden
  // again by asking for the part alone.
  walker->animation().play("cycle");
  EXPECT_FALSE(flag()->isVisible()) << "a new animation shows its first frame at once";
  h.frames(6);
  EXPECT_EQ(head()->rotation(), 30);
  EXPECT_FALSE(head()->isVisible());
  h.frames(6);  // the loop starts again from the defaults
  EXPECT_EQ(head()->rotation(), 0);
  EXPECT_TRUE(head()->isVisible());
}

TEST_F(ArmatureTest, PartsArePosedWhenDrawnAsTheyStandAfterTheLastStep) {
  StageHarness h;
  loadWalker();
  Armature* walker = addWalker(h);
  ASSERT_NE(walker, nullptr);
  // Fetched before the steps on purpose: a call to part() after them would pose the sprite itself
  // and hide whether visit() does it.
  Sprite* body = walker->part("body");
  walker->animation().play("once");
  h.frames(6);  // 0.1 s: the second frame
  RecordingRenderer renderer;
  walker->visit(renderer, Transform{}, 255);
  EXPECT_EQ(body->position(), Vec2(0, 30)) << "a sprite held from before is posed by drawing";
  EXPECT_FALSE(renderer.calls.empty());
}

// Needs no harness, as nothing is stepped: it uses the stage that SetUp() loaded. The children
// stand in drawing order, back to front, and show the default poses because no animation has been
// played.
TEST_F(ArmatureTest, PartsComeFromFramesAndFilesInZOrderWithTheDefaultPoses) {
  Armature* walker = Armature::create("walker");
  ASSERT_NE(walker, nullptr);
  EXPECT_EQ(walker->contentSize(), Size(100, 120));
  ASSERT_EQ(walker->children().size(), 3u);
  EXPECT_EQ(walker->children()[0]->name(), "flag");
  EXPECT_EQ(walker->children()[1]->name(), "body");
  EXPECT_EQ(walker->children()[2]->name(), "head");
  Sprite* body = walker->part("body");
  EXPECT_EQ(body->texture()->name(), "fx/dot.png");
  EXPECT_EQ(body->scaleX(), 2);
  EXPECT_EQ(body->scaleY(), 2);
  // Compared by identity: the head must use the very frame in the cache, while the body's picture
  // is loaded from a file.
  EXPECT_EQ(walker->part("head")->frame(), headFrame_);
  EXPECT_EQ(walker->part("head")->position(), Vec2(0, 60));
  EXPECT_EQ(walker->part("tail"), nullptr);
  EXPECT_FALSE(walker->animation().isPlaying());
  EXPECT_EQ(walker->animation().currentName(), "");

  // A second armature from the same export, so one load registers more than one name.
  Armature* marker = Armature::create("marker");
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->contentSize(), Size(10, 10));
}

TEST_F(ArmatureTest, BlendCrossFadesFromThePoseShownAndTweenInterpolatesFrames) {
  struct Case {
    const char* animation;
    // The second argument of play(): -1 takes the blend time from the export, 0 jumps straight to
    // the new pose, and a positive value replaces the export's time in seconds.
    float blend;
    // Steps counted from play(), in rising order. With a blend of 0.2 s, or 12 steps, step 3 is a
    // quarter of the way from 20 to 80: 20 + 60 / 4 = 35.
    std::vector<std::pair<int, Vec2>> bodyAfterSteps;
  };
  const Case cases[] = {
      // "lift" moves the body from (0, 20) to (0, 80) with a blend of 0.1 s in its data.
      {"lift", -1, {{0, {0, 20}}, {3, {0, 50}}, {6, {0, 80}}, {9, {0, 80}}}},
      {"lift", 0, {{0, {0, 80}}}},
      {"lift", 0.2f, {{3, {0, 35}}, {12, {0, 80}}}},
      // "glide" tweens (0, 0) to (40, 0) over its first 0.2 s, then holds.
      {"glide", -1, {{0, {0, 0}}, {6, {20, 0}}, {12, {40, 0}}, {30, {40, 0}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.animation) + " blend " + std::to_string(c.blend));
    StageHarness h;
    loadWalker();
    Armature* walker = addWalker(h);
    ASSERT_NE(walker, nullptr);
    walker->animation().play(c.animation, c.blend);
    int step = 0;
    for (auto [at, expected] : c.bodyAfterSteps) {
      // Runs just the steps still missing since the last look. At step 0 that is none, so the pose
      // is read straight after play().
      h.frames(at - step);
      step = at;
      Vec2 p = walker->part("body")->position();
      EXPECT_NEAR(p.x, expected.x, 1e-3) << "after step " << step;
      EXPECT_NEAR(p.y, expected.y, 1e-3) << "after step " << step;
    }
  }
  StageHarness h;
  loadWalker();
  Armature* walker = addWalker(h);
  walker->animation().play("glide");
  // Six of the tween's twelve steps are half of it: 2 + (-1 - 2) * 0.5 = 0.5.
  h.frames(6);
  EXPECT_NEAR(walker->part("body")->scaleY(), 0.5, 1e-3) << "scale tweens from its default 2 to -1";
}

// Counts destructions, to tell an armature that is freed from one merely taken out of the tree.
// The counter is static and shared, so each use sets it to 0 first.
struct CountedArmature : Armature {
  static inline int destroyed = 0;
  ~CountedArmature() override { ++destroyed; }
};

TEST_F(ArmatureTest, TheCompleteCallbackMayRemoveTheArmatureOrPlayAnother) {
  using enum AnimationEvent;
  {
    StageHarness h;
    loadWalker();
    CountedArmature::destroyed = 0;
    // Built directly, since Armature::create() would make a plain Armature and its end would not
    // be counted.
    auto* walker = makeAutoreleased<CountedArmature>(std::string("walker"));
    ASSERT_NE(walker, nullptr);
    h.scene()->addChild(walker);
    int completes = 0;
    walker->animation().setEventCallback([&](Armature* a, AnimationEvent e, const std::string&) {
      if (e != Complete) return;
      // Counted before the callback is replaced: the replacement may destroy this lambda and its
      // captures, so the lines after it use nothing but the parameter a.
      ++completes;
      a->animation().setEventCallback({});  // replacing itself while it runs
      a->removeFromParent();
    });
    walker->animation().play("once");
    // "once" lasts 15 steps. After 14 the walker must still be in the scene, so the next single
    // step is the one that removes it.
    h.frames(14);
    EXPECT_EQ(h.scene()->children().size(), 1u);
    h.frames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_TRUE(h.scene()->children().empty());
    EXPECT_EQ(CountedArmature::destroyed, 1) << "released once the step no longer needs it";
    // Steps on without the walker, to show that nothing still tries to advance it.
    h.frames(30);
  }
  {
    // An effect node that carries the armature and goes away when it ends.
    StageHarness h;
    loadWalker();
    CountedArmature::destroyed = 0;
    Node* effect = Node::create();
    h.scene()->addChild(effect);
    auto* walker = makeAutoreleased<CountedArmature>(std::string("walker"));
    ASSERT_NE(walker, nullptr);
    effect->addChild(walker);
    // Here the callback removes the parent, and the armature goes with it while its own step is
    // still running. Step 12 is the end of the first loop of "cycle".
    walker->animation().setEventCallback([effect](Armature*, AnimationEvent e, const std::string&) {
      if (e == LoopComplete) effect->removeFromParent();
    });
    walker->animation().play("cycle");
    h.frames(12);
    EXPECT_TRUE(h.scene()->children().empty());
    EXPECT_EQ(CountedArmature::destroyed, 1);
    h.frames(30);
  }
  {
    StageHarness h;
    loadWalker();
    Armature* walker = addWalker(h);
    ASSERT_NE(walker, nullptr);
    EventLog log(walker);
    // Takes the place of the callback that EventLog installed but writes to the same log, so that
    // it can also start the next animation.
    walker->animation().setEventCallback(
        [&](Armature* a, AnimationEvent e, const std::string& name) {
          log.events.push_back({log.step, e, name});
          if (e == Complete && name == "once") a->animation().play("cycle");
        });
    walker->animation().play("once");
    log.run(h, 30);
    // The new animation is started in step 15 and begins to use time in step 16, where its Start
    // falls. Its first loop of 12 steps ends at 15 + 12 = 27.
    std::vector<Event> expected = {{1, Start, "once"},
                                   {15, Complete, "once"},
                                   {16, Start, "cycle"},
                                   {27, LoopComplete, "cycle"}};
    EXPECT_EQ(log.events, expected);
  }
}

TEST_F(ArmatureTest, PausingTheNodeOrTheAnimationHoldsTheTime) {
  using enum AnimationEvent;
  struct Case {
    const char* name;
    // Pausing the node and pausing the animation are held to the same result, so the two cases
    // differ in these calls alone.
    std::function<void(Armature*)> pause, resume;
  };
  const Case cases[] = {
      {"node", [](Armature* a) { a->pause(); }, [](Armature* a) { a->resume(); }},
      {"animation", [](Armature* a) { a->animation().pause(); },
       [](Armature* a) { a->animation().resume(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StageHarness h;
    loadWalker();
    Armature* walker = addWalker(h);
    ASSERT_NE(walker, nullptr);
    EventLog log(walker);
    walker->animation().play("once");
    log.run(h, 10);
    c.pause(walker);
    log.run(h, 30);
    c.resume(walker);
    log.run(h, 10);
    // Ten steps are played, 30 pass while paused, and the 5 still missing from 15 follow: 10 + 30
    // + 5 = 45. The log goes on counting steps during the pause.
    std::vector<Event> expected = {{1, Start, "once"}, {45, Complete, "once"}};
    EXPECT_EQ(log.events, expected);
  }
}

TEST_F(ArmatureTest, UnknownNamesLogOneLineAndChangeNothing) {
  StageHarness h;
  loadWalker();
  Armature* walker = addWalker(h);
  ASSERT_NE(walker, nullptr);
  walker->animation().play("cycle");
  h.frames(3);
  {
    LogCapture log;
    EXPECT_FALSE(walker->animation().play("fly"));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("walker"), std::string::npos) << log.lines[0].text;
    EXPECT_NE(log.lines[0].text.find("\"fly\""), std::string::npos) << log.lines[0].text;
    // A game asks again at every jump: the damaged file is said once.
    EXPECT_FALSE(walker->animation().play("fly"));
    // Asked through a second armature, so what has been reported is remembered beyond the single
    // instance.
    Armature* other = addWalker(h);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->animation().play("fly"));
    EXPECT_EQ(log.lines.size(), 1u);
  }
  EXPECT_EQ(walker->animation().currentName(), "cycle");
  EXPECT_TRUE(walker->animation().isPlaying());
  // Still the three steps from before: a refused play() neither restarts nor shifts the running
  // animation.
  EXPECT_NEAR(walker->animation().elapsed(), 3.0 / 60, 1e-6);
  {
    LogCapture log;
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("nobody"), std::string::npos) << log.lines[0].text;
  }
}

TEST_F(ArmatureTest, APictureThatIsNeitherAFrameNorAFileRefusesTheArmature) {
  // The export is already loaded when the frames go. Creation fails all the same, because pictures
  // are resolved for each new armature and not when the export is loaded.
  Stage::current()->frames().removeAll();
  LogCapture log;
  EXPECT_EQ(Armature::create("walker"), nullptr);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("\"fx-head\""), std::string::npos) << log.lines[0].text;
  EXPECT_NE(log.lines[0].text.find("fx/walker.ExportJson"), std::string::npos);
}

TEST_F(ArmatureTest, ADamagedPictureLeavesItsPartsBlankAndTheRestPlays) {
  // Done before the new stage is made: its texture cache starts empty, so the damaged bytes are
  // read and not a picture decoded earlier. Unlike a name that matches nothing, an unreadable
  // picture does not refuse the armature.
  std::ofstream(root_ / "fx/dot.png", std::ios::binary | std::ios::trunc) << "not a png";
  StageHarness h;
  loadWalker();
  // Capturing starts after loadWalker(), so the one line expected below comes from creating the
  // walker.
  LogCapture log;
  Armature* walker = addWalker(h);
  ASSERT_NE(walker, nullptr);
  ASSERT_EQ(log.lines.size(), 1u);  // the texture loader's, naming the file
  EXPECT_NE(log.lines[0].text.find("fx/dot.png"), std::string::npos) << log.lines[0].text;
  EXPECT_FALSE(walker->part("body")->isVisible());
  EXPECT_TRUE(walker->part("head")->isVisible());
  EXPECT_EQ(walker->part("head")->frame(), headFrame_);
  walker->animation().play("once");
  h.frames(20);  // its second frame shows ring.png on the flag
  EXPECT_TRUE(walker->part("flag")->isVisible());
  // The second frame of "once" also moves the body, but a part without a usable picture must stay
  // hidden.
  EXPECT_FALSE(walker->part("body")->isVisible());
}

TEST_F(ArmatureTest, AFileLoadsOnceAndAnotherFileMayNotRedefineAnArmature) {
  LogCapture log;
  // SetUp() has already loaded this file. Asking again succeeds silently, whereas a different file
  // with the same armature name is refused.
  EXPECT_TRUE(Stage::current()->armatures().load("fx/walker.ExportJson"));
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(Stage::current()->armatures().load("fx/walker_again.ExportJson"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].text.find("fx/walker_again.ExportJson"), std::string::npos);
  EXPECT_NE(log.lines[0].text.find("already loaded from fx/walker.ExportJson"), std::string::npos)
      << log.lines[0].text;
  // The first definition must survive the refused load unchanged.
  EXPECT_EQ(Stage::current()->armatures().find("walker")->size, Size(100, 120));
}

// A broken export and what its log line must contain; the line has to name the file as well.
struct DamagedCase {
  const char* file;
  const char* reason;  // a piece of the one log line
};

TEST_F(ArmatureTest, DamagedExportsLoadNothingAndLogOneLineNamingFileAndReason) {
  const DamagedCase cases[] = {
      {"fx/bad_truncated.ExportJson", "not valid JSON"},
      {"fx/bad_not_json.ExportJson", "not valid JSON"},
      {"fx/bad_garbage.ExportJson", "not valid JSON"},
      {"fx/bad_top_array.ExportJson", "expected an object at the top"},
      {"fx/bad_no_armatures.ExportJson", "armatures: is empty"},
      {"fx/bad_size_type.ExportJson", "armature \"a\".size: expected [x, y]"},
      {"fx/bad_negative_size.ExportJson", "armature \"a\".size: must be between 0 and"},
      {"fx/bad_missing_parts.ExportJson", "armature \"a\": missing \"parts\""},
      {"fx/bad_too_many_parts.ExportJson", "300 entries, more than the 256 allowed"},
      {"fx/bad_duplicate_part.ExportJson", "\"p\" is used twice"},
      {"fx/bad_opacity.ExportJson", "parts[0].opacity: must be between 0 and 255"},
      {"fx/bad_position_shape.ExportJson", "parts[0].position: expected [x, y]"},
      {"fx/bad_unknown_part.ExportJson", "frames[0].parts.tail: names the unknown part \"tail\""},
      {"fx/bad_negative_duration.ExportJson", "frames[0].duration: must be between 0.001"},
      {"fx/bad_zero_duration.ExportJson", "frames[0].duration: must be between 0.001"},
      {"fx/bad_huge_duration.ExportJson", "frames[0].duration: must be between 0.001 and 3600"},
      {"fx/bad_missing_duration.ExportJson", "frames[0]: missing \"duration\""},
      {"fx/bad_empty_frames.ExportJson", "animations.x.frames: is empty"},
      {"fx/bad_loop_type.ExportJson", "animations.x.loop: expected true or false"},
      {"fx/bad_picture_escape.ExportJson", "picture \"../../outside.png\" leaves the asset tree"},
      {"fx/bad_frame_picture_escape.ExportJson", "picture \"/etc/passwd\" leaves the asset tree"},
      {"fx/no_such_file.ExportJson", "cannot be read"},
      {"../outside.ExportJson", "leaves the asset tree"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh capture for each case, so the count of one line belongs to this file alone.
    LogCapture log;
    EXPECT_FALSE(Stage::current()->armatures().load(c.file));
    ASSERT_EQ(log.lines.size(), 1u);
    const std::string& line = log.lines[0].text;
    EXPECT_NE(line.find(c.file), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    // All cases share one stage. An armature "a" left behind by a file that failed half way would
    // be found here.
    EXPECT_EQ(Stage::current()->armatures().find("a"), nullptr);
  }
}

}  // namespace
}  // namespace engine::gfxtest
