#include "engine/sdl/stderr_capture.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "engine/base/log.h"

namespace engine {
namespace {
// More than any probe prints; the rest is dropped rather than read forever.
constexpr size_t kMaxCaught = 64 * 1024;
}  // namespace

StderrCapture::StderrCapture(const char* tag) : tag_(tag) {
  captured_ = std::tmpfile();
  if (!captured_) return;  // nowhere to put it: the text stays on the terminal
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  if (saved_ < 0 || ::dup2(::fileno(captured_), STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    saved_ = -1;
  }
}

StderrCapture::~StderrCapture() { finish(); }

std::string StderrCapture::finish() {
  std::string first;
  if (saved_ >= 0) {
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
    std::string text(kMaxCaught, '\0');
    ssize_t n = ::pread(::fileno(captured_), text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      log::debug(tag_, "%s", line.c_str());
      if (first.empty()) first = log::printable(line);
    }
  }
  if (captured_) std::fclose(captured_);
  captured_ = nullptr;
  return first;
}

}  // namespace engine
