#pragma once
// Runs a shell command for a test and keeps what it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace engine::testing {

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard output and error together
};

inline RunResult run(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
  int status = pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace engine::testing
