/*
 * Turns the JSON text of an armature export into ArmatureData and computes the pose of every part
 * at a given time. Parsing descends from the file to armatures, parts, animations and frames,
 * passing along a readable location; the first bad value throws, and parseArmatureExport turns
 * that into one log line and an empty result. Names become indexes on the way, so parts are read
 * before the animations that refer to them. Playback then uses only poseAt and its helpers, which
 * rely on the ranges and indexes checked during parsing.
 */
#include "engine/gfx/armature_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/step_time.h"

namespace engine {
namespace {

using nlohmann::json;

// Bounds that no sane export reaches; past them the file is damaged or hostile.
constexpr size_t kMaxArmatures = 256;
constexpr size_t kMaxParts = 256;
constexpr size_t kMaxAnimations = 512;
constexpr size_t kMaxFrames = 4096;
constexpr double kMaxExtent = 100000;  // points, for sizes and positions
constexpr double kMaxScale = 1000;
// Being above zero, this keeps frame starts increasing for frameAt's search and the divisor in
// poseAt nonzero.
constexpr double kMinFrameSeconds = 0.001;
constexpr double kMaxFrameSeconds = 3600;
constexpr double kMaxBlendSeconds = 60;

// Thrown by the readers below and caught in parseArmatureExport, so it does not leave that
// function.
struct ParseError {
  std::string reason;
};

// where is the path to the value, such as armature "hero".parts[2].scale, so the log line points
// at the exact entry.
[[noreturn]] void fail(const std::string& where, const std::string& what) {
  throw ParseError{where + ": " + what};
}

// The reference points into the parsed document, which parseArmatureExport keeps alive until all
// data is copied out.
const json& member(const json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end()) fail(where, std::string("missing \"") + key + "\"");
  return *it;
}

const json* optionalMember(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const json& objectAt(const json& value, const std::string& where) {
  if (!value.is_object()) fail(where, "expected an object");
  return value;
}

const json& arrayAt(const json& value, size_t maxSize, const std::string& where) {
  if (!value.is_array()) fail(where, "expected an array");
  if (value.size() > maxSize) {
    fail(where, std::to_string(value.size()) + " entries, more than the " +
                    std::to_string(maxSize) + " allowed");
  }
  return value;
}

std::string shortNumber(double n) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, n).ptr;
  return std::string(text, end);
}

double numberIn(const json& value, double low, double high, const std::string& where) {
  if (!value.is_number()) fail(where, "expected a number");
  double n = value.get<double>();
  // Both bounds are allowed. NaN would slip through the two comparisons, hence the separate test
  // for finite numbers.
  if (!std::isfinite(n) || n < low || n > high) {
    fail(where, "must be between " + shortNumber(low) + " and " + shortNumber(high));
  }
  return n;
}

bool boolAt(const json& value, const std::string& where) {
  if (!value.is_boolean()) fail(where, "expected true or false");
  return value.get<bool>();
}

const std::string& stringAt(const json& value, const std::string& where) {
  if (!value.is_string()) fail(where, "expected a string");
  return value.get_ref<const std::string&>();
}

Vec2 pairAt(const json& value, double low, double high, const std::string& where) {
  if (!value.is_array() || value.size() != 2) fail(where, "expected [x, y]");
  return {static_cast<float>(numberIn(value[0], low, high, where)),
          static_cast<float>(numberIn(value[1], low, high, where))};
}

// A scale is one number for both axes or [x, y].
Vec2 scaleAt(const json& value, const std::string& where) {
  if (value.is_number()) {
    auto s = static_cast<float>(numberIn(value, -kMaxScale, kMaxScale, where));
    return {s, s};
  }
  return pairAt(value, -kMaxScale, kMaxScale, where);
}

// Collects picture names once each, refusing paths that would leave the asset tree.
class PictureTable {
 public:
  // Appends to the caller's list and keeps references to both arguments, so the table must not
  // outlive the armature being read.
  PictureTable(const std::string& file, std::vector<std::string>& pictures)
      : file_(file), pictures_(pictures) {}

