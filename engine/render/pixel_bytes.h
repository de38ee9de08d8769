#pragma once
// The bytes of a picture's pixels. Growing the list leaves the new bytes
// unset, for a decoder that writes every one of them next: zeroing a sheet's
// pixels first cost a tenth of the loading step.

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace engine {

// std::allocator, except that a value made without arguments is left unset.
template <typename T>
class UnsetAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    std::construct_at(at, std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<uint8_t, UnsetAllocator<uint8_t>>;

}  // namespace engine
