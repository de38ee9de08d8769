#pragma once
// CPU seconds of one headless game of the built binary on a profile folder
// of its own: CPU rather than wall time, so that other work on a shared
// machine does not count against the game.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace bench {

inline const std::string kGameBinary = FLIPSIDE_BUILD_DIR "/main/flipside";

// The game run with args after the binary's name and --profile-dir; negative
// when it cannot start or does not end with status 0.
inline double gameCpuSeconds(const std::vector<std::string>& args) {
  char folder[] = "/tmp/flipside-bench-XXXXXX";
  if (!mkdtemp(folder)) return -1;
  const std::string profile = std::string(folder) + "/profile";
  std::vector<const char*> argv{kGameBinary.c_str()};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back("--profile-dir");
  argv.push_back(profile.c_str());
  argv.push_back(nullptr);
  double cpu = -1;
  pid_t pid = 0;
  if (posix_spawn(&pid, kGameBinary.c_str(), nullptr, nullptr, const_cast<char**>(argv.data()),
                  environ) == 0) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return cpu;
}

}  // namespace bench
