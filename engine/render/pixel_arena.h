#pragma once
// Room for the pixels of decoded pictures. A fresh process that first touches
// the loading step's 18 MB of pixels one 4 KB page at a time spends nearly as
// long in the kernel as it takes to decode them; the arena hands out room from
// large blocks that the system may back with huge pages (2 MB: one page fault
// where there were 512). Pictures live as long as their texture store, so the
// room of one that goes is not handed out again: its block goes back to the
// system once the last picture in it is gone.

#include <cstddef>

#include "engine/render/under_sanitizer.h"

namespace engine::pixel_arena {

// Pictures smaller than this take their room from malloc.
constexpr size_t kSmallest = 64 * 1024;

// Under a sanitizer pictures keep to malloc, so that it guards their edges.
constexpr bool kInUse = !kUnderSanitizer;

// Room for bytes, aligned to 64 bytes; throws std::bad_alloc when the system has none.
void* take(size_t bytes);
// Hands back what take gave, with the same size.
void give(void* at, size_t bytes);
// The blocks the arena holds now.
size_t blockCount();

}  // namespace engine::pixel_arena