  int indexOf(const std::string& name, const std::string& where) {
    // An empty name counts as no picture, the same as null.
    if (name.empty()) return -1;
    // Default poses and all frames of an armature share one table, so a repeated name gets its
    // first index back: a.png, b.png, a.png give 0, 1, 0.
    auto it = index_.find(name);
    if (it != index_.end()) return it->second;
    auto path = assets::siblingPath(file_, name);
    if (!path || !assets::resolve(*path))
      fail(where, "picture \"" + name + "\" leaves the asset tree");
    int index = static_cast<int>(pictures_.size());
    pictures_.push_back(name);
    index_.emplace(name, index);
    return index;
  }

 private:
  const std::string& file_;
  std::vector<std::string>& pictures_;
  std::unordered_map<std::string, int> index_;
};

// Null yields -1, which is a set value: it replaces the default picture, while an absent key
// leaves that picture in place.
int pictureAt(const json& value, PictureTable& table, const std::string& where) {
  if (value.is_null()) return -1;
  return table.indexOf(stringAt(value, where), where);
}

// Sets only the fields that the JSON names; the others stay empty, and applyChange skips them.
// This is what lets a frame list just its differences from the default pose.
PartChange readChange(const json& change, int partIndex, PictureTable& table,
                      const std::string& where) {
  objectAt(change, where);
  PartChange c;
  c.part = partIndex;
  if (auto* v = optionalMember(change, "position"))
    c.position = pairAt(*v, -kMaxExtent, kMaxExtent, where + ".position");
  if (auto* v = optionalMember(change, "scale")) c.scale = scaleAt(*v, where + ".scale");
  if (auto* v = optionalMember(change, "rotation"))
    c.rotation = static_cast<float>(numberIn(*v, -36000, 36000, where + ".rotation"));
  if (auto* v = optionalMember(change, "opacity"))
    c.opacity = static_cast<float>(numberIn(*v, 0, 255, where + ".opacity"));
  if (auto* v = optionalMember(change, "visible")) c.visible = boolAt(*v, where + ".visible");
  if (auto* v = optionalMember(change, "picture"))
    c.picture = pictureAt(*v, table, where + ".picture");
  return c;
}

std::vector<PartData> readParts(const json& parts, PictureTable& table, const std::string& where) {
  arrayAt(parts, kMaxParts, where);
  std::vector<PartData> out;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string at = where + "[" + std::to_string(i) + "]";
    const json& part = objectAt(parts[i], at);
    PartData data;
    data.name = stringAt(member(part, "name", at), at + ".name");
    if (data.name.empty()) fail(at + ".name", "is empty");
    // Frames refer to parts by name, so a duplicate would make the reference ambiguous. The part
    // limit keeps this pairwise search short.
    for (const PartData& other : out) {
      if (other.name == data.name) fail(at + ".name", "\"" + data.name + "\" is used twice");
    }
    if (auto* z = optionalMember(part, "z")) {
      // A fraction is cut towards zero: 2.7 becomes 2.
      data.z = static_cast<int>(numberIn(*z, -100000, 100000, at + ".z"));
    }
    // The default pose is read as a change laid over PartPose's initial values. The index 0 is
    // only a filler, since applyChange does not look at it.
    applyChange(readChange(part, 0, table, at), data.pose);
    out.push_back(std::move(data));
  }
  return out;
}

// A part's index is its place in the list, so the order of parts must not change once animations
// have been read. No return is needed at the end because fail does not come back.
int partIndex(const std::vector<PartData>& parts, const std::string& name,
              const std::string& where) {
  for (size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].name == name) return static_cast<int>(i);
  }
  fail(where, "names the unknown part \"" + name + "\"");
}

