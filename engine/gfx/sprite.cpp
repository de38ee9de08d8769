/*
 * Shows one picture as a textured quad. The static makers all end in fromFrame, which gives an
 * autoreleased node, and setFrame then holds the frame and sizes the node from its original size.
 * draw works out the corners in node space and the texture coordinates separately, applies
 * mirroring to both, and hands a single quad to the renderer.
 */
#include "engine/gfx/sprite.h"

#include <utility>

#include "engine/render/renderer.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"

namespace engine {

Sprite* Sprite::create(const std::string& path) {
  Texture* texture = textureFromStage(path);
  return texture ? fromTexture(texture) : nullptr;
}

Sprite* Sprite::fromFrameName(const std::string& name) {
  return fromFrame(requiredFrameFromStage(name));
}

Sprite* Sprite::fromFrame(SheetFrame* frame) {
  return frame ? makeAutoreleased<Sprite>(frame) : nullptr;
}

Sprite* Sprite::fromTexture(Texture* texture) {
  return fromFrame(SheetFrame::createWhole(texture));
}

Sprite::Sprite() { setAnchor({0.5f, 0.5f}); }

Sprite::~Sprite() {
  if (frame_) frame_->release();
}

bool Sprite::init(SheetFrame* frame) {
  setFrame(frame);
  return true;
}

void Sprite::setFrame(SheetFrame* frame) {
  if (!frame) return;
  // Retained before the old one is released, so setting the frame already shown cannot free it in
  // between.
  frame->retain();
  if (frame_) frame_->release();
  frame_ = frame;
  setContentSize(frame->originalSize());
}

bool Sprite::setFrameName(const std::string& name) {
  SheetFrame* frame = requiredFrameFromStage(name);
  if (!frame) return false;
  setFrame(frame);
  return true;
}

Texture* Sprite::texture() const { return frame_ ? frame_->texture() : nullptr; }

void Sprite::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  if (!frame_ || opacity == 0) return;
  Size size = contentSize();
  Rect placed = frame_->placement();
  float left = placed.minX(), right = placed.maxX();
  float bottom = placed.minY(), top = placed.maxY();
  // Reflects the trimmed rectangle within the content width: with width 100 and a placement from
  // 10 to 40, the mirrored picture spans 60 to 90.
  if (mirroredX_) left = size.width - placed.maxX(), right = size.width - placed.minX();
  if (mirroredY_) bottom = size.height - placed.maxY(), top = size.height - placed.minY();

  // Texture coordinates of the picture's corners as it stands upright.
  Size textureSize = frame_->texture()->size();
  Rect region = frame_->textureRegion();
  float u0 = region.minX() / textureSize.width, u1 = region.maxX() / textureSize.width;
  float v0 = region.minY() / textureSize.height, v1 = region.maxY() / textureSize.height;
  // v grows down the texture while y grows up in the node, so the bottom corners take v1.
  Vec2 uvBL{u0, v1}, uvBR{u1, v1}, uvTL{u0, v0}, uvTR{u1, v0};
  if (frame_->rotated()) {
    // Stored turned clockwise: the picture's left edge runs along the region's top.
    uvBL = {u0, v0}, uvBR = {u0, v1}, uvTL = {u1, v0}, uvTR = {u1, v1};
  }
  // Swapped after the rotated case, so mirroring acts on the upright picture however it is stored.
  if (mirroredX_) std::swap(uvBL, uvBR), std::swap(uvTL, uvTR);
  if (mirroredY_) std::swap(uvBL, uvTL), std::swap(uvBR, uvTR);

  Color3 tint = color();
  Color4 c{tint.r, tint.g, tint.b, opacity};
  Vertex corners[4] = {
      {world.apply({left, bottom}), uvBL, c},
      {world.apply({right, bottom}), uvBR, c},
      {world.apply({right, top}), uvTR, c},
      {world.apply({left, top}), uvTL, c},
  };
  renderer.drawQuads(frame_->texture(), corners, 1);
}

}  // namespace engine
