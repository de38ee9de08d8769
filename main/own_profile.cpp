/*
 * Creates a uniquely named temporary folder, opens the shared store on it and, for a practice
 * start, seeds two keys before returning the object that owns the folder. Destroying that object
 * deletes the folder with its contents.
 */
#include "own_profile.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/base/log.h"
#include "engine/store/store.h"
#include "profile/profile_keys.h"

namespace flipside {
namespace fs = std::filesystem;
namespace {

// Stamina enough that a start is never refused while a map is tried out.
constexpr int kPracticeStamina = 99;

}  // namespace

std::unique_ptr<OwnProfile> OwnProfile::open(Start start) {
  std::error_code ec;
  const char* name =
      start == Start::Practice ? "flipside-practice-XXXXXX" : "flipside-profile-XXXXXX";
  std::string pattern = (fs::temp_directory_path(ec) / name).string();
  // mkdtemp writes the real name over the six X's in place, so afterwards pattern is the path of
  // the folder it made.
  if (ec || !mkdtemp(pattern.data())) {
    engine::log::error("main", "no folder for the run's own profile (%s)",
                       ec ? ec.message().c_str() : std::strerror(errno));
    return nullptr;
  }
  // The folder has an owner from here on, so leaving early still removes it.
  std::unique_ptr<OwnProfile> profile(new OwnProfile(pattern));
  engine::KeyValueStore& store = engine::KeyValueStore::instance();
  store.open(profile->folder());
  if (start == Start::Practice) {
    store.setBool(profile_keys::kFirstGame, false);
    store.setInt(profile_keys::kTili, kPracticeStamina);
  }
  return profile;
}

OwnProfile::~OwnProfile() {
  // With an error_code a failed removal is ignored instead of throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

}  // namespace flipside
