// The --script reader: any text, and for a script that reads, the promise
// the player relies on: actions in time order, at finite times from 0, each
// with the line it came from.
#include <cmath>
#include <sstream>

#include "fuzz_support.h"
#include "launcher/script.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in{std::string(fuzz::bytesOf(data, size))};
  flipside::ScriptParse parsed = flipside::parseScript(in, "fuzz.txt");
  if (!parsed.ok()) return 0;
  double last = 0;
  for (const flipside::ScriptAction& action : parsed.actions) {
    FUZZ_CHECK(std::isfinite(action.at) && action.at >= last);
    FUZZ_CHECK(action.line >= 1);
    last = action.at;
  }
  return 0;
}
