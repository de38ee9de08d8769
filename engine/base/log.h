#pragma once
// The engine's log. Lines go to standard error as "LEVEL tag: text";
// debug lines only when enabled (--verbose). Tests can capture lines.

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {

// Writes one line under a tag ("engine", "main", "tmx", ...).
void write(LogLevel level, const char* tag, const std::string& text);
void debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void warning(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The same for a fault met at every use of a damaged file: a line already
// written once (since the last setSink) is not written again.
void warningOnce(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void errorOnce(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Lowest level that is written; Info by default.
void setMinimumLevel(LogLevel level);
LogLevel minimumLevel();

// Receives every line that passes the level filter, instead of standard error.
// Pass an empty function to restore standard error.
using Sink = std::function<void(LogLevel, const std::string& tag, const std::string& text)>;
void setSink(Sink sink);

const char* levelName(LogLevel level);

// text with every byte outside printable ASCII written as \xNN. Every line
// written goes through it; text quoted elsewhere than in a line (a trace, a
// report on standard output) uses it itself.
std::string printable(std::string_view text);

}  // namespace log
}  // namespace engine
