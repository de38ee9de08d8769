#pragma once
// Shared by the store tests: a private folder per test, a log catcher, whole
// files read and written as bytes, and store files sealed as the writer
// seals them.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "support/log_capture.h"
#include "engine/store/store.h"

namespace engine {

// Failed expectations name the outcome instead of dumping its bytes.
inline void PrintTo(StoreOpen outcome, std::ostream* out) {
  constexpr const char* kNames[] = {"Loaded", "FirstRun",   "FromBackup",
                                    "Reset",  "Unreadable", "NoFolder"};
  static_assert(static_cast<int>(StoreOpen::NoFolder) == 5, "one name per outcome");
  *out << kNames[static_cast<int>(outcome)];
}

namespace storetest {

namespace fs = std::filesystem;

inline constexpr const char* kHeader = "flipside-store 1\n";

// A fresh folder per test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "store_test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// Every log line of level info and up written while it lives, as "tag: text".
using LogCapture = engine::testing::LogText;

inline std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The body followed by a correct checksum line, as a well-behaved writer would seal it.
inline std::string sealed(const std::string& body) {
  uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()),
                    static_cast<uInt>(body.size()));
  char line[32];
  std::snprintf(line, sizeof line, "crc32 %08lx\n", crc);
  return body + line;
}

// Table cases show up by name in test output, not as a dump of their bytes.
template <typename Case>
requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
template <typename Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace storetest
}  // namespace engine
