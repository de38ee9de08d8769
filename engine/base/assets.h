#pragma once
// The runtime asset tree. Every path a game or a resource file names is
// resolved here, and only paths that stay inside the tree are accepted.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::assets {

// Folder that holds the built asset tree, the stage's: a stage starts with
// the tree of the stage it stands in for, else the working folder, and with
// no stage there is no tree to set (one log line says so).
void setRoot(const std::filesystem::path& root);
const std::filesystem::path& root();

// Full path of a relative asset path, or nothing when the path is empty,
// absolute, or leaves the tree (through "..", or a link that points out).
std::optional<std::filesystem::path> resolve(const std::string& relative);
// The same inside another tree: the folder of a file from outside the game
// (a map maker's map) stands in for the asset tree for what that file names.
std::optional<std::filesystem::path> resolveIn(const std::filesystem::path& root,
                                               const std::string& relative);

// A path named inside an asset file (a texture in a sheet, a tileset in a map),
// taken relative to that file's folder. Both are asset-tree relative paths.
std::optional<std::string> siblingPath(const std::string& ownerFile, const std::string& reference);

// Whole file contents, or nothing (with one log line naming the file and the
// reason) when it cannot be resolved or read, or is larger than maxBytes.
std::optional<std::string> readFile(const std::string& relative, size_t maxBytes = 64u << 20);

bool exists(const std::string& relative);

}  // namespace engine::assets
