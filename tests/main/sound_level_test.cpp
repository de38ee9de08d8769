// A minute of the bot's play heard through SDL's disk audio driver: the music
// and the effects over it stay below full scale, and are heard.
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

TEST(Sound, AMinuteOfPlayIsHeardBelowFullScale) {
  engine::testing::TempFolder dir;
  const fs::path recording = dir.path() / "mix.raw", trace = dir.path() / "run.trace";
  // A window on SDL's dummy video driver plays in real time, as a player hears it.
  engine::testing::RunResult run = runCommand(
      "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + recording.string() +
      "' timeout 180 " + kBinary + " --autoplay --verbose --seconds " +
      std::to_string(kSeconds) + " --profile-dir '" + (dir.path() / "p").string() +
      "' --trace '" + trace.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
  DeviceFormat format = formatIn(run.output);
  ASSERT_EQ(format.samples, "signed 16-bit little-endian") << run.output.substr(0, 4000);
  ASSERT_GT(format.frequency, 0);
  ASSERT_GT(format.channels, 0);

  std::ifstream in(recording, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  const double seconds = static_cast<double>(samples.size()) / format.frequency / format.channels;
  ASSERT_GT(seconds, kSeconds - 5) << "the recording is cut short";

  double peak = 0, squares = 0;
  for (int16_t s : samples) {
    double level = s / 32768.0;
    peak = std::max(peak, std::abs(level));
    squares += level * level;
  }
  const double rms = std::sqrt(squares / static_cast<double>(samples.size()));
  EXPECT_LE(dbfs(peak), -1.0) << "peak";
  EXPECT_GE(dbfs(rms), -35.0) << "loudness (RMS)";

  // The effects were in the mix, not the music alone.
  std::ifstream traced(trace);
  int effects = 0;
  for (std::string line; std::getline(traced, line);) {
    effects += line.find("\"ev\":\"sound\"") != std::string::npos;
  }
  EXPECT_GE(effects, 50);
  std::printf("peak %.2f dBFS, RMS %.2f dBFS, %d effects in %.1f s\n", dbfs(peak), dbfs(rms),
              effects, seconds);
}

}  // namespace
