#pragma once
// The runtime asset tree. Every path a game or a resource file names is
// resolved here, and only paths that stay inside the tree are accepted.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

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

// readFile's bytes where they come the quick way: a regular file of at most
// maxBytes at a plain relative path ("ui/menu/a.png") in a folder already
// met, opened without a look at it first. Nothing, and no log line, where
// readFile must take the general way (a link, a path with "." or "..", a
// file not there or too large), which tells why.
std::optional<std::string> readPlainFile(const std::string& relative, size_t maxBytes);

bool exists(const std::string& relative);

// Pictures come in two sets with the same paths: the tree's own, at one pixel
// a design point, and a sharper one at two, under kSharperSet. Only what is
// drawn is there (pictures, sheets and their pages, fonts and their pages);
// everything else is read from the tree itself.
inline constexpr std::string_view kSharperSet = "@2x/";
// The set a picture of pixelWidth x pixelHeight draws from, in pixels per
// design point: 2 where both sides are at least one and a half times the
// design size's, else 1.
int pictureScaleFor(float pixelWidth, float pixelHeight, float designWidth, float designHeight);
// Chooses the set the stage's pictures are read from (1 or 2; 1 by default).
// Pictures already loaded keep theirs.
void setPictureScale(int scale);
int pictureScale();
// The file a picture, sheet or font at relative is read from: its copy in the
// sharper set when that set is chosen and has it, else relative itself (also
// when relative already lies in the sharper set).
std::string drawnFile(const std::string& relative);
// Pixels per design point of a file of the tree: 2 in the sharper set, else 1.
float scaleOfFile(const std::string& relative);

}  // namespace engine::assets
