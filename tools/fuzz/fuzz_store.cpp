// The profile store's file reader: any bytes as a store file, and for a file
// that reads, the promise that writing its values and reading them back gives
// the same values.
#include "engine/store/store_format.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace store = engine::store;
  std::string why;
  std::optional<store::Values> values = store::decode(fuzz::bytesOf(data, size), &why);
  if (!values) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::string again = store::encode(*values);
  std::optional<store::Values> reread = store::decode(again, &why);
  FUZZ_CHECK(reread && *reread == *values);
  return 0;
}
