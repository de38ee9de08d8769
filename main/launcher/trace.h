#pragma once
// The run's trace in JSON Lines: one object per line, each with the run
// clock "t" in seconds. State lines every 0.04 s; event lines as things happen.

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "launcher/output_file.h"

namespace flipside {

class Trace {
 public:
  // Seconds of run clock between two state lines.
  static constexpr double kStateInterval = 0.04;

  // "-" is standard output; null (with the reason in error) when the file
  // cannot be opened. failed is told once when a write fails; the trace
  // writes nothing after that.
  static std::unique_ptr<Trace> open(const std::string& path, std::string& error,
                                     OutputFile::FailureObserver failed);
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The run clock that stamps every line.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Writes line (an object) with "t" added first.
  void write(nlohmann::ordered_json line);
  // After each step: a state line from state() when one is due.
  void afterStep(const std::function<nlohmann::ordered_json()>& state);
  // Writes out what is buffered and closes the file; false (failed told) when
  // that or any write before failed. Nothing is written after it.
  bool close() { return file_->close(); }

 private:
  explicit Trace(std::unique_ptr<OutputFile> file) : file_(std::move(file)) {}
  std::unique_ptr<OutputFile> file_;
  std::function<double()> clock_;
  double nextState_ = 0;
};

}  // namespace flipside
