#pragma once
// Collects the engine's log lines for the life of the object.

#include <string>
#include <vector>

#include "engine/base/log.h"

namespace engine::testing {

class LogCapture {
 public:
  struct Line {
    LogLevel level;
    std::string tag, text;
  };
  LogCapture() {
    log::setSink([this](LogLevel level, const std::string& tag, const std::string& text) {
      lines.push_back({level, tag, text});
    });
  }
  ~LogCapture() { log::setSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<Line> lines;
};

}  // namespace engine::testing
