// The bot's play heard through SDL's disk audio driver: the music and the
// effects over it stay below full scale, are heard, and are heard at the
// volumes the settings set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/commands.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::runCommand;

const std::string kBinary = FLIPSIDE_BUILD_DIR "/main/flipside";
constexpr double kSeconds = 60;

struct DeviceFormat {
  int frequency = 0;
  int channels = 0;
  std::string samples;  // e.g. "signed 16-bit little-endian"
};

// The format the game says it opened the device with (a --verbose line).
DeviceFormat formatIn(const std::string& log) {
  DeviceFormat format;
  size_t at = log.find("device on disk: ");
  if (at == std::string::npos) return format;
  char kind[16] = {}, bits[16] = {}, endian[24] = {};
  std::sscanf(log.c_str() + at, "device on disk: %d Hz, %d channels, %15s %15s %23s",
              &format.frequency, &format.channels, kind, bits, endian);
  format.samples = std::string(kind) + " " + bits + " " + endian;
  return format;
}

double dbfs(double level) { return 20 * std::log10(std::max(level, 1e-9)); }

// What a recording of the device holds.
struct Mix {
  double seconds = 0;
  double peak = 0;  // of full scale
  double rms = 0;
};

// The samples of a recording in format, measured.
Mix measure(const fs::path& recording, const DeviceFormat& format) {
  std::ifstream in(recording, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  Mix mix;
  if (format.frequency <= 0 || format.channels <= 0) return mix;
  const size_t count = bytes.size() / 2;
  double squares = 0;
  for (size_t i = 0; i < count; ++i) {
    auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                       (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    double level = sample / 32768.0;
    mix.peak = std::max(mix.peak, std::abs(level));
    squares += level * level;
  }
  mix.seconds = static_cast<double>(count) / format.frequency / format.channels;
  mix.rms = count ? std::sqrt(squares / static_cast<double>(count)) : 0;
  return mix;
}

// The shell command of a window (on SDL's dummy video driver, so it plays in
// real time, as a player hears it) whose sound goes to recording, the bot
// playing, with the volumes of a settings file of its own. A fixed epoch
// makes every such game the same game, heard at other volumes.
std::string recordedGame(const fs::path& dir, int music, int effects, double seconds) {
  fs::create_directories(dir);
  std::ofstream(dir / "settings.ini")
      << "[sound]\nmusic = " << music << "\neffects = " << effects << "\n";
  return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" +
         (dir / "mix.raw").string() + "' timeout 180 " + kBinary +
         " --autoplay --verbose --epoch 1700000000000 --seconds " + std::to_string(seconds) +
         " --settings '" + (dir / "settings.ini").string() + "' --profile-dir '" +
         (dir / "p").string() + "' --trace '" + (dir / "run.trace").string() + "' > '" +
         (dir / "log").string() + "' 2>&1";
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Sound, AMinuteOfPlayIsHeardBelowFullScale) {
  engine::testing::TempFolder dir;
  engine::testing::RunResult run = runCommand(recordedGame(dir.path(), 100, 100, kSeconds));
  const std::string log = readAll(dir.path() / "log");
  ASSERT_EQ(run.exitCode, 0) << log.substr(0, 4000);
  DeviceFormat format = formatIn(log);
  ASSERT_EQ(format.samples, "signed 16-bit little-endian") << log.substr(0, 4000);
  ASSERT_GT(format.frequency, 0);
  ASSERT_GT(format.channels, 0);

  Mix mix = measure(dir.path() / "mix.raw", format);
  ASSERT_GT(mix.seconds, kSeconds - 5) << "the recording is cut short";
  EXPECT_LE(dbfs(mix.peak), -1.0) << "peak";
  EXPECT_GE(dbfs(mix.rms), -35.0) << "loudness (RMS)";

  // The effects were in the mix, not the music alone.
  std::ifstream traced(dir.path() / "run.trace");
  int effects = 0;
  for (std::string line; std::getline(traced, line);) {
    effects += line.find("\"ev\":\"sound\"") != std::string::npos;
  }
  EXPECT_GE(effects, 50);
  std::printf("peak %.2f dBFS, RMS %.2f dBFS, %d effects in %.1f s\n", dbfs(mix.peak),
              dbfs(mix.rms), effects, mix.seconds);
}

// One game heard five times at once, each at other volumes: with the effects
// at 0 only the music is heard, with the music at 0 only the effects, so
// each is measured alone. Half the volume is half the amplitude, 6 dB under
// (within 1.5 dB: the runs' sound starts a few milliseconds apart, and the
// end cuts an effect here and there); 0 for both is silence; nothing clips.
TEST(Sound, TheSetVolumesAreHeardAndZeroIsSilence) {
  constexpr double kShort = 15;
  constexpr double kHalfDb = -6.02, kToleranceDb = 1.5;
  struct Run {
    const char* name;
    int music, effects;
  };
  const Run runs[] = {{"music", 100, 0},  {"music at 50", 50, 0}, {"effects", 0, 100},
                      {"effects at 50", 0, 50}, {"silence", 0, 0}};
  engine::testing::TempFolder dir;
  std::string together;
  for (const Run& r : runs) {
    together += "(" + recordedGame(dir.path() / r.name, r.music, r.effects, kShort) +
                "; echo $? > '" + (dir.path() / r.name / "status").string() + "') &\n";
  }
  std::ofstream(dir.path() / "all.sh") << together << "wait\n";
  ASSERT_EQ(runCommand("sh '" + (dir.path() / "all.sh").string() + "'").exitCode, 0);
  std::vector<Mix> mixes;
  for (const Run& r : runs) {
    const fs::path runDir = dir.path() / r.name;
    const std::string log = readAll(runDir / "log");
    ASSERT_EQ(readAll(runDir / "status"), "0\n") << r.name << "\n" << log.substr(0, 4000);
    Mix mix = measure(runDir / "mix.raw", formatIn(log));
    ASSERT_GT(mix.seconds, kShort - 3) << r.name << ": the recording is cut short";
    EXPECT_LE(dbfs(mix.peak), -1.0) << r.name << ": clipped";
    std::printf("%-14s peak %7.2f dBFS, RMS %7.2f dBFS\n", r.name, dbfs(mix.peak), dbfs(mix.rms));
    mixes.push_back(mix);
  }
  const Mix &music = mixes[0], &halfMusic = mixes[1], &effects = mixes[2],
            &halfEffects = mixes[3], &silence = mixes[4];
  EXPECT_GE(dbfs(music.rms), -40.0) << "the music alone is heard";
  EXPECT_GE(dbfs(effects.peak), -30.0) << "the effects alone are heard";
  EXPECT_NEAR(dbfs(halfMusic.rms) - dbfs(music.rms), kHalfDb, kToleranceDb);
  EXPECT_NEAR(dbfs(halfEffects.rms) - dbfs(effects.rms), kHalfDb, kToleranceDb);
  // Silence: no sample beyond the smallest step of 16 bits.
  EXPECT_LE(dbfs(silence.peak), -90.0) << "volumes of 0 are silence";
}

}  // namespace
