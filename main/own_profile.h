#pragma once
// A profile of a run's own, in a temporary folder that goes with it: the
// player's own profile is neither read nor written.

#include <filesystem>
#include <memory>

namespace flipside {

class OwnProfile {
 public:
  enum class Start {
    Fresh,     // as a new player's: the tutorial first
    Practice,  // past the tutorial, with stamina for every start
  };
  // Opens the store on it; null (after saying why) when no folder can be made.
  static std::unique_ptr<OwnProfile> open(Start start);
  ~OwnProfile();
  OwnProfile(const OwnProfile&) = delete;
  OwnProfile& operator=(const OwnProfile&) = delete;
  const std::filesystem::path& folder() const { return folder_; }

 private:
  explicit OwnProfile(std::filesystem::path folder) : folder_(std::move(folder)) {}
  std::filesystem::path folder_;
};

}  // namespace flipside
