#include "engine/gfx/armature.h"

#include <algorithm>
#include <cmath>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/services.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/gfx/sprite.h"

namespace engine {
namespace {

struct FoundPicture {
  bool named = false;             // a sprite frame or a file of that name exists
  SheetFrame* frame = nullptr;    // null for a file that cannot be read
};

// A sprite-frame name wins; otherwise the name is a PNG next to the export file.
// Not named when neither exists (an export naming a wrong picture, logged
// here); a named file without a frame is a damaged PNG (the texture loader said why).
FoundPicture findPicture(const ArmatureData& data, const std::string& name) {
  if (SheetFrame* frame = frameFromStage(name)) return {true, frame};
  auto path = assets::siblingPath(data.sourceFile, name);
  // A picture loaded already is not looked for again: pooled effects build
  // the same armature dozens of times.
  if (!path || (!textureLoadedInStage(*path) && !assets::exists(*path))) {
    log::error("armature",
               "%s: armature \"%s\" names picture \"%s\", which is neither a loaded "
               "sprite frame nor a file",
               data.sourceFile.c_str(), data.name.c_str(), name.c_str());
    return {};
  }
  return {true, SheetFrame::createWhole(textureFromStage(*path))};
}

}  // namespace

Armature* Armature::create(const std::string& name) { return makeAutoreleased<Armature>(name); }

Armature::~Armature() {
  for (SheetFrame* picture : pictures_) {
    if (picture) picture->release();
  }
}

bool Armature::init(const std::string& name) {
  data_ = armatureFromStage(name);
  if (!data_) {
    if (services().armatures) services().armatures->reportMissing(name);
    return false;
  }
  for (const std::string& picture : data_->pictures) {
    FoundPicture found = findPicture(*data_, picture);
    if (!found.named) return false;
    // A damaged picture leaves the parts that show it blank; the rest still plays.
    if (found.frame) found.frame->retain();
    pictures_.push_back(found.frame);
  }
  setName(name);
  setContentSize(data_->size);
  // A pooled armature plays many times: its poses get their room once, here.
  poses_.reserve(data_->parts.size());
  scratch_.reserve(data_->parts.size());
  animation_.keepRoom(data_->parts.size());
  for (const PartData& partData : data_->parts) {
    Sprite* sprite = makeAutoreleased<Sprite>(static_cast<SheetFrame*>(nullptr));
    sprite->setName(partData.name);
    addChild(sprite, partData.z);
    parts_.push_back(sprite);
  }
  refreshParts();
  return true;
}

Sprite* Armature::part(const std::string& partName) {
  refreshIfStale();
  for (Sprite* sprite : parts_) {
    if (sprite->name() == partName) return sprite;
  }
  return nullptr;
}

void Armature::onEnter() {
  Node::onEnter();
  // Scheduled here rather than in init: a clean-up on removal drops the update.
  startUpdates();
}

void Armature::update(StepTime dt) {
  animation_.advance(dt);
  stale_ = true;
}

void Armature::beforeDrawing() { refreshIfStale(); }

void Armature::refreshIfStale() {
  if (stale_) refreshParts();
}

void Armature::refreshParts() {
  stale_ = false;
  animation_.currentPose(poses_, scratch_);
  for (size_t i = 0; i < parts_.size(); ++i) {
    Sprite* sprite = parts_[i];
    const PartPose& pose = poses_[i];
    sprite->setPosition(pose.position);
    sprite->setScaleX(pose.scale.x);
    sprite->setScaleY(pose.scale.y);
    sprite->setRotation(pose.rotation);
    sprite->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(pose.opacity, 0.0f, 255.0f))));
    SheetFrame* picture =
        pose.picture >= 0 ? pictures_[static_cast<size_t>(pose.picture)] : nullptr;
    bool shown = pose.visible && picture;
    if (shown && sprite->frame() != picture) sprite->setFrame(picture);
    sprite->setVisible(shown);
  }
}

}  // namespace engine
