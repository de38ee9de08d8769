/*
 * Writes JSON objects as time-stamped lines of text to a file or to standard output. Event lines
 * and the periodic state lines both pass through the same write, which reads the run clock; until
 * a clock is set, lines are stamped 0.
 */
#include "trace.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/base/step_time.h"

namespace flipside {

std::unique_ptr<Trace> Trace::open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<Trace>(new Trace(stdout, false));
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<Trace>(new Trace(file, true));
}

Trace::~Trace() {
  // Standard output belongs to the process, so it is flushed and left open.
  if (owned_) {
    std::fclose(file_);
  } else {
    std::fflush(file_);
  }
}

void Trace::write(nlohmann::ordered_json line) {
  double t = clock_ ? clock_() : 0;
  nlohmann::ordered_json out;
  out["t"] = std::round(t * 1e6) / 1e6;
  for (auto& [key, value] : line.items()) out[key] = std::move(value);
  std::string text = out.dump();
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
}

void Trace::afterStep(const std::function<nlohmann::ordered_json()>& state) {
  double now = clock_ ? clock_() : 0;
  if (!engine::timeUsedUp(now, nextState_)) return;
  nlohmann::ordered_json line;
  line["ev"] = "state";
  nlohmann::ordered_json fields = state();
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  // One line however long the step was; the loop then skips missed times: at 0.1 s, 0 becomes
  // 0.12.
  write(std::move(line));
  while (engine::timeUsedUp(now, nextState_)) nextState_ += kStateInterval;
}

}  // namespace flipside
