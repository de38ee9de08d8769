#pragma once
// The map maker's loop. --check-map FILE checks a map for a way through;
// --map FILE plays it as every segment of a practice run, on a profile of
// its own that nothing keeps (own_profile.h), and reads it again whenever it
// changes on disk, saying in one line what changed.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace flipside {

// Prints a way through the map (the presses and their times) and returns 0;
// or prints the first spot no press sequence gets past and the item that
// blocks it, or what the game cannot build as drawn, and returns 1; 2 when
// the map (or the item sheet) cannot be read. The game's items come from
// the asset tree in assetsDir.
int checkMapFile(const std::filesystem::path& file, const std::filesystem::path& assetsDir);

// One item of a map as its maker sees it, for telling versions apart.
struct MapCell {
  int type = 0;
  std::string image;
  int fanzhuan = 0;
  int column = 0;
  int row = 0;
  auto operator<=>(const MapCell&) const = default;
};

// The map file a practice run lays, watched for changes.
class PracticeMap {
 public:
  // How often the file is looked at, in wall seconds.
  static constexpr double kLookSeconds = 0.5;
  // Reads file and gives it to the track; null (after saying why) when it cannot be used.
  static std::unique_ptr<PracticeMap> start(const std::filesystem::path& file);
  // After each step: when the file has changed since it was last read, reads
  // it again, gives the new version to the track and says what changed.
  void poll();
  // Told after each new version is given to the track: items added and removed.
  std::function<void(int added, int removed)> onReload;

 private:
  struct Stamp {
    std::filesystem::file_time_type written;
    uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  explicit PracticeMap(std::filesystem::path file) : file_(std::move(file)) {}
  std::optional<Stamp> stamp() const;
  void reload();

  std::filesystem::path file_;
  std::optional<Stamp> read_;   // the file as it was when last read
  std::vector<MapCell> cells_;  // of the version being laid
  float width_ = 0;
  std::chrono::steady_clock::time_point nextLook_;
};

}  // namespace flipside
