// The armature export reader: the JSON text, and what a loaded export promises
// its player (frames in time order, every index in range, poses at any time).
#include "engine/gfx/armature_data.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietStart();
  // Picture names are checked against the asset tree.
  fuzz::ScratchTree::instance();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A refused export is a normal result; the checks below hold only for one that loads.
  auto armatures =
      engine::parseArmatureExport(std::string(fuzz::bytesOf(data, size)), "main.ExportJson");
  if (!armatures) return 0;
  // Both buffers are shared by all the armatures, so poseAt is also tried on a pose left by one
  // with another number of parts.
  std::vector<engine::PartPose> pose, scratch;
  for (const engine::ArmatureData& armature : *armatures) {
    FUZZ_CHECK(armature.size.width >= 0 && armature.size.height >= 0);
    for (const engine::PartData& part : armature.parts) {
      // Only the upper bound is checked: an index below zero passes here, as it does for a
      // change's picture.
      FUZZ_CHECK(part.pose.picture < static_cast<int>(armature.pictures.size()));
    }
    for (const engine::AnimationData& animation : armature.animations) {
      FUZZ_CHECK(!animation.frames.empty());
      // The end of the frame before. Frames at 0 to 0.1 and 0.1 to 0.3 pass, and so does a gap,
      // but an overlap beyond rounding error does not.
      double end = 0;
      for (const engine::FrameData& frame : animation.frames) {
        FUZZ_CHECK(frame.duration > 0 && frame.start >= end - 1e-9);
        end = frame.start + frame.duration;
        for (const engine::PartChange& change : frame.changes) {
          FUZZ_CHECK(change.part >= 0 && change.part < static_cast<int>(armature.parts.size()));
          if (change.picture) {
            FUZZ_CHECK(*change.picture < static_cast<int>(armature.pictures.size()));
          }
        }
      }
      // The last time lies past the end: frameAt gets it as it is and must still give a valid
      // index, while poseAt gets it cut to the length.
      for (double at : {0.0, animation.length / 3, animation.length, animation.length * 2}) {
        FUZZ_CHECK(animation.frameAt(at) < animation.frames.size());
        for (bool looping : {false, true}) {
          armature.poseAt(&animation, std::min(at, animation.length), looping, pose, scratch);
          FUZZ_CHECK(pose.size() == armature.parts.size());
        }
      }
    }
    // With no animation there is only the call itself to survive; its pose is not checked.
    armature.poseAt(nullptr, 0, false, pose, scratch);
  }
  return 0;
}
