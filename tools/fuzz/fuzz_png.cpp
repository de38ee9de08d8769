// The PNG decoder behind every texture: any bytes either decode to a picture
// of the size they claim, within the side limit, or are refused with a reason.
#include "engine/render/texture_decode.h"
#include "fuzz_support.h"

namespace {
// Small enough that a picture that claims the whole limit stays far below the
// per-allocation cap.
constexpr int kMaxSide = 2048;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto picture = engine::decodePng(fuzz::bytesOf(data, size), kMaxSide, error);
  if (picture) {
    FUZZ_CHECK(picture->width >= 1 && picture->width <= kMaxSide);
    FUZZ_CHECK(picture->height >= 1 && picture->height <= kMaxSide);
    FUZZ_CHECK(picture->rgba.size() == static_cast<size_t>(picture->width) *
                                           static_cast<size_t>(picture->height) * 4);
    FUZZ_CHECK(error.empty());
  } else {
    FUZZ_CHECK(!error.empty());
  }
  return 0;
}
