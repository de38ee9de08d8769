#pragma once
// Armatures: a skeleton of picture parts that plays named frame animations.
//
// Export files (".ExportJson") are our own JSON:
//
//   {
//     "armatures": {
//       "hero": {
//         "size": [120, 140],             content size in points (the body boxes come from it)
//         "parts": [                      drawn by "z", ties in this order
//           { "name": "body",             unique within the armature
//             "picture": "hero_body.png", a sprite-frame name, or else a PNG next to this file;
//                                         absent or null: the part shows nothing
//             "z": 0, "position": [0, 10], "scale": 1 or [1, 1], "rotation": 0 (degrees,
//             clockwise), "opacity": 255, "visible": true }   all optional: the default pose
//         ],
//         "animations": {
//           "run": {
//             "loop": true,               what play(name) with loop -1 does; default false
//             "blend": 0.1,               seconds of cross-fade into it with blend -1; default 0
//             "tween": false,             interpolate transforms between frames; default false
//             "frames": [                 at least one
//               { "duration": 0.1,        seconds, 0.001 to 3600
//                 "parts": { "body": { "position": [0, 12], "picture": "hero_body2.png" } } }
//             ]                           a frame changes only what it names; everything else
//           }                             is the part's default pose for that frame
//         }
//       }
//     }
//   }
//
// A frame's part entry takes the same keys as a part's default pose except
// "name" and "z"; "picture": null hides the part's picture for that frame.
// Part positions are relative to the armature node's origin and place the
// centre of the part's picture. Picture names must not leave the asset tree.
// Limits: 256 armatures a file, 256 parts, 512 animations, 4096 frames each.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/missing_names.h"
#include "engine/gfx/armature_data.h"
#include "engine/scene/node.h"

namespace engine {

class Armature;
class Sprite;
class SheetFrame;

// Armature data by name, from the export files loaded so far; one store
// belongs to the stage.
class ArmatureDataStore {
 public:
  // Reads every armature of an export file (asset-tree relative). True when it
  // is loaded, now or before; false with one log line naming the file and the
  // reason when it cannot be read, is damaged, or names an armature another file has.
  bool load(const std::string& path);
  // The armature data of that name, or null; shared with the armatures built from it.
  std::shared_ptr<const ArmatureData> find(const std::string& name) const;
  // Logs that no armature of that name is loaded, once per name (at debug
  // level once an export has failed to load: its own line said why).
  void reportMissing(const std::string& name);
  // Forgets every file and armature; armatures already built keep their data.
  void clear();

 private:
  std::unordered_set<std::string> files_;
  // Exports that failed, by full path: said once, not read again.
  std::unordered_set<std::string> failedFiles_;
  std::unordered_map<std::string, std::shared_ptr<const ArmatureData>> armatures_;
  MissingNames missing_;
};

enum class AnimationEvent {
  Start,         // an animation began advancing (the first step after play)
  Complete,      // a non-looping animation reached its end
  LoopComplete,  // a looping animation finished one round
};

// Plays an armature's animations. Belongs to its armature and lives as long as it.
class ArmaturePlayer {
 public:
  // armature: the node that owns this controller and is passed to the callback.
  // name: the animation that the event concerns.
  using MovementCallback =
      std::function<void(Armature* armature, AnimationEvent event, const std::string& name)>;

  explicit ArmaturePlayer(Armature& owner) : owner_(owner) {}
  ArmaturePlayer(const ArmaturePlayer&) = delete;
  ArmaturePlayer& operator=(const ArmaturePlayer&) = delete;

  // Starts the named animation from its first frame, shown at once. blendSeconds
  // < 0 takes the animation's own blend time; loop < 0 takes its loop flag, 0 plays
  // once, > 0 loops. An unknown name logs one line, changes nothing and gives false.
  bool play(const std::string& name, float blendSeconds = -1, int loop = -1);
  // Stops advancing; the current pose stays. No event is sent.
  void stop();
  // Holds the animation where it is until resume().
  void pause() { paused_ = true; }
  void resume() { paused_ = false; }
  bool isPaused() const { return paused_; }
  // The animation last played (empty before any).
  const std::string& currentName() const;
  // True from play() until the end of a non-looping animation or stop().
  bool isPlaying() const { return playing_; }
  bool isLooping() const { return looping_; }
  // Seconds into the current round of the animation.
  double elapsed() const { return elapsed_; }
  // Replaces the movement-event callback (empty for none). The callback may stop
  // or play animations and remove or release the armature.
  void setEventCallback(MovementCallback callback) { callback_ = std::move(callback); }

  // Advances by dt seconds and sends the events that fall in it; the armature calls it.
  void advance(StepTime dt);
  // The pose of every part now, blend included.
  void currentPose(std::vector<PartPose>& out, std::vector<PartPose>& scratch) const;
  // Room for a pose of this many parts, so that a blend allocates nothing.
  void keepRoom(size_t parts) { blendFrom_.reserve(parts); }

 private:
  // False when the callback changed what plays (or ended the armature's animation).
  bool send(AnimationEvent event);

  Armature& owner_;
  const AnimationData* current_ = nullptr;
  bool playing_ = false;
  bool paused_ = false;
  bool looping_ = false;
  bool startPending_ = false;
  double elapsed_ = 0;
  double blendLength_ = 0;
  double blendElapsed_ = 0;
  std::vector<PartPose> blendFrom_;
  uint64_t generation_ = 0;  // bumped by every play and stop
  MovementCallback callback_;
};

// A node showing one armature: a sprite per part, posed by its animation.
// It advances on its own per-frame update, so pausing the node pauses it.
class Armature : public Node {
 public:
  // The armature of that name from the data store, in its default pose; null and
  // one log line when there is none or a picture it names cannot be found. Autoreleased.
  static Armature* create(const std::string& name);

  Armature() = default;
  ~Armature() override;
  bool init(const std::string& name);

  // The animation controller; lives as long as the armature.
  ArmaturePlayer& animation() { return animation_; }
  const ArmatureData& data() const { return *data_; }
  // The sprite that shows the named part, or null.
  Sprite* part(const std::string& name);

  void onEnter() override;
  void update(StepTime dt) override;

 protected:
  void beforeDrawing() override;

 private:
  friend class ArmaturePlayer;
  // Poses the part sprites as the animation stands now.
  void refreshParts();
  // The part sprites are only ever drawn (or handed out by part()), so a step
  // only marks them stale; they are posed when next drawn or asked for. A run
  // that never draws spends nothing on them.
  void refreshIfStale();
  const std::vector<PartPose>& shownPose() {
    refreshIfStale();
    return poses_;
  }

  std::shared_ptr<const ArmatureData> data_;
  ArmaturePlayer animation_{*this};
  std::vector<Sprite*> parts_;          // children, in part order
  std::vector<SheetFrame*> pictures_;  // retained, by picture index; null for a damaged one
  std::vector<PartPose> poses_;
  std::vector<PartPose> scratch_;
  bool stale_ = false;  // the animation moved since the parts were last posed
};

// The stage's armature data of that name (ArmatureDataStore::find); null without a stage.
std::shared_ptr<const ArmatureData> armatureFromStage(const std::string& name);

}  // namespace engine
