// The layout compiler's source reader: any JSON text, and for a source that
// reads, the promise that the compiler either writes it as a .csb that decodes
// to the same tree or says why not.
#include "engine/ui/layout_format.h"
#include "engine/ui/layout_source.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace layout = engine::ui::layout;
  std::string why;
  std::optional<layout::NodeDesc> tree = layout::parseSource(fuzz::bytesOf(data, size), why);
  if (!tree) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::string bytes = layout::encode(*tree, why);
  if (bytes.empty()) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::optional<layout::NodeDesc> decoded = layout::decode(bytes, why);
  FUZZ_CHECK(decoded && *decoded == *tree);
  return 0;
}