AnimationData readAnimation(const std::string& name, const json& value,
                            const std::vector<PartData>& parts, PictureTable& table,
                            const std::string& where) {
  objectAt(value, where);
  AnimationData anim;
  anim.name = name;
  if (auto* v = optionalMember(value, "loop")) anim.loop = boolAt(*v, where + ".loop");
  if (auto* v = optionalMember(value, "tween")) anim.tween = boolAt(*v, where + ".tween");
  if (auto* v = optionalMember(value, "blend")) {
    anim.blend = numberIn(*v, 0, kMaxBlendSeconds, where + ".blend");
  }
  const json& frames = arrayAt(member(value, "frames", where), kMaxFrames, where + ".frames");
  // poseAt takes a frame without checking that one exists, so an animation must have at least one.
  if (frames.empty()) fail(where + ".frames", "is empty");
  for (size_t i = 0; i < frames.size(); ++i) {
    std::string at = where + ".frames[" + std::to_string(i) + "]";
    const json& frame = objectAt(frames[i], at);
    FrameData data;
    // The length so far is where this frame begins: durations 0.1 and 0.2 give starts 0 and 0.1
    // and a length of 0.3.
    data.start = anim.length;
    data.duration = numberIn(member(frame, "duration", at), kMinFrameSeconds, kMaxFrameSeconds,
                             at + ".duration");
    if (auto* changes = optionalMember(frame, "parts")) {
      objectAt(*changes, at + ".parts");
      for (auto& [partName, change] : changes->items()) {
        std::string changeAt = at + ".parts." + partName;
        data.changes.push_back(
            readChange(change, partIndex(parts, partName, changeAt), table, changeAt));
      }
    }
    anim.length += data.duration;
    anim.frames.push_back(std::move(data));
  }
  return anim;
}

ArmatureData readArmature(const std::string& name, const json& value, const std::string& file) {
  std::string where = "armature \"" + name + "\"";
  objectAt(value, where);
  ArmatureData data;
  data.name = name;
  data.sourceFile = file;
  Vec2 size = pairAt(member(value, "size", where), 0, kMaxExtent, where + ".size");
  data.size = Size(size.x, size.y);
  // The table fills data.pictures directly while parts and animations are read.
  PictureTable table(file, data.pictures);
  data.parts = readParts(member(value, "parts", where), table, where + ".parts");
  const json& animations = objectAt(member(value, "animations", where), where + ".animations");
  if (animations.size() > kMaxAnimations) fail(where + ".animations", "too many animations");
  for (auto& [animName, anim] : animations.items()) {
    data.animations.push_back(
        readAnimation(animName, anim, data.parts, table, where + ".animations." + animName));
  }
  return data;
}

}  // namespace

// All or nothing: one bad armature rejects the whole file, even if those before it were read
// without trouble.
std::optional<std::vector<ArmatureData>> parseArmatureExport(const std::string& text,
                                                             const std::string& file) {
  try {
    json root = json::parse(text);
    if (!root.is_object()) throw ParseError{"expected an object at the top"};
    const json& armatures = objectAt(member(root, "armatures", "file"), "armatures");
    if (armatures.empty()) fail("armatures", "is empty");
    if (armatures.size() > kMaxArmatures) fail("armatures", "too many armatures");
    std::vector<ArmatureData> out;
    for (auto& [name, value] : armatures.items()) out.push_back(readArmature(name, value, file));
    return out;
  } catch (const json::exception& e) {
    // The parser's message can quote raw bytes of the file, so it is made printable first.
    log::error("armature", "%s: not valid JSON (%s)", file.c_str(),
               log::printable(e.what()).c_str());
  } catch (const ParseError& e) {
    log::error("armature", "%s: %s", file.c_str(), e.reason.c_str());
  }
  return std::nullopt;
}

