#pragma once
// Reading one sprite sheet (property-list XML, format 2 or 3) into frames.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class SheetFrame;

// A sheet's frames by name (aliases included), autoreleased.
using SheetFrames = std::vector<std::pair<std::string, SheetFrame*>>;

// Every frame of the sheet at plistPath, on the texture at texturePath (asset-tree
// relative) or, when that is empty, the one the sheet's metadata names next to the
// sheet. Nothing, with one log line naming the file and the reason, on any fault.
std::optional<SheetFrames> readSpriteSheet(const std::string& plistPath,
                                           const std::string& texturePath);

}  // namespace engine
