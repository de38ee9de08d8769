#include "engine/base/log.h"

#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace engine::log {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
LogLevel& minLevel() {
  static LogLevel level = LogLevel::Info;
  return level;
}
Sink& sink() {
  static Sink s;
  return s;
}
// The lines of the ...Once functions written to the current sink.
std::unordered_set<std::string>& saidOnce() {
  static std::unordered_set<std::string> said;
  return said;
}

std::string formatV(const char* format, va_list args) {
  // Measuring consumes an argument list, so the first pass runs on a copy and the second on the
  // original.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

}  // namespace

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warning: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

std::string printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) {
      out += c;
    } else {
      // Backslash, x, two hex digits and the terminator: a newline becomes \x0a.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out += escaped;
    }
  }
  return out;
}

void write(LogLevel level, const char* tag, const std::string& text) {
  std::lock_guard<std::mutex> lock(logMutex());
  if (level < minLevel()) return;
  // Lines quote names and bytes from files, scripts and the command line: a
  // byte a terminal would act on (an escape that sets its title, a line
  // break that forges a line) is written out instead. Printable text is
  // left as it is, so a quote already made printable is not escaped twice.
  const std::string line = printable(text);
  if (sink()) {
    sink()(level, tag, line);
    return;
  }
  std::fprintf(stderr, "%s %s: %s\n", levelName(level), tag, line.c_str());
}

namespace {

// Whether a line has been written through a ...Once function before; if
// not, it is from now on.
bool saidBefore(const char* tag, const std::string& text) {
  std::lock_guard<std::mutex> lock(logMutex());
  return !saidOnce().insert(std::string(tag) + '\0' + text).second;
}

void writeOnce(LogLevel level, const char* tag, const std::string& text) {
  if (!saidBefore(tag, text)) write(level, tag, text);
}

}  // namespace

#define FLIPSIDE_LOG_FN(name, level, WRITE)             \
  void name(const char* tag, const char* format, ...) { \
    if (level < minimumLevel()) return;                 \
    va_list args;                                       \
    va_start(args, format);                             \
    std::string text = formatV(format, args);           \
    va_end(args);                                       \
    WRITE(level, tag, text);                            \
  }
FLIPSIDE_LOG_FN(debug, LogLevel::Debug, write)
FLIPSIDE_LOG_FN(info, LogLevel::Info, write)
FLIPSIDE_LOG_FN(warning, LogLevel::Warning, write)
FLIPSIDE_LOG_FN(error, LogLevel::Error, write)
FLIPSIDE_LOG_FN(warningOnce, LogLevel::Warning, writeOnce)
FLIPSIDE_LOG_FN(errorOnce, LogLevel::Error, writeOnce)
#undef FLIPSIDE_LOG_FN

void setMinimumLevel(LogLevel level) {
  std::lock_guard<std::mutex> lock(logMutex());
  minLevel() = level;
}
LogLevel minimumLevel() {
  std::lock_guard<std::mutex> lock(logMutex());
  return minLevel();
}
void setSink(Sink s) {
  std::lock_guard<std::mutex> lock(logMutex());
  sink() = std::move(s);
  saidOnce().clear();
}

}  // namespace engine::log
