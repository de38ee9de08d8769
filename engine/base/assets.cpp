#include "engine/base/assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/base/asset_tree.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/base/whole_file.h"

namespace engine::assets {
namespace fs = std::filesystem;
namespace {

// The tree of no stage: the working folder, as a stage's tree starts.
const fs::path& noTree() {
  static const fs::path dot = ".";
  return dot;
}

// Compares whole components, not characters, so /data/assets2 does not count as inside
// /data/assets.
bool isInside(const fs::path& child, const fs::path& parent) {
  auto c = child.begin();
  for (auto p = parent.begin(); p != parent.end(); ++p, ++c) {
    if (p->empty()) continue;  // trailing separator
    if (c == child.end() || *c != *p) return false;
  }
  return true;
}

// Where a lexically normal path really leads: its folder's canonical form and
// its own name, unless the file itself is a link (then, like a folder that is
// not there, the whole path is made canonical). *status, when asked for, is
// what the file is when that look at it told (a link's is not known).
std::optional<fs::path> realPath(const fs::path& lexical, fs::file_status* status = nullptr) {
  fs::path name = lexical.filename();
  if (!name.empty() && name != "." && name != "..") {
    assets::Tree* tree = services().assetTree;
    if (auto folder = tree ? tree->folders.canonical(lexical.parent_path()) : std::nullopt) {
      fs::path candidate = *folder / name;
      std::error_code ec;
      fs::file_status own = fs::symlink_status(candidate, ec);
      if (!fs::is_symlink(own)) {
        if (status) *status = own;
        return candidate;
      }
    }
  }
  std::error_code ec;
  fs::path real = fs::weakly_canonical(lexical, ec);
  if (ec) return std::nullopt;
  return real;
}

// A relative path of plain names only ("ui/menu/a.png"): no root, no "." or
// "..", no empty name. Inside a folder it names just what it spells.
bool isPlainRelative(std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return false;
  for (size_t start = 0; start <= relative.size();) {
    size_t end = std::min(relative.find('/', start), relative.size());
    std::string_view name = relative.substr(start, end - start);
    if (name.empty() || name == "." || name == "..") return false;
    start = end + 1;
  }
  return true;
}

// Where a plain relative path inside base, a canonical folder, leads when its
// folder is there, found from the texts without taking paths apart: the
// folder's canonical form and the name, which may still be a link. Nothing
// when the general way must be taken.
std::optional<fs::path> plainCandidate(const fs::path& base, std::string_view relative) {
  const std::string& baseText = base.native();
  assets::Tree* tree = services().assetTree;
  if (!tree || !isPlainRelative(relative) || baseText.empty() || baseText.back() == '/') {
    return std::nullopt;
  }
  size_t cut = relative.rfind('/');
  std::string lexicalFolder = baseText;
  if (cut != std::string_view::npos) lexicalFolder.append("/").append(relative.substr(0, cut));
  std::optional<fs::path> folder = tree->folders.canonical(lexicalFolder);
  if (!folder) return std::nullopt;
  std::string name(cut == std::string_view::npos ? relative : relative.substr(cut + 1));
  return *folder / name;
}

// realPath's answer for a plain relative path inside base: plainCandidate's,
// when the name is no link.
std::optional<fs::path> plainRealPath(const fs::path& base, std::string_view relative,
                                      fs::file_status* status) {
  std::optional<fs::path> candidate = plainCandidate(base, relative);
  if (!candidate) return std::nullopt;
  std::error_code ec;
  fs::file_status own = fs::symlink_status(*candidate, ec);
  if (fs::is_symlink(own)) return std::nullopt;
  if (status) *status = own;
  return candidate;
}

// isInside for two canonical paths, as texts.
bool isInsideCanonical(const std::string& child, const std::string& parent) {
  return child.starts_with(parent) &&
         (child.size() == parent.size() || child[parent.size()] == '/');
}

// relative inside base, a canonical folder; *status as realPath gives it.
std::optional<fs::path> resolveUnder(const fs::path& base, const std::string& relative,
                                     fs::file_status* status = nullptr) {
  if (auto real = plainRealPath(base, relative, status)) {
    if (!isInsideCanonical(real->native(), base.native())) return std::nullopt;
    return real;
  }
  if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
  fs::path rel(relative);
  if (rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  fs::path lexical = (base / rel).lexically_normal();
  if (!isInside(lexical, base)) return std::nullopt;
  std::optional<fs::path> real = realPath(lexical, status);
  if (!real || !isInside(*real, base)) return std::nullopt;
  return real;
}

}  // namespace

std::optional<fs::path> FolderCache::canonical(const fs::path& folder) {
  return canonical(folder.native());
}

std::optional<fs::path> FolderCache::canonical(const std::string& folder) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (auto it = folders_.find(folder); it != folders_.end()) return it->second;
  std::error_code ec;
  fs::path real = fs::canonical(fs::path(folder), ec);
  if (ec) return std::nullopt;
  folders_.emplace(folder, real);
  return real;
}

void FolderCache::clear() {
  std::lock_guard<std::mutex> hold(mutex_);
  folders_.clear();
}

void setRoot(const fs::path& root) {
  if (!haveStage("an asset tree")) return;
  Tree& tree = *services().assetTree;
  tree.folders.clear();
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(root, ec);
  tree.root = ec ? root : canonical;
}

const fs::path& root() {
  const Tree* tree = services().assetTree;
  return tree ? tree->root : noTree();
}

std::optional<fs::path> resolve(const std::string& relative) {
  return resolveUnder(root(), relative);
}

std::optional<fs::path> resolveIn(const fs::path& root, const std::string& relative) {
  // The asset tree's own folder was made canonical when it was set.
  if (root == assets::root()) return resolve(relative);
  std::optional<fs::path> base = realPath(fs::absolute(root).lexically_normal());
  if (!base) return std::nullopt;
  return resolveUnder(*base, relative);
}

std::optional<std::string> siblingPath(const std::string& ownerFile, const std::string& reference) {
  if (reference.empty()) return std::nullopt;
  // Plain names on both sides are joined as they are.
  const size_t cut = ownerFile.rfind('/');
  const std::string_view folder =
      cut == std::string::npos ? std::string_view() : std::string_view(ownerFile).substr(0, cut);
  if (isPlainRelative(reference) && (folder.empty() || isPlainRelative(folder))) {
    return folder.empty() ? reference : std::string(folder).append("/").append(reference);
  }
  fs::path ref(reference);
  if (ref.is_absolute() || ref.has_root_name()) return std::nullopt;
  fs::path joined = (fs::path(ownerFile).parent_path() / ref).lexically_normal();
  std::string text = joined.generic_string();
  if (text.empty() || text == "." || text.rfind("..", 0) == 0) return std::nullopt;
  return text;
}

std::optional<std::string> readPlainFile(const std::string& relative, size_t maxBytes) {
  std::optional<fs::path> candidate = plainCandidate(root(), relative);
  if (!candidate || !isInsideCanonical(candidate->native(), root().native())) return std::nullopt;
  // The open refuses a link, which the general way follows and checks.
  return readRegularFile(*candidate, maxBytes, /*refuseLink=*/true);
}

std::optional<std::string> readFile(const std::string& relative, size_t maxBytes) {
  if (auto bytes = readPlainFile(relative, maxBytes)) return bytes;
  auto path = resolve(relative);
  if (!path) {
    log::error("assets", "%s: path is empty or leaves the asset tree", relative.c_str());
    return std::nullopt;
  }
  if (auto bytes = readRegularFile(*path, maxBytes)) return bytes;
  // Why not, in the words of each check.
  std::error_code ec;
  auto size = fs::file_size(*path, ec);
  if (ec) {
    log::error("assets", "%s: cannot be read (%s)", relative.c_str(), ec.message().c_str());
    return std::nullopt;
  }
  if (size > maxBytes) {
    log::error("assets", "%s: %llu bytes is larger than the %zu allowed", relative.c_str(),
               static_cast<unsigned long long>(size), maxBytes);
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  if (!in) {
    log::error("assets", "%s: cannot be opened", relative.c_str());
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool exists(const std::string& relative) {
  fs::file_status status;  // none until a look tells
  auto path = resolveUnder(root(), relative, &status);
  if (!path) return false;
  if (status.type() != fs::file_type::none) return fs::is_regular_file(status);
  std::error_code ec;
  return fs::is_regular_file(*path, ec);
}

int pictureScaleFor(float pixelWidth, float pixelHeight, float designWidth, float designHeight) {
  if (!(designWidth > 0 && designHeight > 0)) return 1;
  constexpr float kSharperFrom = 1.5f;
  float scale = std::min(pixelWidth / designWidth, pixelHeight / designHeight);
  return scale >= kSharperFrom ? 2 : 1;
}

void setPictureScale(int scale) {
  if (!haveStage("a picture set")) return;
  services().assetTree->pictureScale = scale == 2 ? 2 : 1;
}

int pictureScale() {
  const Tree* tree = services().assetTree;
  return tree ? tree->pictureScale : 1;
}

std::string drawnFile(const std::string& relative) {
  if (pictureScale() != 2 || relative.starts_with(kSharperSet)) return relative;
  std::string sharper = std::string(kSharperSet) + relative;
  return exists(sharper) ? sharper : relative;
}

float scaleOfFile(const std::string& relative) {
  return relative.starts_with(kSharperSet) ? 2.0f : 1.0f;
}

}  // namespace engine::assets
