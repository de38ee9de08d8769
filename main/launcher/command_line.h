#pragma once
// The launcher's command line: what a run is asked to do.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace flipside {

// A picture of the frame at a simulated time, written as a PNG.
struct ScreenshotRequest {
  std::string file;
  double seconds = 0;  // simulated seconds since the first scene started
  bool operator==(const ScreenshotRequest&) const = default;
};

// One --set KEY=VALUE, as written; the game checks the key and its kind.
struct ProfileSetting {
  std::string key;
  std::string value;
  bool operator==(const ProfileSetting&) const = default;
};

// Pixels across and down.
struct PixelSize {
  int width = 960;
  int height = 540;
  bool operator==(const PixelSize&) const = default;
};

struct LaunchOptions {
  bool headless = false;          // no window, no sound device, virtual clock
  std::optional<double> seconds;  // simulated seconds to run, then exit 0
  std::vector<ScreenshotRequest> screenshots;
  std::filesystem::path profileDir;  // empty: the XDG data folder (see resolvedProfileDir)
  std::filesystem::path assetsDir;   // empty: the installed or built assets (resolvedAssetsDir)
  bool mute = false;
  bool fullscreen = false;
  // --size: the window's size, and headless the pictures'; the design area is
  // stretched over it and its pictures drawn from the set that suits it.
  PixelSize size;
  bool verbose = false;    // debug log lines
  bool demo = false;       // the engine showcase instead of the game
  std::string scriptFile;  // input to replay; empty for none
  std::string traceFile;   // JSON Lines trace; "-" for standard output, empty for none
  // Where the game's virtual wall clock starts, milliseconds since the Unix epoch.
  std::optional<int64_t> epochMs;
  bool autoplay = false;  // the bot plays: an attract mode in a window, a player headless
  // Simulated seconds between two log lines of live nodes and resident memory.
  std::optional<double> statsEvery;
  std::string recordFile;  // the game's input written as a script; empty for none
  // Profile values written before the game starts, in the order given.
  std::vector<ProfileSetting> profileSettings;
  bool showProfile = false;  // print the profile as JSON instead of running
  // The settings file (keys, volumes, full screen); empty: the player's in a
  // window, none headless (see resolvedSettingsFile).
  std::filesystem::path settingsFile;
  // A map maker's map: a practice run lays it as every segment; empty for none.
  std::filesystem::path practiceMap;
  // A map to check for a way through instead of running; empty for none.
  std::filesystem::path checkMap;
  bool help = false;
};

// The virtual wall clock's start when neither --epoch nor the script gives
// one: a fixed moment, so that a script replays exactly (2023-11-14 22:13:20 UTC).
inline constexpr int64_t kDefaultEpochMs = 1'700'000'000'000;

// Either options or the reason they were refused (one line, no program name).
struct ParseResult {
  LaunchOptions options;
  std::string error;
  bool ok() const { return error.empty(); }
};

// Reads the arguments after the program name. "--name value" and
// "--name=value" are both accepted.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The --help text, one line per option.
std::string usageText();

// The asset folder a run uses: --assets, else the installed tree
// (<folder of the binary>/../share/flipside), else <folder of the binary>/../assets.
std::filesystem::path resolvedAssetsDir(const LaunchOptions& options);
// The settings file a run reads and writes: --settings, else in a window
// $XDG_CONFIG_HOME/flipside/settings.ini (when that is an absolute path), else
// ~/.config/flipside/settings.ini; empty headless, which plays on today's keys
// and volumes and keeps a change in memory alone.
std::filesystem::path resolvedSettingsFile(const LaunchOptions& options);
// The profile folder a run uses: --profile-dir, else $XDG_DATA_HOME/flipside,
// else ~/.local/share/flipside.
std::filesystem::path resolvedProfileDir(const LaunchOptions& options);

}  // namespace flipside
