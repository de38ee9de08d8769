/*
 * Holds the armatures read from export files, found by armature name across all files. Loading
 * reads a file once and remembers both success and failure by path, then shares each armature as
 * immutable data, so whoever holds one keeps it alive after the store is cleared.
 */
#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/gfx/armature.h"

namespace engine {
namespace {
// An export is a few kilobytes of text; megabytes mean a wrong or hostile file.
constexpr size_t kMaxExportBytes = 8u << 20;
}  // namespace

bool ArmatureDataStore::load(const std::string& path) {
  // Keyed by the full path: tests and tools may point the asset tree elsewhere.
  auto full = assets::resolve(path);
  // A path that does not resolve still gets a key, so its failure is remembered as well.
  std::string key = full ? full->string() : path;
  if (files_.contains(key)) return true;
  if (failedFiles_.contains(key)) return false;
  // Records the failure, so later loads of this path return false without reading the file again
  // until clear is called.
  auto fail = [&] {
    failedFiles_.insert(key);
    missing_.fileFailed();
    return false;
  };
  auto text = assets::readFile(path, kMaxExportBytes);
  if (!text) return fail();
  auto armatures = parseArmatureExport(*text, path);
  if (!armatures) return fail();
  // Names are checked against the store before the first insert, so a clash with another file adds
  // nothing from this one.
  for (const ArmatureData& armature : *armatures) {
    if (auto known = armatures_.find(armature.name); known != armatures_.end()) {
      log::error("armature", "%s: armature \"%s\" is already loaded from %s", path.c_str(),
                 armature.name.c_str(), known->second->sourceFile.c_str());
      return fail();
    }
  }
  for (ArmatureData& armature : *armatures) {
    // Copied out first, because the next line moves the armature that owns the name.
    std::string name = armature.name;
    armatures_.emplace(std::move(name), std::make_shared<const ArmatureData>(std::move(armature)));
  }
  files_.insert(std::move(key));
  return true;
}

std::shared_ptr<const ArmatureData> ArmatureDataStore::find(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second;
}

void ArmatureDataStore::reportMissing(const std::string& name) {
  missing_.report("armature", name, "no armature of that name is loaded");
}

// Forgetting the failed files as well lets them be tried again.
void ArmatureDataStore::clear() {
  files_.clear();
  failedFiles_.clear();
  armatures_.clear();
  missing_.clear();
}

// The stage is checked first; without one, services() is not touched and the result is null.
std::shared_ptr<const ArmatureData> armatureFromStage(const std::string& name) {
  return haveStage("an armature") ? services().armatures->find(name) : nullptr;
}

}  // namespace engine
