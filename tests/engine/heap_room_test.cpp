// The heap's room for a loading step: taken at once, asked to be backed by
// huge pages, and kept through the frees that follow.

#include "engine/render/heap_room.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/under_sanitizer.h"

namespace engine {
namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

uintptr_t heapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// The flags the system keeps for the mapping that holds address, from
// /proc/self/smaps; empty when no mapping holds it.
std::string mappingFlagsAt(uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  bool holds = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t start = 0, end = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> start >> dash >> end && dash == '-') {
      holds = start <= address && address < end;
    } else if (holds && line.rfind("VmFlags:", 0) == 0) {
      return line + " ";
    }
  }
  return {};
}

TEST(HeapRoom, GrowsTheHeapOnceWithHugePagesAndKeepsTheRoomThroughFrees) {
  if (kUnderSanitizer) GTEST_SKIP() << "a sanitizer's allocator keeps no such heap";
  const size_t room = mallinfo2().keepcost + 8 * kMegabyte;
  const uintptr_t before = heapEnd();
  EXPECT_GE(heap_room::make(room), 8 * kMegabyte);
  EXPECT_GE(mallinfo2().keepcost, room);
  if (std::filesystem::exists("/sys/kernel/mm/transparent_hugepage")) {
    const uintptr_t inside = (before + 4 * kMegabyte) & ~(2 * kMegabyte - 1);
    EXPECT_NE(mappingFlagsAt(inside).find(" hg "), std::string::npos) << mappingFlagsAt(inside);
  }

  // The step's small allocations come and go without the room going back.
  std::vector<char*> blocks;
  for (int i = 0; i < 4000; ++i) {
    blocks.push_back(static_cast<char*>(std::malloc(1024)));
    std::memset(blocks.back(), 1, 1024);
  }
  for (char* block : blocks) std::free(block);
  EXPECT_GE(mallinfo2().keepcost, room);

  // The room is there: a second ask takes nothing more.
  const uintptr_t grown = heapEnd();
  EXPECT_EQ(heap_room::make(room), 0u);
  EXPECT_EQ(heapEnd(), grown);
}

}  // namespace
}  // namespace engine
