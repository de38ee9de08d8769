#pragma once
// The tileset files whose failure has been told, each in the state it failed
// in; one set belongs to the stage. Every map shares the game's tilesets, and
// one damaged tileset would otherwise be reported once per map; a file
// changed since is judged afresh, as a map maker fixes it and loads again.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <tuple>

namespace engine::tmx {

class TilesetFailures {
 public:
  // True the first time file fails in its present state.
  bool firstFailureOf(const std::filesystem::path& file);

 private:
  std::mutex mutex_;
  std::set<std::tuple<std::string, std::uintmax_t, std::filesystem::file_time_type>> said_;
};

}  // namespace engine::tmx
