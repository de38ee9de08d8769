/*
 * Describes pictures cut from textures and keeps them by name. A frame retains its texture and
 * converts its upright rectangle into the region to sample and the place to draw. The cache
 * retains its frames and remembers which sheets it has read, so that adding a sheet again does no
 * work.
 */
#include "engine/gfx/sprite_frame.h"

#include "engine/gfx/sprite_sheet.h"
#include "engine/gfx/texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
  return makeAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::createWhole(Texture* texture) {
  if (!texture) return nullptr;
  Size size = texture->size();
  return create(texture, Rect(0, 0, size.width, size.height), false, Vec2(), size);
}

SpriteFrame::~SpriteFrame() {
  if (texture_) texture_->release();
}

bool SpriteFrame::init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize) {
  if (!texture) return false;
  texture->retain();
  texture_ = texture;
  rect_ = rect;
  rotated_ = rotated;
  offset_ = offset;
  originalSize_ = originalSize;
  return true;
}

// rect_ holds the upright size, so a 30 by 50 picture stored rotated covers 50 by 30 from the same
// corner.
Rect SpriteFrame::textureRegion() const {
  if (!rotated_) return rect_;
  return Rect(rect_.origin.x, rect_.origin.y, rect_.size.height, rect_.size.width);
}

// Centres the trimmed picture in the original, then shifts it: 60 by 40 in 100 by 80 with offset
// (5, -10) lands at (25, 10).
Rect SpriteFrame::placement() const {
  float x = (originalSize_.width - rect_.size.width) / 2 + offset_.x;
  float y = (originalSize_.height - rect_.size.height) / 2 + offset_.y;
  return Rect(x, y, rect_.size.width, rect_.size.height);
}

SpriteFrameCache& SpriteFrameCache::instance() {
  static SpriteFrameCache* cache = new SpriteFrameCache();
  return *cache;
}

bool SpriteFrameCache::addSheet(const std::string& plistPath) { return addSheet(plistPath, ""); }

bool SpriteFrameCache::addSheet(const std::string& plistPath, const std::string& texturePath) {
  if (hasSheet(plistPath)) return true;
  auto frames = readSpriteSheet(plistPath, texturePath);
  if (!frames) return false;
  for (auto& [name, frame] : *frames) addFrame(name, frame);
  // Recorded only after a successful read, so a failed sheet can be tried again.
  sheets_.insert(plistPath);
  return true;
}

bool SpriteFrameCache::hasSheet(const std::string& plistPath) const {
  return sheets_.contains(plistPath);
}

// The result is not retained for the caller; replacing the name or removeAll drops the cache's
// hold on it.
SpriteFrame* SpriteFrameCache::frame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second;
}

void SpriteFrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
  frame->retain();
  // An existing entry is left untouched here, so the old frame can still be released before being
  // replaced.
  auto [it, inserted] = frames_.try_emplace(name, frame);
  if (!inserted) {
    it->second->release();
    it->second = frame;
  }
}

void SpriteFrameCache::removeAll() {
  for (auto& [name, frame] : frames_) frame->release();
  frames_.clear();
  // Forgotten along with the frames, or addSheet would report success without refilling the cache.
  sheets_.clear();
}

}  // namespace engine
