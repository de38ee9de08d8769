#pragma once
// Catches what libraries print straight to standard error while a device
// opens (the sound library's probe of every card it knows, for one), so that
// the terminal shows our one line about the outcome instead. What was caught
// goes to the log's debug level: --verbose still shows it.

#include <cstdio>
#include <string>

namespace engine {

class StderrCapture {
 public:
  // tag names the log lines the caught text becomes.
  explicit StderrCapture(const char* tag);
  // Puts standard error back and logs what was caught, line by line.
  ~StderrCapture();
  // The same now; the first line caught, empty when nothing was.
  std::string finish();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

 private:
  const char* tag_;
  int saved_ = -1;            // the real standard error, while captured
  FILE* captured_ = nullptr;  // where it goes meanwhile (an unnamed temporary file)
};

}  // namespace engine
