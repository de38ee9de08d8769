/*
 * Turns each input heard into one line of script text, made of a time stamp, an action and a frame
 * comment, and flushes it at once. open() writes the header and the epoch before a Recorder
 * exists, so they come ahead of every input. end() adds the quit and closes the file, and heard()
 * ignores whatever arrives later. A failed write is remembered by the OutputFile and comes back as
 * the result of end().
 */
#include "launcher/recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <SDL2/SDL.h>

#include "launcher/script.h"

namespace flipside {
namespace {

// Nine significant digits carry a float's exact value through the text.
std::string point(engine::Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
  return text;
}

std::string touchAction(const engine::HeardInput& input) {
  switch (input.phase) {
    case engine::TouchPhase::Began:
      return "down " + point(input.point);
    case engine::TouchPhase::Moved:
      return "move " + point(input.point);
    case engine::TouchPhase::Ended:
    // A cancelled touch is written as a plain release, so the recording does not tell the two
    // apart.
    case engine::TouchPhase::Cancelled:
      return "up " + point(input.point);
  }
  return {};
}

std::string padAction(const engine::PadHeard& pad) {
  using Kind = engine::PadHeard::Kind;
  if (pad.kind == Kind::Axis) {
    char value[32];
    std::snprintf(value, sizeof value, "%.9g", static_cast<double>(pad.value));
    return std::string("pad-axis ") + engine::padAxisName(pad.axis) + " " + value;
  }
  return std::string(pad.kind == Kind::ButtonDown ? "pad-press " : "pad-release ") +
         engine::padButtonName(pad.button);
}

}  // namespace

std::unique_ptr<Recorder> Recorder::open(const std::string& path, int64_t epochMs,
                                         double frameInterval, std::string& error,
                                         OutputFile::FailureObserver failed) {
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
  // Set before the first write, so that a header the disk refuses is reported too.
  file->setFailureObserver(std::move(failed));
  char epoch[32];
  std::snprintf(epoch, sizeof epoch, "0 epoch %lld\n", static_cast<long long>(epochMs));
  file->write(
      "# A game recorded by flipside --record: replay it with flipside --script FILE.\n"
      "# Each line's time is the start of the frame that took the input in.\n");
  file->write(epoch);
  file->flush();
  return std::unique_ptr<Recorder>(new Recorder(std::move(file), frameInterval));
}

void Recorder::line(double runSeconds, const std::string& action) {
  // Rounded, since the division can land just under a whole number. With a frame interval of 1/60
  // s, 2.5 s gives frame 150 and the stamp 2.500000.
  auto frame = static_cast<long long>(std::llround(runSeconds / frameInterval_));
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.6f ", runSeconds);
  file_->write(stamp + action + "  # frame " + std::to_string(frame) + "\n");
  file_->flush();
}

void Recorder::heard(const engine::HeardInput& input, double runSeconds) {
  using Kind = engine::HeardInput::Kind;
  if (ended_) return;
  switch (input.kind) {
    case Kind::Touch:
      line(runSeconds, touchAction(input));
      return;
    case Kind::KeyDown:
    case Kind::KeyUp:
      // Only keys the game answers reach here; each has a script name.
      if (const char* name = scriptKeyName(input.key)) {
        line(runSeconds, std::string(input.kind == Kind::KeyDown ? "press " : "release ") + name);
      }
      return;
    case Kind::Background:
      line(runSeconds, "background");
      return;
    case Kind::Foreground:
      line(runSeconds, "foreground");
      return;
    case Kind::FocusLost:
      line(runSeconds, "focus-lost");
      return;
    case Kind::Pad:
      line(runSeconds, padAction(input.pad));
      break;
    case Kind::KeySym:
      // A key caught for a setting: the replay hands the same key to the same catch.
      line(runSeconds, std::string("keysym ") + SDL_GetKeyName(input.sym));
      return;
  }
}

bool Recorder::end(double runSeconds) {
  if (!ended_) {
    ended_ = true;
    // The run's last step started one frame before its end; a quit there ends the replay with it.
    line(std::max(0.0, runSeconds - frameInterval_), "quit");
  }
  return file_->close();
}

}  // namespace flipside
