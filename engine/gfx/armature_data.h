#pragma once
// What an armature export file holds once it has been read and checked.
// The file format itself is described at the top of armature.h.

#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

// Where and how a part is shown at one moment.
struct PartPose {
  Vec2 position;        // points, relative to the armature's origin
  Vec2 scale{1, 1};     // negative mirrors
  float rotation = 0;   // degrees, clockwise
  float opacity = 255;  // 0..255
  int picture = -1;     // index into ArmatureData::pictures, -1 shows nothing
  bool visible = true;
};

// One piece of the skeleton: a picture with a default pose.
struct PartData {
  std::string name;
  int z = 0;  // draw order among parts; ties keep the file's order
  PartPose pose;
};

// A part's changes for one frame: only what the frame names differs from the part's default.
struct PartChange {
  int part = 0;  // index into ArmatureData::parts
  std::optional<Vec2> position;
  std::optional<Vec2> scale;
  std::optional<float> rotation;
  std::optional<float> opacity;
  std::optional<int> picture;  // -1 hides the picture
  std::optional<bool> visible;
};

struct FrameData {
  double start = 0;     // seconds from the start of the animation
  double duration = 0;  // seconds, > 0
  std::vector<PartChange> changes;
};

struct AnimationData {
  std::string name;
  bool loop = false;
  double blend = 0;    // seconds of cross-fade from the previous pose when played
  bool tween = false;  // interpolate transforms from each frame to the next
  double length = 0;   // seconds, the sum of the frame durations
  std::vector<FrameData> frames;

  // The frame shown at time seconds (0 <= time <= length).
  size_t frameAt(double time) const;
};

struct ArmatureData {
  std::string name;
  std::string sourceFile;  // the export file, asset-tree relative
  Size size;               // points
  std::vector<PartData> parts;
  // Every picture the parts and frames name: a sprite-frame name or an asset path.
  std::vector<std::string> pictures;
  std::vector<AnimationData> animations;

  const AnimationData* animation(const std::string& animationName) const;
  // The pose of every part at time seconds into animation (null: the default pose).
  // scratch is working space, kept by the caller so that posing allocates nothing.
  void poseAt(const AnimationData* animation, double time, bool looping, std::vector<PartPose>& out,
              std::vector<PartPose>& scratch) const;
};

// Sets in pose what change names.
void applyChange(const PartChange& change, PartPose& pose);
// The transform and opacity of pose a fraction t (0..1) of the way from from to to;
// its picture and visibility are left as they are.
void blendPose(PartPose& pose, const PartPose& from, const PartPose& to, float t);

// Reads every armature of an export file. Nothing (and one log line naming
// file and reason) when the text is not a well-formed export.
std::optional<std::vector<ArmatureData>> parseArmatureExport(const std::string& text,
                                                             const std::string& file);

}  // namespace engine