size_t AnimationData::frameAt(double time) const {
  // Finds the first frame that starts after time and steps back one. With starts 0, 0.1 and 0.3,
  // time 0.15 stops at the third frame and gives index 1. A time past the end gives the last
  // frame, a negative one the first.
  auto it = std::upper_bound(frames.begin(), frames.end(), time,
                             [](double t, const FrameData& f) { return t < f.start; });
  if (it == frames.begin()) return 0;
  return static_cast<size_t>(it - frames.begin()) - 1;
}

// The result points into this object's own list, so it is valid only while the data lives and the
// list is unchanged. Null when no animation has that name.
const AnimationData* ArmatureData::animation(const std::string& animationName) const {
  for (const AnimationData& a : animations) {
    if (a.name == animationName) return &a;
  }
  return nullptr;
}

void applyChange(const PartChange& c, PartPose& p) {
  if (c.position) p.position = *c.position;
  if (c.scale) p.scale = *c.scale;
  if (c.rotation) p.rotation = *c.rotation;
  if (c.opacity) p.opacity = *c.opacity;
  if (c.picture) p.picture = *c.picture;
  if (c.visible) p.visible = *c.visible;
}

// Picture and visibility cannot be interpolated and stay as pose has them. pose may be the same
// object as from, as in poseAt, because each field is computed before it is overwritten. Rotation
// is blended as a plain number, not the short way round: 350 to 10 passes through 180.
void blendPose(PartPose& pose, const PartPose& from, const PartPose& to, float t) {
  auto lerp = [t](float a, float b) { return a + (b - a) * t; };
  pose.position = {lerp(from.position.x, to.position.x), lerp(from.position.y, to.position.y)};
  pose.scale = {lerp(from.scale.x, to.scale.x), lerp(from.scale.y, to.scale.y)};
  pose.rotation = lerp(from.rotation, to.rotation);
  pose.opacity = lerp(from.opacity, to.opacity);
}

namespace {

// poses must already hold one entry per part; the indexes come from partIndex.
void applyFrame(const FrameData& frame, std::vector<PartPose>& poses) {
  for (const PartChange& c : frame.changes) applyChange(c, poses[static_cast<size_t>(c.part)]);
}

}  // namespace

void ArmatureData::poseAt(const AnimationData* anim, double time, bool looping,
                          std::vector<PartPose>& out, std::vector<PartPose>& scratch) const {
  out.resize(parts.size());
  // Each call starts again from the default poses, so nothing carries over from an earlier frame:
  // a part moved in frame 0 and not named in frame 1 returns to its default place.
  for (size_t i = 0; i < parts.size(); ++i) out[i] = parts[i].pose;
  if (!anim) return;
  // The slack keeps rounding in summed steps from showing a frame one step late: for a frame
  // starting at 0.1, a time of 0.0999995 already counts as reached.
  size_t index = anim->frameAt(time + kTimeSlack);
  const FrameData& frame = anim->frames[index];
  applyFrame(frame, out);
  if (!anim->tween) return;
  // Tweening runs towards the next frame; the last frame of a loop runs back to the first.
  size_t next = index + 1;
  if (next == anim->frames.size()) {
    // Without a loop nothing follows the last frame, so its pose holds.
    if (!looping) return;
    next = 0;
  }
  // Share of the frame that has passed: start 0.1, duration 0.2 and time 0.15 give 0.25, so a move
  // from 0 to 12 stands at 3. The clamp covers a frame picked slightly early through the slack,
  // where the share would be negative, and times beyond the frame's end.
  auto t = static_cast<float>(std::clamp((time - frame.start) / frame.duration, 0.0, 1.0));
  std::vector<PartPose>& target = scratch;
  target.resize(parts.size());
  // The next frame is also a set of differences from the defaults, so its full pose is built in
  // scratch, whose capacity is reused between calls.
  for (size_t i = 0; i < parts.size(); ++i) target[i] = parts[i].pose;
  applyFrame(anim->frames[next], target);
  for (size_t i = 0; i < out.size(); ++i) blendPose(out[i], out[i], target[i], t);
}

}  // namespace engine
