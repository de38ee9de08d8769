#pragma once
// --record: the input of a game as it is played, written as a script that
// replays it (launcher/script.h). Each line is stamped with the start of the step
// that takes the input in, so the replay feeds it to the same frame; the file
// begins with the epoch of the game's wall clock, which the random draws
// follow, and ends with a quit after the last step. Every line is flushed as
// it is written: a game that crashes leaves a file that replays up to the crash.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sdl/input_pump.h"
#include "launcher/output_file.h"

namespace flipside {

class Recorder {
 public:
  // Null, with the reason in error, when the file cannot be written. failed
  // is told once when a line cannot be written; nothing is written after it.
  static std::unique_ptr<Recorder> open(const std::string& path, int64_t epochMs,
                                        double frameInterval, std::string& error,
                                        OutputFile::FailureObserver failed = {});
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // One input, heard before the step that starts at runSeconds of run clock.
  void heard(const engine::HeardInput& input, double runSeconds);
  // The run ended at runSeconds: the replay quits in the step before, and
  // the file is closed. False (failed told) when the recording is not whole.
  bool end(double runSeconds);

 private:
  Recorder(std::unique_ptr<OutputFile> file, double frameInterval)
      : file_(std::move(file)), frameInterval_(frameInterval) {}
  void line(double runSeconds, const std::string& action);

  std::unique_ptr<OutputFile> file_;
  double frameInterval_;
  bool ended_ = false;
};

}  // namespace flipside
