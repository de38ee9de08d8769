#pragma once
// Reading a store folder at open(): the store file, else its backup, with
// damaged files set aside so nothing overwrites them later.

#include <filesystem>

#include "engine/store/store.h"
#include "engine/store/store_format.h"

namespace engine::store {

struct Loaded {
  StoreOpen outcome;
  Values values;  // empty unless outcome is Loaded or FromBackup
};

// What becomes of a damaged file found on the way.
enum class Damaged {
  SetAside,     // renamed "<name>.corrupt-<n>", so that no save overwrites it
  LeftInPlace,  // left as it is, for a reader that only looks
};

// Loads the store file at path (falling back to "<path>.bak") and logs one
// line for every outcome but a clean load.
Loaded loadStoreFile(const std::filesystem::path& path, Damaged damaged);

}  // namespace engine::store
