#pragma once
// The bytes of a picture's pixels. Growing the list leaves the new bytes
// unset, for a decoder that writes every one of them next: zeroing a sheet's
// pixels first cost a tenth of the loading step. A large picture's room comes
// from the pixel arena (engine/render/pixel_arena.h).

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/render/pixel_arena.h"

namespace engine {

// std::allocator, except that a value made without arguments is left unset
// and that large lists live in the pixel arena.
template <typename T>
class UnsetAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  using std::allocator<T>::allocator;

  T* allocate(size_t n) {
    if (!inArena(n)) return std::allocator<T>::allocate(n);
    return static_cast<T*>(pixel_arena::take(n * sizeof(T)));
  }
  void deallocate(T* at, size_t n) {
    if (!inArena(n)) return std::allocator<T>::deallocate(at, n);
    pixel_arena::give(at, n * sizeof(T));
  }

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }

 private:
  static bool inArena(size_t n) {
    return pixel_arena::kInUse && n * sizeof(T) >= pixel_arena::kSmallest;
  }
};

using PixelBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

}  // namespace engine
