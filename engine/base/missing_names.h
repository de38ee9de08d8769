#pragma once
// Names a store was asked for and does not hold, each said once: a sprite per
// coin asks for the same missing frame hundreds of times a run, and a log
// that repeats it buries the one line that tells what went wrong.

#include <string>
#include <unordered_set>

#include "engine/base/log.h"

namespace engine {

class MissingNames {
 public:
  // Logs "name: what" under tag the first time name is missing. Once a file
  // of the store has failed to load, its own line has said why names are
  // missing, so the names go to the debug level only.
  void report(const char* tag, const std::string& name, const char* what) {
    if (!said_.insert(name).second) return;
    log::write(fileFailed_ ? LogLevel::Debug : LogLevel::Error, tag, name + ": " + what);
  }
  void fileFailed() { fileFailed_ = true; }
  void clear() {
    said_.clear();
    fileFailed_ = false;
  }

 private:
  std::unordered_set<std::string> said_;
  bool fileFailed_ = false;
};

}  // namespace engine
