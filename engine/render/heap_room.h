#pragma once
// Room at the top of the heap for a loading step's many small allocations
// (the maps' cells, the layouts' widgets, the armatures' bones). A fresh
// process grows its heap page by page as they come, one 4 KB page fault at a
// time; taken at once, the room is one growth of the heap that the system may
// back with huge pages (2 MB: one page fault where there were 512).

#include <cstddef>

namespace engine::heap_room {

// Grows the heap's free top to at least bytes now, asks for huge pages over
// it, and from then on keeps that much free room at the top rather than
// hand it back to the system at every free. The bytes the heap grew by: none
// when the room was there already, under a sanitizer (its allocator keeps
// no such heap) or where the C library has no such heap.
size_t make(size_t bytes);

}  // namespace engine::heap_room
