#pragma once
// What every fuzz target shares: a silent log, a scratch asset tree that each
// input fills with the files it names, and the one stage of the process (its
// caches emptied again after each input, so that no input sees another's
// leftovers).
//
// A reader that loads files by asset path takes a bundle: the main file's
// bytes, then any number of parts, each after a line of its own:
//
//   <main file>
//   @@ file tilesets/pickups.tsx
//   <that file's bytes>
//   @@ picture items.png 32x32
//
// A "file" part is written into the tree under its (relative) name; a
// "picture" part puts a blank texture of that size in the stage's texture store and an
// empty file under its name, so pictures cost no PNG decoding. Parts with
// unsafe names are skipped. tools/fuzz/make_seeds.py writes such bundles
// from the real assets and the test fixtures.

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/stage/stage.h"

namespace engine {
class Texture;
}

namespace fuzz {

// A broken promise of a reader: a finding, reported like a crash.
[[noreturn]] void broken(const char* what, const char* file, int line);
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::broken(#condition, __FILE__, __LINE__))

// Silences the log (unless FUZZ_LOG=1); call once from LLVMFuzzerInitialize.
// Targets that read files also make the scratch tree the asset root.
void quietStart();

// The bytes of one input.
inline std::string_view bytesOf(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

class ScratchTree {
 public:
  // The process's tree, made on first use (in /dev/shm when there is one) and
  // set as the asset root, with the stage the readers' factories and caches
  // need; both go when the process ends.
  static ScratchTree& instance();

  // Writes a bundle into the empty tree, its main file under mainName (a
  // plain file name).
  void fill(std::string_view bundle, const std::string& mainName);
  // Removes every file of the last fill() and empties the stage's caches.
  void clear();

 private:
  ScratchTree();
  ~ScratchTree();
  void writeFile(const std::string& name, std::string_view bytes);
  void addPicture(const std::string& name, std::string_view size);
  engine::Texture* blankTexture(int width, int height);
  void releaseBlanks();

  // Declared first so that it goes last: the textures below are its objects.
  engine::Stage stage_;
  std::string root_;
  std::set<std::string> written_;  // top-level names fill() made
  // Blank textures by size (retained), kept across inputs: making the pixels
  // is the slow part.
  std::map<std::pair<int, int>, engine::Texture*> blanks_;
};

}  // namespace fuzz
