#include "engine/render/heap_room.h"

#include "engine/render/under_sanitizer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>
#endif

namespace engine::heap_room {

#if defined(__GLIBC__)
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
// Small enough that malloc takes it from the heap, never from a mapping of its own.
constexpr size_t kProbeBytes = 64 * 1024;

uintptr_t heapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

}  // namespace

size_t make(size_t bytes) {
  if (kUnderSanitizer || bytes > INT_MAX || mallinfo2().keepcost >= bytes) return 0;
  const uintptr_t before = heapEnd();
  mallopt(M_TOP_PAD, static_cast<int>(bytes));
  // The heap grows, by the pad, once the free room it has is used up; the
  // probes use it up, and go back as one free top.
  std::vector<void*> probes;
  const size_t mostProbes = mallinfo2().fordblks / kProbeBytes + 2;
  probes.reserve(mostProbes);
  while (heapEnd() == before && probes.size() < mostProbes) {
    void* probe = std::malloc(kProbeBytes);
    if (!probe) break;
    probes.push_back(probe);
  }
  const uintptr_t after = heapEnd();
  for (void* probe : probes) std::free(probe);
  const uintptr_t from = (before + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t to = after & ~(kHugePage - 1);
  // Where the system has no huge pages for us the room still works, page by page.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  return after > before ? after - before : 0;
}

#else

size_t make(size_t) { return 0; }

#endif

}  // namespace engine::heap_room
