// The pixel arena hands out room that pictures can fill whole, and gives its
// blocks back to the system once the last picture in them is gone.

#include "engine/render/pixel_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/render/pixel_bytes.h"

namespace engine {
namespace {

constexpr size_t kMegabyte = size_t{1} << 20;

TEST(PixelArena, HandsOutAlignedRoomThatNoOtherPictureShares) {
  const size_t sizes[] = {pixel_arena::kSmallest, 100'003, kMegabyte, 5 * kMegabyte + 7,
                          40 * kMegabyte};
  std::vector<uint8_t*> rooms;
  for (size_t i = 0; i < std::size(sizes); ++i) {
    auto* room = static_cast<uint8_t*>(pixel_arena::take(sizes[i]));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(room) % 64, 0u) << sizes[i];
    std::memset(room, static_cast<int>(i + 1), sizes[i]);
    rooms.push_back(room);
  }
  // Each room still holds its own bytes, first to last, after all were written.
  for (size_t i = 0; i < rooms.size(); ++i) {
    EXPECT_EQ(rooms[i][0], i + 1) << sizes[i];
    EXPECT_EQ(rooms[i][sizes[i] - 1], i + 1) << sizes[i];
  }
  for (size_t i = 0; i < rooms.size(); ++i) pixel_arena::give(rooms[i], sizes[i]);
}

TEST(PixelArena, ABlockGoesBackOnceTheLastPictureInItIsGone) {
  const size_t before = pixel_arena::blockCount();
  // Larger than a block: one of its own, with a little room left after it.
  void* large = pixel_arena::take(33 * kMegabyte);
  EXPECT_EQ(pixel_arena::blockCount(), before + 1);
  void* small = pixel_arena::take(pixel_arena::kSmallest);
  EXPECT_EQ(small, static_cast<char*>(large) + 33 * kMegabyte) << "the room after it";
  EXPECT_EQ(pixel_arena::blockCount(), before + 1);
  pixel_arena::give(large, 33 * kMegabyte);
  EXPECT_EQ(pixel_arena::blockCount(), before + 1) << "a picture is still in it";
  pixel_arena::give(small, pixel_arena::kSmallest);
  EXPECT_EQ(pixel_arena::blockCount(), before);
}

TEST(PixelArena, RoomTheSystemCannotGiveIsRefused) {
  const size_t before = pixel_arena::blockCount();
  EXPECT_THROW(pixel_arena::take(size_t{1} << 62), std::bad_alloc);
  EXPECT_EQ(pixel_arena::blockCount(), before);
}

TEST(PixelArena, LargePicturesTakeTheirRoomFromItAndSmallOnesFromMalloc) {
  if (!pixel_arena::kInUse) GTEST_SKIP() << "pictures keep to malloc under a sanitizer";
  const size_t before = pixel_arena::blockCount();
  {
    PixelBytes small(pixel_arena::kSmallest - 1);
    EXPECT_EQ(pixel_arena::blockCount(), before);
    PixelBytes large(40 * kMegabyte);
    EXPECT_EQ(pixel_arena::blockCount(), before + 1);
  }
  EXPECT_EQ(pixel_arena::blockCount(), before);
}

}  // namespace
}  // namespace engine
