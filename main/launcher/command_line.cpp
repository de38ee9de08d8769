/*
 * Turns the program's arguments into LaunchOptions and works out which folders and files a run
 * uses. parseCommandLine looks each argument up in the kOptions table and lets that entry's apply
 * function check and store the value; it stops at the first refusal, and once all are read
 * checkTogether looks for options that clash. usageText prints the same table, so an option's
 * parsing and its help stay in one entry. The resolved functions take the finished options: a path
 * given there wins, and otherwise they fall back on the environment or the binary's own folder.
 */
#include "launcher/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "engine/sdl/platform.h"

namespace flipside {
namespace {

// Long enough for any soak run, short enough that frame counts stay exact.
constexpr double kMaxSeconds = 1e6;

// A plain decimal number of seconds, 0 to kMaxSeconds; nothing for anything else.
std::optional<double> parseSeconds(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [rest, status] = std::from_chars(text.data(), end, value);
  // The whole text must be used up, so "5s" is refused for its leftover "s". from_chars also reads
  // "inf" and "nan", which is why the value must be finite; "1e3" is accepted as 1000.
  if (text.empty() || status != std::errc() || rest != end || !std::isfinite(value) || value < 0 ||
      value > kMaxSeconds) {
    return std::nullopt;
  }
  return value;
}

// A whole number of milliseconds since the Unix epoch, up to the year 9999.
std::optional<int64_t> parseEpoch(std::string_view text) {
  constexpr int64_t kMaxEpochMs = 253'402'300'799'999;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [rest, status] = std::from_chars(text.data(), end, value);
  // A number too large for 64 bits fails through status, before the range is looked at; "1.5"
  // fails because ".5" is left over.
  if (text.empty() || status != std::errc() || rest != end || value < 0 || value > kMaxEpochMs) {
    return std::nullopt;
  }
  return value;
}

// Larger than any screen, small enough that a picture of it stays a picture.
constexpr int kMaxSide = 8192;

// "WxH", each side a whole number of pixels from 1 to kMaxSide.
std::optional<PixelSize> parsePixelSize(std::string_view text) {
  // Splits at the first x: "1920x1080" gives "1920" and "1080". With "10x20x30" the second side is
  // "20x30", which side refuses because of what follows the 20.
  size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto side = [](std::string_view digits) -> std::optional<int> {
    int value = 0;
    const char* end = digits.data() + digits.size();
    auto [rest, status] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || status != std::errc() || rest != end || value < 1 || value > kMaxSide) {
      return std::nullopt;
    }
    return value;
  };
  auto width = side(text.substr(0, x)), height = side(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return PixelSize{*width, *height};
}

// A map file named on the command line: it must be one, so that the run
// does not start only to find nothing to lay.
std::string takeMapFile(std::string_view option, std::string_view value,
                        std::filesystem::path& into) {
  // With an error code the check does not throw: a path that cannot be examined simply counts as
  // no map file. The target path is written only when the value is accepted.
  std::error_code ec;
  if (value.empty() || !std::filesystem::is_regular_file(std::string(value), ec)) {
    return std::string(option) + ": '" + std::string(value) + "' is not a map file";
  }
  into = std::string(value);
  return {};
}

// The upper limit is spelled out in this message, so it has to change together with kMaxSeconds.
std::string badSeconds(std::string_view option, std::string_view value) {
  return std::string(option) + ": '" + std::string(value) +
         "' is not a number of seconds from 0 to 1000000";
}

// One command-line option. Adding an option is one entry in kOptions (and,
// when it carries a setting, a field in LaunchOptions).
struct Option {
  // Compared whole, dashes included, with what the user typed before any '='.
  std::string_view name;       // "--seconds"
  // Decides the parsing as well as the help: when it is empty a value is an error, otherwise a
  // missing one is.
  std::string_view valueName;  // "S"; empty for a flag
  // Split into words and wrapped again by usageText, so line breaks or runs of spaces in it are
  // not kept.
  std::string_view help;
  // Stores the value in options; returns why it was refused, empty when accepted.
  std::string (*apply)(LaunchOptions& options, std::string_view value);
};

// The help lists the options in this order. A flag's function uses the comma operator to set its
// field and return the empty string that means accepted. Given twice, a plain option keeps its
// last value, while --screenshot and --set add to their lists.
const Option kOptions[] = {
    {"--headless", "", "run with no window and no sound device, as fast as possible",
     [](LaunchOptions& o, std::string_view) { return (o.headless = true, std::string()); }},
    {"--seconds", "S", "stop after S simulated seconds",
     [](LaunchOptions& o, std::string_view v) {
       auto s = parseSeconds(v);
       if (!s) return badSeconds("--seconds", v);
       o.seconds = *s;
       return std::string();
     }},
    {"--screenshot", "FILE@SECONDS",
     "write the frame at SECONDS of simulated time to FILE (PNG); repeatable",
     [](LaunchOptions& o, std::string_view v) {
       size_t at = v.rfind('@');
       if (at == std::string_view::npos || at == 0) {
         return "--screenshot: '" + std::string(v) + "' is not FILE@SECONDS";
       }
       auto s = parseSeconds(v.substr(at + 1));
       if (!s) return badSeconds("--screenshot", v.substr(at + 1));
       o.screenshots.push_back({std::string(v.substr(0, at)), *s});
       return std::string();
     }},
    {"--profile-dir", "DIR",
     "keep the player profile in DIR (default: the XDG data folder; headless, a fresh "
     "profile of the run's own)",
     [](LaunchOptions& o, std::string_view v) {
       // An empty path is how resolvedProfileDir recognises that no folder was given, so accepting
       // one would quietly use the default profile.
       if (v.empty()) return std::string("--profile-dir: the folder name is empty");
       o.profileDir = std::string(v);
       return std::string();
     }},
    {"--settings", "FILE",
     "read and write the settings (keys, volumes, full screen) in FILE (default: "
     "~/.config/flipside/settings.ini in a window; headless, none)",
     [](LaunchOptions& o, std::string_view v) {
       // Refused for the same reason as an empty profile folder: resolvedSettingsFile would take
       // it as not given.
       if (v.empty()) return std::string("--settings: the file name is empty");
       o.settingsFile = std::string(v);
       return std::string();
     }},
    {"--assets", "DIR", "read the game's assets from DIR (default: the installed or built assets)",
     [](LaunchOptions& o, std::string_view v) {
       std::error_code ec;
       if (v.empty() || !std::filesystem::is_directory(std::string(v), ec)) {
         return "--assets: '" + std::string(v) + "' is not a folder";
       }
       o.assetsDir = std::string(v);
       return std::string();
     }},
    {"--script", "FILE", "replay the input in FILE (lines of SECONDS ACTION ARGS)",
     [](LaunchOptions& o, std::string_view v) {
       if (v.empty()) return std::string("--script: the file name is empty");
       o.scriptFile = std::string(v);
       return std::string();
     }},
    {"--trace", "FILE", "write the run's trace as JSON Lines to FILE ('-' for standard output)",
     [](LaunchOptions& o, std::string_view v) {
       if (v.empty()) return std::string("--trace: the file name is empty");
       o.traceFile = std::string(v);
       return std::string();
     }},
    {"--epoch", "MS",
     "start the game's wall clock at MS milliseconds since 1970 and let it follow the run's "
     "clock (default: a fixed moment headless, the real clock in a window)",
     [](LaunchOptions& o, std::string_view v) {
       auto ms = parseEpoch(v);
       if (!ms) return "--epoch: '" + std::string(v) + "' is not a whole number of milliseconds";
       o.epochMs = *ms;
       return std::string();
     }},
    {"--autoplay", "", "let the bot play (in a window: a game to watch)",
     [](LaunchOptions& o, std::string_view) { return (o.autoplay = true, std::string()); }},
    {"--stats-every", "S",
     "log the live nodes and the resident memory every S simulated seconds (long runs, soaks)",
     [](LaunchOptions& o, std::string_view v) {
       auto s = parseSeconds(v);
       // parseSeconds lets 0 through, but an interval has to be longer than that.
       if (!s || *s <= 0) return badSeconds("--stats-every", v);
       o.statsEvery = *s;
       return std::string();
     }},
    {"--record", "FILE", "write every input of the game to FILE as a script that replays it",
     [](LaunchOptions& o, std::string_view v) {
       if (v.empty()) return std::string("--record: the file name is empty");
       o.recordFile = std::string(v);
       return std::string();
     }},
    {"--set", "KEY=VALUE",
     "write a profile value before the game starts (isFirstGame=false, tiliCount=3); repeatable",
     [](LaunchOptions& o, std::string_view v) {
       // The first '=' divides the value, so "a=b=c" sets a to "b=c". The key may not be empty,
       // but the value may: "a=" stores an empty string.
       size_t eq = v.find('=');
       if (eq == std::string_view::npos || eq == 0) {
         return "--set: '" + std::string(v) + "' is not KEY=VALUE";
       }
       o.profileSettings.push_back({std::string(v.substr(0, eq)), std::string(v.substr(eq + 1))});
       return std::string();
     }},
    {"--show-profile", "", "print the player profile as JSON and exit",
     [](LaunchOptions& o, std::string_view) { return (o.showProfile = true, std::string()); }},
    {"--map", "FILE.tmx",
     "practise on a map of your own: every segment of the run is FILE, read again whenever "
     "it changes; the player profile is neither read nor written",
     [](LaunchOptions& o, std::string_view v) { return takeMapFile("--map", v, o.practiceMap); }},
    {"--check-map", "FILE.tmx",
     "check that FILE can be passed: print a way through, or where no press gets past and "
     "what blocks it (then exit 1)",
     [](LaunchOptions& o, std::string_view v) {
       return takeMapFile("--check-map", v, o.checkMap);
     }},
    {"--mute", "", "play no sound",
     [](LaunchOptions& o, std::string_view) { return (o.mute = true, std::string()); }},
    {"--size", "WxH",
     "the window's size in pixels, and headless the pictures' (default 960x540); from "
     "1.5 times that on both sides the pictures are drawn from the sharper set",
     [](LaunchOptions& o, std::string_view v) {
       auto size = parsePixelSize(v);
       if (!size) {
         return "--size: '" + std::string(v) + "' is not WxH with sides of 1 to " +
                std::to_string(kMaxSide) + " pixels";
       }
       o.size = *size;
       return std::string();
     }},
    {"--fullscreen", "", "cover the whole screen",
     [](LaunchOptions& o, std::string_view) { return (o.fullscreen = true, std::string()); }},
    {"--verbose", "", "show debug log lines",
     [](LaunchOptions& o, std::string_view) { return (o.verbose = true, std::string()); }},
    {"--demo", "", "show the engine showcase instead of the game",
     [](LaunchOptions& o, std::string_view) { return (o.demo = true, std::string()); }},
    {"--help", "", "show this text",
     [](LaunchOptions& o, std::string_view) { return (o.help = true, std::string()); }},
};

const Option* findOption(std::string_view name) {
  for (const Option& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// Cross-option checks, once every option is read.
std::string checkTogether(const LaunchOptions& o) {
  // These checks wait until all options are read, so the order in which they were typed makes no
  // difference. Only the first clash found is reported.
  if (!o.recordFile.empty() && !o.scriptFile.empty()) {
    return "--record: a replay is not recorded again (record the game that is played)";
  }
  if (!o.practiceMap.empty() && o.demo) return "--map: the showcase lays no maps (--demo)";
  if (!o.checkMap.empty() && (o.demo || !o.practiceMap.empty() || o.showProfile)) {
    return "--check-map: checks a map and ends; it runs nothing else";
  }
  // Without --seconds there is no known end to hold the screenshots against.
  if (!o.seconds) return {};
  for (const ScreenshotRequest& shot : o.screenshots) {
    // A picture at the very end is allowed: with --seconds 10, one at 10 passes and one at 10.5
    // does not.
    if (shot.seconds > *o.seconds) {
      return "--screenshot: " + shot.file + " is asked for after the end of the run (--seconds)";
    }
  }
  return {};
}

}  // namespace

// Reading starts at the first element, so args must not include the program's name. On an error,
// the options hold whatever was accepted before it.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // "--seconds=5" becomes the name "--seconds" and the value "5". Only the first '=' counts, so
    // "--set=a=b" hands "a=b" to --set.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    const Option* option = findOption(name);
    if (!option) {
      result.error = arg.starts_with("-") ? "unknown option '" + std::string(name) + "'"
                                          : "unexpected argument '" + std::string(arg) + "'";
      return result;
    }
    // This asks whether a value was given, not whether it has text, so "--mute=" is refused too.
    if (option->valueName.empty() && value) {
      result.error = std::string(name) + " takes no value";
      return result;
    }
    if (!option->valueName.empty() && !value) {
      if (i + 1 >= args.size()) {
        result.error =
            std::string(name) + " needs a value (" + std::string(option->valueName) + ")";
        return result;
      }
      // The next argument is taken whatever it looks like, which lets "--trace -" name standard
      // output. Moving i on keeps it from being read as an option itself.
      value = args[++i];
    }
    // The function's answer is the error itself, so an empty string here means the loop may go on.
    result.error = option->apply(result.options, value.value_or(""));
    if (!result.ok()) return result;
  }
  result.error = checkTogether(result.options);
  return result;
}

std::string usageText() {
  std::string text =
      "Usage: flipside [options]\n"
      "A runner game. Mouse: touch; Space/Up: jump (from the underside: flip back\n"
      "up); Down: flip under the track; S: skill; P: pause; Enter: start, replay or\n"
      "resume; R: revive; Escape: back (in a run: pause; on the start panel: the\n"
      "menu); F11 or Alt+Enter: full screen. A headless run with no --seconds and no\n"
      "--screenshot runs until the game quits; with no --profile-dir it plays as a\n"
      "new player on a profile of its own, thrown away at the end.\n\nOptions:\n";
  // Each option's help wraps at the terminal's usual width, under itself.
  constexpr size_t kHelpColumn = 30, kWidth = 79;
  for (const Option& option : kOptions) {
    std::string line = "  " + std::string(option.name);
    if (!option.valueName.empty()) line += " " + std::string(option.valueName);
    // Pads the name to the help column, or by two spaces if it reaches further. "  --screenshot
    // FILE@SECONDS" is 27 characters; two more make 29, so it is filled up to 30.
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    std::istringstream words{std::string(option.help)};
    bool first = true;
    for (std::string word; words >> word; first = false) {
      // A line's first word is never wrapped, so a word too long for the width still gets printed
      // instead of leaving an empty line before it.
      if (!first && line.size() + 1 + word.size() > kWidth) {
        text += line + "\n";
        line.assign(kHelpColumn, ' ');
        // Lasts only for the word about to be added, which then gets no space before it; the
        // loop's step clears it again.
        first = true;
      }
      line += (first ? "" : " ") + word;
    }
    // Writes the line still being filled, which the wrapping above has not yet added.
    text += line + "\n";
  }
  return text;
}

// Tries the folder given by option, then the installed places in their listed order, then the
// build tree.
std::filesystem::path resolvedAssetsDir(const LaunchOptions& options) {
  if (!options.assetsDir.empty()) return options.assetsDir;
  const std::filesystem::path binaryDir = engine::programFolder();
  // Installed: the share folder of the layout the binary was installed in; in
  // a build tree: the built assets next to the binary's folder.
  for (const char* relative : {FLIPSIDE_INSTALLED_ASSETS}) {
    // Removes ".." from the text of the path without asking the disk: "/opt/bin/../share" becomes
    // "/opt/share".
    std::filesystem::path installed = (binaryDir / relative).lexically_normal();
    std::error_code ec;
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  // The last resort is returned without checking that it exists.
  return (binaryDir / ".." / "assets").lexically_normal();
}

// An empty result means the run has no settings file, which happens only headless with none named.
std::filesystem::path resolvedSettingsFile(const LaunchOptions& options) {
  if (!options.settingsFile.empty()) {
    // Its folder is made and synced when it is written: a bare name has one too.
    std::error_code ec;
    // Made absolute against the working folder of this moment; should that fail, the path is used
    // as it was typed.
    std::filesystem::path whole = std::filesystem::absolute(options.settingsFile, ec);
    return ec ? options.settingsFile : whole;
  }
  if (options.headless) return {};
  std::filesystem::path folder;
  // An unset, empty or relative XDG_CONFIG_HOME is passed over in favour of the home folder.
  if (const char* config = std::getenv("XDG_CONFIG_HOME");
      config && *config && std::filesystem::path(config).is_absolute()) {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    // With no HOME either, the settings land under the working folder, in
    // ./.config/flipside/settings.ini.
    folder = std::filesystem::path(home && *home ? home : ".") / ".config";
  }
  return folder / "flipside" / "settings.ini";
}

// Does not look at the headless option, so the throwaway profile of such a run is not chosen here.
std::filesystem::path resolvedProfileDir(const LaunchOptions& options) {
  if (!options.profileDir.empty()) return options.profileDir;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "flipside";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "flipside";
}

}  // namespace flipside
