/*
 * Checks the engine's sound through two backends: a silent one that records its calls and one that
 * plays through SDL_mixer on SDL's dummy driver. The fixture gives each test its own asset folder,
 * captured log and stage. Helpers build small WAV and MIDI files as byte strings, which tests
 * write below the asset root and then name by relative path. Calls go to a backend held directly
 * or to the current stage's one through audio(), and the results are read from return values,
 * recorded events and log lines. Mixer tests skip when SDL audio cannot start, and must close one
 * mixer before opening another.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/sdl/mixer_audio.h"
#include "engine/stage/stage.h"
#include "support/log_capture.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// The braces build the string from two characters, so a zero byte is kept instead of ending the
// text. Low byte first: 0x1234 gives 34 12.
std::string le16(uint16_t v) { return {char(v & 0xff), char(v >> 8)}; }
std::string le32(uint32_t v) { return le16(uint16_t(v & 0xffff)) + le16(uint16_t(v >> 16)); }
std::string be16(uint16_t v) { return {char(v >> 8), char(v & 0xff)}; }
// High half first, as MIDI files want: 6 gives 00 00 00 06, where le32 would give 06 00 00 00.
std::string be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v & 0xffff)); }

// A 16-bit PCM WAV of a short square wave.
std::string pcmWav(uint16_t channels = 1, uint32_t rate = 22050, uint32_t frames = 2205) {
  std::string data;
  // The level flips every 25 samples between 0xe0c0, which is -8000 as a signed 16-bit number, and
  // 8000. At the default 22050 samples a second that is a tone of 441 Hz lasting a tenth of a
  // second. With no channels the loop adds nothing and just a header is left.
  for (uint32_t i = 0; i < frames * channels; ++i) data += le16((i / 25) % 2 ? 8000 : 0xe0c0);
  // The RIFF size leaves out its own eight bytes of tag and length, hence 36 header bytes plus the
  // data. The defaults give 4410 data bytes, a RIFF size of 4446 and a file of 4454 bytes.
  return "RIFF" + le32(uint32_t(36 + data.size())) + "WAVE" + "fmt " + le32(16) + le16(1) +
         le16(channels) + le32(rate) + le32(rate * channels * 2) + le16(uint16_t(channels * 2)) +
         le16(16) + "data" + le32(uint32_t(data.size())) + data;
}

// A one-track standard MIDI file: one quarter-note middle C on a piano.
std::string tinyMidi() {
  // The lengths are passed because the events hold zero bytes, at which a plain C string would
  // end. Each event starts with its delay in ticks: the note's release waits 0x60, or 96, which is
  // one quarter note at the header's 96 ticks per quarter. The last event, ff 2f 00, ends the
  // track.
  std::string events = std::string("\x00\xc0\x00", 3) + std::string("\x00\x90\x3c\x64", 4) +
                       std::string("\x60\x80\x3c\x40", 4) + std::string("\x00\xff\x2f\x00", 4);
  // The six header bytes are format 0, one track and 96 ticks per quarter note. The track length
  // counts the event bytes alone, 15 here.
  return "MThd" + be32(6) + be16(0) + be16(1) + be16(96) + "MTrk" + be32(uint32_t(events.size())) +
         events;
}

// A private asset tree in a temporary folder, the log captured, and a stage
// of the test's own, whose sound goes with it.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldRoot_ = assets::root();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running side by side apart, and the suite and test names
    // do the same for tests within one process.
    std::string leaf = "flipside_audio_" + std::to_string(::getpid()) + "_" +
                       info->test_suite_name() + "_" + info->name();
    std::replace(leaf.begin(), leaf.end(), '/', '_');  // parameterised names have slashes
    dir_ = fs::temp_directory_path() / leaf;
    // A run that died before TearDown may have left a folder of the same name, and its files would
    // make a missing sound seem present.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "assets" / "music");
    assets::setRoot(dir_ / "assets");
    // Each entry reads like "INFO audio: text", a form the tests match on. The lambda holds this,
    // so it must be taken out before the fixture goes.
    log::setSink([this](LogLevel level, const std::string& tag, const std::string& text) {
      lines_.push_back(std::string(log::levelName(level)) + " " + tag + ": " + text);
    });
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void TearDown() override {
    // The sink goes first, because it writes to lines_ and must not outlive it. What the stage
    // logs when it is destroyed after TearDown is therefore not recorded.
    log::setSink({});
    assets::setRoot(oldRoot_);
    fs::remove_all(dir_);
  }

  // Writes an asset-tree relative file.
  void writeAsset(const std::string& relative, const std::string& bytes) {
    std::ofstream(dir_ / "assets" / relative, std::ios::binary) << bytes;
  }

  int linesNaming(const std::string& text) const {
    int n = 0;
    // The comparison adds 0 or 1, so a line that holds the text twice still counts once.
    for (const auto& line : lines_) n += line.find(text) != std::string::npos;
    return n;
  }

  fs::path dir_;
  fs::path oldRoot_;
  std::vector<std::string> lines_;
  // Built with the fixture, before SetUp, so a test body already has a stage to set a backend or
  // observer on.
  Stage stage_;
};

// Opens the mixer (on the dummy driver the fixture asks for) or skips the test.
#define OPEN_MIXER_OR_SKIP(var)                                                 \
  auto var = MixerAudio::open();                                                \
  if (!var)                                                                     \
  GTEST_SKIP() << "SDL audio cannot start here, not even on the dummy driver: " \
               << (lines_.empty() ? std::string() : lines_.back())

// ---- Music state machine, the same table for both backends -----------------

enum class Step { Play, PlayMissing, Pause, Resume, Stop };

// One row: the calls to make on a fresh backend, and whether music must be playing after the last
// of them.
struct MusicCase {
  const char* name;
  std::vector<Step> steps;
  bool playing;
};

// The rows pin down the awkward orders. Pauses do not add up, so one resume undoes two; a pause
// before any start does not hold back a later play; a stop forgets the tune, so resume has nothing
// to bring back; and a play that fails leaves the current tune running.
const std::vector<MusicCase> kMusicCases = {
    {"never started", {}, false},
    {"started", {Step::Play}, true},
    {"paused", {Step::Play, Step::Pause}, false},
    {"resumed", {Step::Play, Step::Pause, Step::Resume}, true},
    {"paused twice then resumed", {Step::Play, Step::Pause, Step::Pause, Step::Resume}, true},
    {"resumed while playing", {Step::Play, Step::Resume}, true},
    {"paused before any start", {Step::Pause}, false},
    {"resumed before any start", {Step::Resume}, false},
    {"started after a stray pause", {Step::Pause, Step::Play}, true},
    {"started again while paused", {Step::Play, Step::Pause, Step::Play}, true},
    {"stopped", {Step::Play, Step::Stop}, false},
    {"resumed after a stop", {Step::Play, Step::Stop, Step::Resume}, false},
    {"missing tune keeps the current one", {Step::Play, Step::PlayMissing}, true},
    {"missing tune starts nothing", {Step::PlayMissing}, false},
};

class MusicStateTest : public AudioTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Gives null when the mixer cannot open, which the caller must check. The silent backend needs
  // no sound system, so its run is not skipped.
  std::unique_ptr<AudioBackend> makeBackend() {
    if (std::string(GetParam()) == "silent") return std::make_unique<SilentAudio>();
    return MixerAudio::open();
  }
};

TEST_P(MusicStateTest, FollowsTheCallSequence) {
  writeAsset("music/tune.wav", pcmWav());
  for (const MusicCase& c : kMusicCases) {
    SCOPED_TRACE(c.name);
    // Made anew inside the loop, so no state passes from one row to the next and the mixer of one
    // row is closed before the next row opens its own.
    auto backend = makeBackend();
    if (!backend) GTEST_SKIP() << "SDL audio cannot start here, not even on the dummy driver";
    for (Step step : c.steps) {
      switch (step) {
        case Step::Play:
          // The tune lasts a tenth of a second; looping keeps it from running out before the final
          // check.
          backend->playMusic("music/tune.wav", true);
          break;
        case Step::PlayMissing:
          // No file of this name is written, so the call has to fail at finding the sound.
          backend->playMusic("music/none.wav", true);
          break;
        case Step::Pause:
          backend->pauseMusic();
          break;
        case Step::Resume:
          backend->resumeMusic();
          break;
        case Step::Stop:
          backend->stopMusic();
          break;
      }
    }
    EXPECT_EQ(backend->isMusicPlaying(), c.playing);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, MusicStateTest, ::testing::Values("silent", "mixer"),
                         [](const auto& test) { return std::string(test.param); });

// ---- Silent backend ---------------------------------------------------------

TEST_F(AudioTest, SilentAudioRecordsEveryAcceptedCallInOrder) {
  writeAsset("music/bg.mid", tinyMidi());
  writeAsset("music/jump.wav", pcmWav());
  SilentAudio silent;
  EXPECT_TRUE(silent.preloadMusic("music/bg.mid"));
  EXPECT_TRUE(silent.preloadEffect("music/jump.wav"));
  silent.playMusic("music/bg.mid", true);
  int first = silent.playEffect("music/jump.wav", 1.0f, 0.0f, 1.0f);
  int second = silent.playEffect("music/jump.wav", 1.5f, -0.5f, 0.25f);
  silent.pauseMusic();
  silent.resumeMusic();
  silent.stopMusic();

  EXPECT_GE(first, 0);
  EXPECT_GE(second, 0);
  EXPECT_NE(first, second);
  // Fields left out keep their defaults. The first effect was played with pitch 1, pan 0 and gain
  // 1 and lists none of them, so those defaults have to be the neutral settings.
  std::vector<AudioEvent> expected = {
      {.op = AudioOp::PreloadMusic, .path = "music/bg.mid"},
      {.op = AudioOp::PreloadEffect, .path = "music/jump.wav"},
      {.op = AudioOp::PlayMusic, .path = "music/bg.mid", .loop = true},
      {.op = AudioOp::PlayEffect, .path = "music/jump.wav"},
      {.op = AudioOp::PlayEffect,
       .path = "music/jump.wav",
       .pitch = 1.5f,
       .pan = -0.5f,
       .gain = 0.25f},
      {.op = AudioOp::PauseMusic, .path = {}},
      {.op = AudioOp::ResumeMusic, .path = {}},
      {.op = AudioOp::StopMusic, .path = {}},
  };
  EXPECT_EQ(silent.calls(), expected);
  EXPECT_TRUE(lines_.empty());
  silent.clearCalls();
  EXPECT_TRUE(silent.calls().empty());
}

// A soak plays effects for hours: the record keeps the latest calls, in
// order, and counts what it let go, so its memory stays flat.
TEST_F(AudioTest, SilentAudioKeepsOnlyTheLatestCalls) {
  writeAsset("music/jump.wav", pcmWav());
  SilentAudio silent;
  // Enough plays to overflow the record several times over, with 3 more so that the total is no
  // whole multiple of the limit.
  const size_t played = 5 * SilentAudio::kKeptCalls + 3;
  for (size_t i = 0; i < played; ++i) {
    silent.playEffect("music/jump.wav", 1.0f, 0.0f, static_cast<float>(i % 2));
  }
  silent.pauseMusic();
  const auto& calls = silent.calls();
  // The size may lie anywhere from the limit to twice the limit, which leaves the backend free to
  // drop old calls in blocks instead of one at a time.
  EXPECT_GE(calls.size(), SilentAudio::kKeptCalls);
  EXPECT_LE(calls.size(), 2 * SilentAudio::kKeptCalls);
  // Kept and dropped calls together must give each play plus the one pause, so no call goes
  // uncounted.
  EXPECT_EQ(silent.droppedCalls() + calls.size(), played + 1);
  EXPECT_EQ(calls.back().op, AudioOp::PauseMusic);
  // The gain alternates with the call's number: what is kept is in order, the newest last.
  for (size_t i = 0; i + 1 < calls.size(); ++i) {
    // Turns a place in the record into the call's number since the start: with 7 calls dropped,
    // entry 0 is call 7, whose gain is 1. The loop stops before the last entry, which is the pause
    // and has no such gain.
    size_t number = silent.droppedCalls() + i;
    EXPECT_EQ(calls[i].gain, static_cast<float>(number % 2)) << i;
  }
  silent.clearCalls();
  EXPECT_EQ(silent.droppedCalls(), 0u);
}

TEST_F(AudioTest, CurrentBackendIsSilentUntilOneIsSet) {
  EXPECT_NE(dynamic_cast<SilentAudio*>(&audio()), nullptr);
  auto owned = std::make_unique<SilentAudio>();
  // Ownership moves away in the next line, so the address is noted first to recognise the backend
  // later.
  SilentAudio* mine = owned.get();
  setAudioBackend(std::move(owned));
  EXPECT_EQ(&audio(), mine);
  // Null does not leave the stage without a backend; a silent one takes the place of the test's.
  setAudioBackend(nullptr);
  EXPECT_NE(&audio(), mine);
  EXPECT_NE(dynamic_cast<SilentAudio*>(&audio()), nullptr);
}

// Plays nothing and says when it goes.
class GoneAudio final : public AudioBackend {
 public:
  // The flag is held by reference and written in the destructor, so it must outlive the backend,
  // including one owned by a stage.
  explicit GoneAudio(bool& gone) : gone_(gone) {}
  ~GoneAudio() override { gone_ = true; }
  bool isMusicPlaying() const override { return false; }

 private:
  bool onPreloadMusic(const std::string&, const fs::path&) override { return true; }
  void onPlayMusic(const std::string&, const fs::path&, bool) override {}
  void onPauseMusic() override {}
  void onResumeMusic() override {}
  void onStopMusic() override {}
  bool onPreloadEffect(const std::string&, const fs::path&) override { return true; }
  int onPlayEffect(const std::string&, const fs::path&, float, float, float) override { return 0; }
  bool& gone_;
};

// The sound is the stage's: a stage made inside another starts silent and
// unheard, and when it goes its backend goes with it and the outer stage's
// sound is back as it was.
TEST_F(AudioTest, EachStageHasItsOwnBackendAndObserver) {
  auto owned = std::make_unique<SilentAudio>();
  SilentAudio* outer = owned.get();
  setAudioBackend(std::move(owned));
  std::vector<AudioEvent> heard;
  // Set while the outer stage is current, so it belongs to that stage and stays with it when the
  // inner one takes over.
  setAudioObserver([&](const AudioEvent& e) { heard.push_back(e); });
  bool innerGone = false;
  {
    Stage inner;
    EXPECT_NE(&audio(), outer);
    EXPECT_NE(dynamic_cast<SilentAudio*>(&audio()), nullptr);
    setAudioBackend(std::make_unique<GoneAudio>(innerGone));
    // Goes to the inner stage's backend. Neither the outer observer nor the outer record may
    // notice it, which the counts of 1 after the block confirm.
    audio().stopMusic();
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(innerGone);
  }
  EXPECT_TRUE(innerGone);
  EXPECT_EQ(&audio(), outer);
  audio().stopMusic();
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(outer->calls().size(), 1u);
}

// With no stage there is no sound to set or hear: each such call says so in
// one line, and playing goes nowhere without a crash.
TEST(AudioWithoutAStage, IsRefusedWithOneLineEach) {
  // A plain TEST has no fixture and so no stage, which is the condition under test; the log is
  // therefore caught by this object instead.
  testing::LogCapture log;
  bool gone = false;
  // The backend is handed over by move, so a refused one has no other owner and must be destroyed
  // at once. The flag shows that it neither leaks nor lingers.
  setAudioBackend(std::make_unique<GoneAudio>(gone));
  EXPECT_TRUE(gone);
  setAudioObserver([](const AudioEvent&) {});
  audio().stopMusic();
  // One line each for setting the backend, setting the observer and stopping the music.
  ASSERT_EQ(log.lines.size(), 3u);
  for (const auto& line : log.lines) {
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.text.find("needs a stage"), std::string::npos) << line.text;
  }
}

// ---- Observer ---------------------------------------------------------------

TEST_F(AudioTest, ObserverHearsEveryPlayPauseResumeAndStopEvenWhenRefused) {
  writeAsset("music/jump.wav", pcmWav());
  std::vector<AudioEvent> heard;
  setAudioObserver([&](const AudioEvent& e) { heard.push_back(e); });
  AudioBackend& backend = audio();
  // The two preloads must not reach the observer, so the expected list starts at the first play.
  backend.preloadMusic("music/jump.wav");
  backend.preloadEffect("music/jump.wav");
  backend.playMusic("music/jump.wav", false);
  // This file does not exist, yet the event is expected with its settings intact: the observer
  // hears what was asked for, not what was played.
  backend.playEffect("music/missing.wav", 2.0f, 1.0f, 0.5f);
  backend.pauseMusic();
  backend.resumeMusic();
  backend.stopMusic();
  std::vector<AudioEvent> expected = {
      {.op = AudioOp::PlayMusic, .path = "music/jump.wav"},
      {.op = AudioOp::PlayEffect,
       .path = "music/missing.wav",
       .pitch = 2.0f,
       .pan = 1.0f,
       .gain = 0.5f},
      {.op = AudioOp::PauseMusic, .path = {}},
      {.op = AudioOp::ResumeMusic, .path = {}},
      {.op = AudioOp::StopMusic, .path = {}},
  };
  EXPECT_EQ(heard, expected);

  // An empty function takes the observer away; the pause after it must leave the count at 5.
  setAudioObserver({});
  backend.pauseMusic();
  EXPECT_EQ(heard.size(), expected.size());
}

TEST_F(AudioTest, OpNamesAreDistinct) {
  std::vector<std::string> names;
  for (AudioOp op :
       {AudioOp::PreloadMusic, AudioOp::PlayMusic, AudioOp::PauseMusic, AudioOp::ResumeMusic,
        AudioOp::StopMusic, AudioOp::PreloadEffect, AudioOp::PlayEffect}) {
    std::string name = audioOpName(op);
    // Counted before the name is added, so a repeat is caught against the names that came earlier.
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
    names.push_back(name);
  }
  EXPECT_EQ(names.back(), "play-effect");
}

// ---- Paths ------------------------------------------------------------------

TEST_F(AudioTest, PathsOutsideTheTreeOrMissingAreRefusedWithOneLineEach) {
  // A real, playable sound just above the asset root, so the refusals below come from where it
  // lies and not from a missing or damaged file.
  std::ofstream(dir_ / "outside.wav", std::ios::binary) << pcmWav();
  fs::create_symlink(dir_ / "outside.wav", dir_ / "assets" / "music" / "link.wav");
  struct Case {
    std::string path;
    std::string reason;
  };
  // The ways out tried are a plain climb, a climb hidden behind a folder, an absolute path and a
  // link inside the tree that points outside. A folder counts as no sound file.
  const std::vector<Case> cases = {
      {"../outside.wav", "leaves the asset tree"},
      {"music/../../outside.wav", "leaves the asset tree"},
      {(dir_ / "outside.wav").string(), "leaves the asset tree"},
      {"music/link.wav", "leaves the asset tree"},
      {"", "empty"},
      {"music/missing.wav", "no such sound file"},
      {"music", "no such sound file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("path \"" + c.path + "\"");
    SilentAudio silent;
    lines_.clear();
    EXPECT_FALSE(silent.preloadEffect(c.path));
    EXPECT_EQ(silent.playEffect(c.path, 1, 0, 1), -1);
    EXPECT_FALSE(silent.preloadMusic(c.path));
    silent.playMusic(c.path, true);
    EXPECT_FALSE(silent.isMusicPlaying());
    EXPECT_TRUE(silent.calls().empty());
    // Four calls, four lines: path refusals are repeated for each call, unlike failed decoding in
    // the mixer, which is logged once per file.
    ASSERT_EQ(lines_.size(), 4u);
    for (const auto& line : lines_) {
      EXPECT_NE(line.find(c.reason), std::string::npos) << line;
      EXPECT_NE(line.find(c.path), std::string::npos) << line;
    }
  }
}

// ---- SDL_mixer backend ------------------------------------------------------

TEST_F(AudioTest, MixerPlaysAWavEffectAndTuneOnTheDummyDriver) {
  writeAsset("music/blip.wav", pcmWav());
  writeAsset("music/stereo.wav", pcmWav(2, 44100, 4410));
  OPEN_MIXER_OR_SKIP(mixer);
  EXPECT_TRUE(mixer->usesDummyDriver());
  EXPECT_TRUE(mixer->preloadEffect("music/blip.wav"));
  // Out-of-range and NaN settings are clamped, never refused.
  const std::vector<std::vector<float>> settings = {
      {1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 0.3f}, {2.0f, 7.0f, -3.0f}, {1.0f, NAN, NAN}};
  for (const auto& s : settings) {
    int id = mixer->playEffect("music/blip.wav", s[0], s[1], s[2]);
    EXPECT_GE(id, 0);
    // Effect ids stay within 0 to 15, even when earlier effects may still be sounding.
    EXPECT_LT(id, 16);
  }
  EXPECT_GE(mixer->playEffect("music/stereo.wav", 1, 0, 1), 0);  // loaded on first play
  mixer->playMusic("music/stereo.wav", true);
  EXPECT_TRUE(mixer->isMusicPlaying());
  // The text after << is evaluated just when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

TEST_F(AudioTest, MixerFallsBackToTheDummyDriverAndSaysSoOnce) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  OPEN_MIXER_OR_SKIP(mixer);
  EXPECT_TRUE(mixer->usesDummyDriver());
  ASSERT_EQ(lines_.size(), 1u);
  // Searching backwards from position 0 can match nowhere but at the start, so this tests the
  // prefix: level INFO, tag audio.
  EXPECT_EQ(lines_[0].rfind("INFO audio:", 0), 0u) << lines_[0];
  EXPECT_NE(lines_[0].find("dummy"), std::string::npos) << lines_[0];

  // Closing undoes the fallback, so the next open tries the environment's
  // driver again and falls back again.
  mixer.reset();
  lines_.clear();
  // The mixer returned here is a temporary and closes again at the end of the statement.
  EXPECT_NE(MixerAudio::open(), nullptr);
  EXPECT_EQ(linesNaming("dummy"), 1);
}

TEST_F(AudioTest, OnlyOneMixerAtATime) {
  OPEN_MIXER_OR_SKIP(first);
  EXPECT_EQ(MixerAudio::open(), nullptr);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("already open"), std::string::npos) << lines_[0];
  // Closing the first mixer has to free the place, or the open that follows would be refused as
  // well.
  first.reset();
  EXPECT_NE(MixerAudio::open(), nullptr);
}

TEST_F(AudioTest, MixerRefusesDamagedFilesWithOneLineNamingTheFile) {
  struct Case {
    std::string name;
    std::string bytes;
    std::uintmax_t padTo;  // 0: as written
  };
  const std::vector<Case> cases = {
      {"music/truncated.wav", pcmWav().substr(0, 20), 0},
      {"music/no_channels.wav", pcmWav(0), 0},
      {"music/text.wav", "this is a note, not a sound", 0},
      {"music/empty.wav", "", 0},
      // Of no format, shorter than the header SDL_mixer sniffs: it leaves the
      // file open (a leak under the address sanitizer) unless the loader closes it.
      {"music/ten_bytes.wav", "ten bytes.", 0},
      {"music/huge.wav", pcmWav(), 5u << 20},
  };
  OPEN_MIXER_OR_SKIP(mixer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeAsset(c.name, c.bytes);
    // Growing the file fills it with zero bytes up to 5 MiB. Its header and samples stay valid, so
    // size is the one thing left to refuse it for.
    if (c.padTo) fs::resize_file(dir_ / "assets" / c.name, c.padTo);
    lines_.clear();
    EXPECT_FALSE(mixer->preloadEffect(c.name));
    EXPECT_EQ(mixer->playEffect(c.name, 1, 0, 1), -1);  // not decoded again, not logged again
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_NE(lines_[0].find(c.name), std::string::npos) << lines_[0];
  }
  lines_.clear();
  // This file already failed as an effect above, yet a new line is expected: failures of music and
  // of effects are remembered apart. Within music, the preload and the play share that one line.
  EXPECT_FALSE(mixer->preloadMusic("music/text.wav"));
  mixer->playMusic("music/text.wav", true);
  EXPECT_FALSE(mixer->isMusicPlaying());
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find("music/text.wav: cannot be decoded"), std::string::npos) << lines_[0];
}

TEST_F(AudioTest, MixerLoadsAMidiTuneWhenASoundFontIsInstalled) {
  const char* fonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                         "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                         "/usr/share/sounds/sf3/default-GM.sf3"};
  // A soundfont named in the environment counts as found without a look at the file; otherwise one
  // of the usual install paths must exist.
  bool found = std::getenv("SDL_SOUNDFONTS") != nullptr;
  for (const char* font : fonts) found = found || fs::is_regular_file(font);
  if (!found) GTEST_SKIP() << "no General MIDI soundfont installed (timgm6mb-soundfont)";
  writeAsset("music/tune.mid", tinyMidi());
  OPEN_MIXER_OR_SKIP(mixer);
  EXPECT_TRUE(mixer->preloadMusic("music/tune.mid"));
  mixer->playMusic("music/tune.mid", true);
  EXPECT_TRUE(mixer->isMusicPlaying());
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

}  // namespace
}  // namespace engine
