#include "engine/render/pixel_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

namespace engine::pixel_arena {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kBlockBytes = size_t{32} << 20;  // address space; pages come as touched
constexpr size_t kAlignment = 64;

size_t roundUp(size_t n, size_t step) { return (n + step - 1) / step * step; }

struct Block {
  char* start = nullptr;
  size_t size = 0;
  size_t used = 0;
  size_t live = 0;  // pictures in it
};

class Arena {
 public:
  void* take(size_t bytes) {
    bytes = roundUp(std::max<size_t>(bytes, 1), kAlignment);
    std::lock_guard<std::mutex> hold(mutex_);
    if (blocks_.empty() || blocks_.back().size - blocks_.back().used < bytes) {
      open(std::max(kBlockBytes, roundUp(bytes, kHugePage)));
    }
    Block& block = blocks_.back();
    char* at = block.start + block.used;
    block.used += bytes;
    ++block.live;
    return at;
  }

  void give(void* at, size_t) {
    auto* byte = static_cast<char*>(at);
    std::lock_guard<std::mutex> hold(mutex_);
    auto block = std::find_if(blocks_.begin(), blocks_.end(), [byte](const Block& b) {
      return byte >= b.start && byte < b.start + b.size;
    });
    if (block == blocks_.end() || --block->live > 0) return;
    munmap(block->start, block->size);
    blocks_.erase(block);
  }

  size_t blockCount() {
    std::lock_guard<std::mutex> hold(mutex_);
    return blocks_.size();
  }

 private:
  // A block that starts on a huge page's edge, so that every whole 2 MB of it
  // can be one page.
  void open(size_t size) {
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    auto* raw = static_cast<char*>(mapped);
    auto* start = reinterpret_cast<char*>(roundUp(reinterpret_cast<uintptr_t>(raw), kHugePage));
    if (start > raw) munmap(raw, static_cast<size_t>(start - raw));
    munmap(start + size, static_cast<size_t>(raw + kHugePage - start));
    // Where the system has no huge pages for us the block still works, page by page.
    madvise(start, size, MADV_HUGEPAGE);
    blocks_.push_back({start, size});
  }

  std::mutex mutex_;
  std::vector<Block> blocks_;
};

// Never destroyed: a picture may be freed after the statics are gone.
Arena& arena() {
  static Arena* const instance = new Arena();
  return *instance;
}

}  // namespace

void* take(size_t bytes) { return arena().take(bytes); }

void give(void* at, size_t bytes) { arena().give(at, bytes); }

size_t blockCount() { return arena().blockCount(); }

}  // namespace engine::pixel_arena
