#pragma once
// A stage's asset tree: its folder, and the real form of each folder met
// while resolving paths in it. Making a path canonical asks the file system
// about every one of its components; a loading step resolves hundreds of
// files in a few dozen folders, so each folder is asked about once.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine::assets {

class FolderCache {
 public:
  // The canonical form of folder, by its lexical path; nothing when it is not
  // there (then it is not kept: it may come).
  std::optional<std::filesystem::path> canonical(const std::filesystem::path& folder);
  // The same for a folder's lexical text, which is then taken apart only the first time.
  std::optional<std::filesystem::path> canonical(const std::string& folder);
  void clear();

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::filesystem::path> folders_;
};

struct Tree {
  std::filesystem::path root = ".";
  FolderCache folders;
  int pictureScale = 1;  // pixels per design point of the set drawn (assets.h)
};

}  // namespace engine::assets
