/*
 * Unpacks one fuzz input into files under a private scratch folder and blank textures in a stage,
 * then wipes both for the next input. fill() cuts the bundle into parts and hands them to
 * writeFile() or addPicture(). The names written are remembered in written_, which is how clear()
 * knows what to delete. fill() does not clean up by itself, so clear() has to run between two
 * inputs. The blank textures in blanks_ outlive clear() and go when their cache is full or the
 * process ends.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/gfx/armature.h"
#include "engine/gfx/particle_config.h"
#include "engine/render/bitmap_font.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"

namespace fuzz {
namespace fs = std::filesystem;
namespace {

// The leading newline makes a mark count at the start of a line alone, and it belongs to the mark,
// not to the bytes of the part before it.
constexpr std::string_view kPartMark = "\n@@ ";
constexpr size_t kMaxNameLength = 96;
// Real pictures can be long strips (a font's page) but never large in area.
constexpr int kMaxPictureSide = 8192;
// An 8192x128 strip is exactly 1,048,576 pixels and still passes; 8192x129 is refused.
constexpr int64_t kMaxPicturePixels = 1 << 20;
// At 4 bytes a pixel the largest blank takes 4 MiB, so a full cache stands for at most 128 MiB of
// pixels.
constexpr size_t kKeptSizes = 32;

// A part name that stays inside the tree and names the same file for every
// reader: plain characters, no empty, "." or ".." steps.
bool safeName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '.' || c == '_' || c == '-' || c == '/';
    if (!plain) return false;
  }
  // The <= gives a trailing slash one more, empty step: for "a/" the second round starts at 2, the
  // size, and refuses the name. A leading slash fails the same way on the first step, which keeps
  // absolute paths out.
  for (size_t start = 0; start <= name.size();) {
    size_t end = std::min(name.find('/', start), name.size());
    std::string_view step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

bool parseSide(std::string_view text, int* side) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *side);
  // Comparing end with the end of the text refuses leftovers such as "32px". A minus sign parses,
  // but the range check then turns it away.
  return ec == std::errc() && end == text.data() + text.size() && *side >= 1 &&
         *side <= kMaxPictureSide;
}

fs::path scratchBase() {
  if (const char* base = std::getenv("FUZZ_SCRATCH_DIR"); base && base[0] != '\0') return base;
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

}  // namespace

void broken(const char* what, const char* file, int line) {
  std::fprintf(stderr, "broken promise: %s (%s:%d)\n", what, file, line);
  std::abort();
}

void quietStart() {
  // FUZZ_LOG=1 keeps the readers' lines, to see why an input is refused.
  if (const char* keep = std::getenv("FUZZ_LOG"); keep && keep[0] == '1') return;
  engine::log::setSink([](engine::LogLevel, const std::string&, const std::string&) {});
}

ScratchTree& ScratchTree::instance() {
  static ScratchTree tree;
  return tree;
}

ScratchTree::ScratchTree() {
  std::string pattern = (scratchBase() / "flipside-fuzz-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) broken("a scratch folder can be made", __FILE__, __LINE__);
  root_ = pattern;
  engine::assets::setRoot(root_);
}

ScratchTree::~ScratchTree() {
  clear();
  // blanks_ holds plain pointers, so their references must be given back here, while stage_ still
  // exists.
  releaseBlanks();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScratchTree::fill(std::string_view bundle, const std::string& mainName) {
  size_t mark = bundle.find(kPartMark);
  // Without a mark, mark is npos and substr takes the whole bundle as the main file.
  writeFile(mainName, bundle.substr(0, mark));
  while (mark != std::string_view::npos) {
    size_t headerStart = mark + kPartMark.size();
    // A header cut off by the end of the input runs to that end and has an empty body.
    size_t headerEnd = std::min(bundle.find('\n', headerStart), bundle.size());
    size_t next = bundle.find(kPartMark, headerEnd);
    std::string_view header = bundle.substr(headerStart, headerEnd - headerStart);
    std::string_view body;
    if (headerEnd < bundle.size()) {
      size_t bodyEnd = next == std::string_view::npos ? bundle.size() : next;
      body = bundle.substr(headerEnd + 1, bodyEnd - headerEnd - 1);
    }
    size_t space = header.find(' ');
    std::string_view kind = header.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? "" : header.substr(space + 1);
    if (kind == "file" && safeName(rest)) {
      writeFile(std::string(rest), body);
    } else if (kind == "picture") {
      // The last space parts name from size: "items.png 32x32" gives "items.png" and "32x32".
      size_t gap = rest.rfind(' ');
      if (gap != std::string_view::npos && safeName(rest.substr(0, gap))) {
        addPicture(std::string(rest.substr(0, gap)), rest.substr(gap + 1));
      }
    }
    mark = next;
  }
}

void ScratchTree::writeFile(const std::string& name, std::string_view bytes) {
  // Most inputs are one or two files at the top: plain system calls, and a
  // folder only where a name asks for one, keep the tree cheap to fill.
  std::string path = root_ + "/" + name;
  size_t slash = name.find('/');
  if (slash == std::string::npos) {
    written_.insert(name);
  } else {
    // For "tilesets/pickups.tsx" just "tilesets" is noted, since clear() removes that folder with
    // all it holds. Noting it before the open also covers folders left by a failed write.
    written_.insert(name.substr(0, slash));
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
  }
  // A name used as a folder by an earlier part cannot also be a file; the
  // reader then simply does not find it.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the loop goes on with the rest; an error leaves a
    // shorter file and is not reported.
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
}

void ScratchTree::addPicture(const std::string& name, std::string_view size) {
  size_t x = size.find('x');
  int width = 0, height = 0;
  if (x == std::string_view::npos || !parseSide(size.substr(0, x), &width) ||
      !parseSide(size.substr(x + 1), &height) || int64_t{width} * height > kMaxPicturePixels) {
    return;
  }
  engine::Texture* texture = blankTexture(width, height);
  if (!texture) return;
  writeFile(name, {});
  // Pictures of equal size can share one texture object under several names.
  stage_.textures().add(name, texture);
}

engine::Texture* ScratchTree::blankTexture(int width, int height) {
  auto key = std::make_pair(width, height);
  if (auto it = blanks_.find(key); it != blanks_.end()) return it->second;
  if (blanks_.size() >= kKeptSizes) releaseBlanks();
  engine::PixelBytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
  engine::Texture* texture = engine::Texture::fromPixels(width, height, std::move(pixels), "blank");
  if (!texture) return nullptr;
  // This reference belongs to blanks_ and keeps the texture alive when clear() empties the stage's
  // store and drains the pool; releaseBlanks() gives it back.
  texture->retain();
  blanks_.emplace(key, texture);
  return texture;
}

void ScratchTree::releaseBlanks() {
  for (auto& entry : blanks_) entry.second->release();
  blanks_.clear();
}

void ScratchTree::clear() {
  stage_.releasePool().drain();
  stage_.frames().removeAll();
  stage_.fonts().clear();
  stage_.armatures().clear();
  stage_.particleConfigs().clear();
  stage_.textures().clear();
  // The second drain frees whatever emptying the caches has put into the pool since the first.
  stage_.releasePool().drain();
  for (const std::string& name : written_) {
    std::string path = root_ + "/" + name;
    // unlink handles plain files in one system call; it fails on a folder, which remove_all then
    // takes. A name that was never created is no error here.
    if (::unlink(path.c_str()) != 0) {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  }
  written_.clear();
}

}  // namespace fuzz
