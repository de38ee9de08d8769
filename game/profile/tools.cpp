#include "profile/tools.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "profile/wall_clock.h"

namespace {

// lrand48 / 2^31 in double precision: in single precision a draw near the top
// rounds to 1.0 and an index drawn from it runs past the last candidate.
double nextFraction() { return static_cast<double>(lrand48()) / 2147483648.0; }

constexpr int kCandidates = 20;
// Orders up to this long are shuffled in a buffer on the stack (the track's has 18).
constexpr int kWorkOnStack = 32;

// The count word sits just before the elements; the header is padded to 16
// bytes so that the elements stay aligned for any scalar type.
constexpr size_t kHeader = 16;

}  // namespace

int Tools::getCurrentTime() {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(wall_clock::nowMillis())));
}

void Tools::getRandomArray(int low, int high, int* out, int count) {
  srand48(getCurrentTime());
  for (int i = 0; i < count; ++i) {
    out[i] = static_cast<int>(nextFraction() * (high - low) + low);
  }
}

int Tools::getRandomWithTime(int low, int high) {
  srand48(getCurrentTime());
  int candidates[kCandidates] = {};
  getRandomArray(low, high + 1, candidates, kCandidates);
  int index = static_cast<int>(nextFraction() * kCandidates);
  return candidates[index];
}

int* Tools::getRandomArrayInArray(int* values, int count) {
  if (count <= 0) return values;
  // One work buffer, compacted in place each draw: the same draws as building
  // a fresh shorter array every step, without the allocations. A track's
  // order fits on the stack, so its reshuffle in the middle of a run
  // allocates nothing.
  std::array<int, kWorkOnStack> onStack;
  const bool small = count <= kWorkOnStack;
  int* work = small ? onStack.data() : static_cast<int*>(DArray::array_new(sizeof(int), count));
  if (!work) return values;
  std::memcpy(work, values, sizeof(int) * static_cast<size_t>(count));
  std::memset(values, 0, sizeof(int) * static_cast<size_t>(count));
  int n = count;
  for (int i = 0; i < count; ++i) {
    int v = work[getRandomWithTime(0, n - 1)];
    values[i] = v;
    int kept = 0;
    for (int j = 0; j < n; ++j) {
      if (work[j] != v) work[kept++] = work[j];
    }
    // The shorter array is zero-filled past what was kept.
    for (int j = kept; j < n - 1; ++j) work[j] = 0;
    n = n - 1;
  }
  if (!small) DArray::freeArray(work);
  return values;
}

bool Tools::isRectIntersect(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  return x1 <= x4 && x3 <= x2 && y1 <= y4 && y3 <= y2;
}

void* DArray::array_new(int elementSize, int count) {
  if (count <= 0 || elementSize <= 0) return nullptr;
  size_t bytes = kHeader + static_cast<size_t>(elementSize) * static_cast<size_t>(count);
  auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (!block) return nullptr;
  setLenght(block + kHeader, count);
  return block + kHeader;
}

int DArray::getLenght(const void* array) {
  if (!array) return 0;
  int32_t count;
  std::memcpy(&count, static_cast<const unsigned char*>(array) - sizeof(int32_t), sizeof(count));
  return count;
}

void DArray::setLenght(void* array, int count) {
  if (!array) return;
  int32_t value = count;
  std::memcpy(static_cast<unsigned char*>(array) - sizeof(int32_t), &value, sizeof(value));
}

void DArray::freeArray(void* array) {
  if (array) std::free(static_cast<unsigned char*>(array) - kHeader);
}
