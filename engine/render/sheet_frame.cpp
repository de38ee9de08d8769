/*
 * Cuts textures into named frames and shares them through a cache. A sheet's reading yields frames
 * that the cache retains by name, and the stage helpers look them up there. When the picture set
 * changes, the cache repeats each reading and copies the results into the frame objects it already
 * has, so pointers held elsewhere stay valid. Rectangles stay in texture pixels, while offsets and
 * original sizes are in design points.
 */
#include "engine/render/sheet_frame.h"

#include "engine/base/services.h"
#include "engine/render/sprite_sheet.h"
#include "engine/render/texture.h"

namespace engine {

SheetFrame* SheetFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  return makeAutoreleased<SheetFrame>(texture, rect, rotated, offset, originalSize);
}

SheetFrame* SheetFrame::createWhole(Texture* texture) {
  if (!texture) return nullptr;
  Size size = texture->size();
  SheetFrame* frame = create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
  frame->whole_ = true;
  return frame;
}

SheetFrame::~SheetFrame() {
  if (texture_) texture_->release();
}

bool SheetFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
  if (!texture) return false;
  texture->retain();
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  // At scale 2, an offset of 6 pixels is kept as 3 points.
  float scale = texture->scale();
  offset_ = Vec2(offset.x / scale, offset.y / scale);
  originalSize_ = Size(originalSize.width / scale, originalSize.height / scale);
  return true;
}

void SheetFrame::assign(const SheetFrame& other) {
  // Retained before the release because both frames may share one texture, whose last reference
  // could otherwise go.
  other.texture_->retain();
  texture_->release();
  texture_ = other.texture_;
  rect_ = other.rect_;
  rotated_ = other.rotated_;
  offset_ = other.offset_;
  originalSize_ = other.originalSize_;
  whole_ = other.whole_;
}

// A whole frame asks the texture for its size at each call, so rect_ may be out of date for it.
Rect SheetFrame::rect() const {
  if (!whole_) return rect_;
  Size size = texture_->size();
  return Rect(0, 0, size.width, size.height);
}

Rect SheetFrame::textureRegion() const {
  Rect r = rect();
  if (!rotated_) return r;
  return Rect(r.origin.x, r.origin.y, r.size.height, r.size.width);
}

// An original of 100 x 80 points trimmed to 60 x 40 with offset (5, -10) lands at x = 20 + 5 = 25,
// y = 20 - 10 = 10.
Rect SheetFrame::placement() const {
  Rect r = rect();
  float scale = texture_->scale();
  float width = r.size.width / scale, height = r.size.height / scale;
  float x = (originalSize_.width - width) / 2 + offset_.x;
  float y = (originalSize_.height - height) / 2 + offset_.y;
  return Rect(x, y, width, height);
}

bool FrameCache::addSheet(const std::string& plistPath) { return addSheet(plistPath, ""); }

bool FrameCache::addSheet(const std::string& plistPath, const std::string& texturePath) {
  // Only the plist path counts: a repeat call with another texture changes nothing and returns
  // true.
  if (hasSheet(plistPath)) return true;
  auto frames = readSpriteSheet(plistPath, texturePath);
  if (!frames) {
    missing_.fileFailed();
    return false;
  }
  for (auto& [name, frame] : *frames) addFrame(name, frame);
  sheets_.emplace(plistPath, texturePath);
  return true;
}

void FrameCache::followPictureSet() {
  for (const auto& [plistPath, texturePath] : sheets_) {
    auto frames = readSpriteSheet(plistPath, texturePath);
    if (!frames) continue;
    for (auto& [name, fresh] : *frames) {
      auto it = frames_.find(name);
      if (it == frames_.end()) {
        addFrame(name, fresh);
      } else {
        // Replacing the map's entry instead would leave holders of the old frame on the old
        // picture. Names absent from the new reading keep theirs.
        it->second->assign(*fresh);
      }
    }
  }
}

bool FrameCache::hasSheet(const std::string& plistPath) const {
  return sheets_.contains(plistPath);
}

SheetFrame* FrameCache::frame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

void FrameCache::addFrame(const std::string& name, SheetFrame* frame) {
  // Retained first, so that adding a frame again under its own name survives the release below.
  frame->retain();
  auto [it, inserted] = frames_.try_emplace(name, frame);
  if (!inserted) {
    it->second->release();
    it->second = frame;
  }
}

void FrameCache::removeAll() {
  for (auto& [name, frame] : frames_) frame->release();
  frames_.clear();
  sheets_.clear();
  missing_.clear();
}

SheetFrame* frameFromStage(const std::string& name) {
  return haveStage("a sheet frame") ? services().frames->frame(name) : nullptr;
}

SheetFrame* requiredFrameFromStage(const std::string& name) {
  SheetFrame* frame = frameFromStage(name);
  if (!frame && services().frames) services().frames->reportMissing(name);
  return frame;
}

}  // namespace engine
