#pragma once
// Writes pictures in the form the game decodes fastest: 8-bit RGBA, every row
// unfiltered, deflate level 3. Measured on our flat, bright art, that form is
// both smaller than a default PNG (whose per-row filters break up the long
// runs of one colour) and decodes in less than half the time, and any viewer
// still opens it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace quickpng {

// Writes width x height RGBA pixels, rows stride bytes apart, to path (through
// a temporary file, so a failed write never leaves a picture behind). False
// with the reason in error.
bool write(const std::filesystem::path& path, int width, int height, const uint8_t* rgba,
           size_t stride, std::string& error);

}  // namespace quickpng
