/*
 * Writes JSON objects to an output file, one per line, stamped with the run clock. afterStep sends
 * its state lines through write, so they are stamped like events; until setClock is called, the
 * time is taken as 0.
 */
#include "launcher/trace.h"

#include <cmath>

#include "engine/base/step_time.h"

namespace flipside {

std::unique_ptr<Trace> Trace::open(const std::string& path, std::string& error,
                                   OutputFile::FailureObserver failed) {
  std::unique_ptr<OutputFile> file = OutputFile::open(path, error);
  if (!file) return nullptr;
  file->setFailureObserver(std::move(failed));
  // The constructor is private, out of make_unique's reach.
  return std::unique_ptr<Trace>(new Trace(std::move(file)));
}

void Trace::write(nlohmann::ordered_json line) {
  double t = clock_ ? clock_() : 0;
  nlohmann::ordered_json out;
  // Rounded to microseconds: 0.1234567 becomes 0.123457.
  out["t"] = std::round(t * 1e6) / 1e6;
  for (auto& [key, value] : line.items()) out[key] = std::move(value);
  file_->write(out.dump() + "\n");
}

void Trace::afterStep(const std::function<nlohmann::ordered_json()>& state) {
  double now = clock_ ? clock_() : 0;
  if (!engine::timeUsedUp(now, nextState_)) return;
  nlohmann::ordered_json line;
  line["ev"] = "state";
  nlohmann::ordered_json fields = state();
  for (auto& [key, value] : fields.items()) line[key] = std::move(value);
  // One line covers all intervals passed: at 0.1 s, nextState_ goes from 0.04 to 0.12.
  write(std::move(line));
  while (engine::timeUsedUp(now, nextState_)) nextState_ += kStateInterval;
}

}  // namespace flipside
