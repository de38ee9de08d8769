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

// The same, each line as "tag: text", for tests that look for words in it.
class LogText {
 public:
  LogText() {
    log::setSink([this](LogLevel, const std::string& tag, const std::string& text) {
      lines.push_back(tag + ": " + text);
    });
  }
  ~LogText() { log::setSink({}); }
  LogText(const LogText&) = delete;
  LogText& operator=(const LogText&) = delete;
  // The lines that mention text.
  int count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
  }
  std::vector<std::string> lines;
};

}  // namespace engine::testing
