#pragma once
// The run's trace in JSON Lines: one object per line, each with the run
// clock "t" in seconds. State lines every 0.04 s; event lines as things happen.

#include <cstdio>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace flipside {

class Trace {
 public:
  // Seconds of run clock between two state lines.
  static constexpr double kStateInterval = 0.04;

  // "-" is standard output; null (with the reason in error) when the file cannot be opened.
  static std::unique_ptr<Trace> open(const std::string& path, std::string& error);
  ~Trace();
  Trace(const Trace&) = delete;
  Trace& operator=(const Trace&) = delete;

  // The run clock that stamps every line.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
  // Writes line (an object) with "t" added first.
  void write(nlohmann::ordered_json line);
  // After each step: a state line from state() when one is due.
  void afterStep(const std::function<nlohmann::ordered_json()>& state);

 private:
  Trace(FILE* file, bool owned) : file_(file), owned_(owned) {}
  FILE* file_;
  bool owned_;
  std::function<double()> clock_;
  double nextState_ = 0;
};

}  // namespace flipside
