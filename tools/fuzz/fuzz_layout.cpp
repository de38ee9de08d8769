// The .csb layout decoder: any bytes, and for a tree that decodes, the
// promise that it is one the encoder accepts and that its bytes decode to the
// same tree. (The bytes themselves may differ: a file may list fewer
// pictures than a widget has slots, the encoder always writes every slot.)
#include "engine/ui/layout_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace layout = engine::ui::layout;
  std::string_view bytes = fuzz::bytesOf(data, size);
  std::string why;
  std::optional<layout::NodeDesc> tree = layout::decode(bytes, why);
  if (!tree) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::string again = layout::encode(*tree, why);
  FUZZ_CHECK(!again.empty());
  std::optional<layout::NodeDesc> reread = layout::decode(again, why);
  FUZZ_CHECK(reread && *reread == *tree);
  return 0;
}
