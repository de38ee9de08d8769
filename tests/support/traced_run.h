#pragma once
// The built flipside binary run headless from a test, its trace read back.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine::testing {

struct TracedRun {
  int exitCode = -1;
  std::vector<nlohmann::json> lines;  // one per trace line (or output line)
  std::string text;

  // The trace lines of one event ("state", "save", ...).
  std::vector<nlohmann::json> events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& line : lines) {
      if (line.is_object() && line.value("ev", "") == ev) out.push_back(line);
    }
    return out;
  }
};

// Runs "flipside ARGS" and collects what it prints on standard output, one
// JSON value a line where it can; its log goes to the file errorsTo.
inline TracedRun runFlipside(const std::string& args, const std::string& errorsTo = "/dev/null") {
  std::string command =
      std::string(FLIPSIDE_BUILD_DIR) + "/main/flipside " + args + " 2>" + errorsTo;
  TracedRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[8192];
  while (fgets(buffer, sizeof buffer, pipe)) {
    run.text += buffer;
    run.lines.push_back(nlohmann::json::parse(buffer, nullptr, false));
  }
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// A headless run of script on the profile in profileDir, traced to standard output.
inline TracedRun runScript(const std::filesystem::path& profileDir, const std::string& script,
                           const std::string& extra = "") {
  std::filesystem::path scriptPath = profileDir.parent_path() / "input.txt";
  std::ofstream(scriptPath) << script;
  return runFlipside("--headless --profile-dir " + profileDir.string() + " --script " +
                     scriptPath.string() + " --trace - " + extra);
}

}  // namespace engine::testing
