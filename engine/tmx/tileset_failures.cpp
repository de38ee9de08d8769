/*
 * Remembers failures by path, size and write time.
 */
#include "engine/tmx/tileset_failures.h"

namespace engine::tmx {

bool TilesetFailures::firstFailureOf(const std::filesystem::path& file) {
  std::error_code ec;
  // For a missing file both calls return fixed error values instead of throwing.
  auto key = std::make_tuple(file.string(), std::filesystem::file_size(file, ec),
                             std::filesystem::last_write_time(file, ec));
  std::lock_guard<std::mutex> lock(mutex_);
  return said_.insert(std::move(key)).second;
}

}  // namespace engine::tmx
