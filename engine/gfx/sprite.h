#pragma once
// A node that shows one picture: a sprite frame, a whole texture or a whole PNG.
//
// The content size is the frame's original (untrimmed) size and the anchor is
// the centre, so a trimmed or rotated frame of a sheet sits exactly where the
// original picture would. The picture is tinted with the node's colour and
// drawn with its cascaded opacity.

#include <string>

#include "engine/scene/node.h"

namespace engine {

class SheetFrame;
class Texture;

class Sprite : public Node {
 public:
  // The PNG at an asset-tree path, through the texture cache; null (the texture
  // loader logs why) when it cannot be loaded. Autoreleased, like all below.
  static Sprite* create(const std::string& path);
  // A frame of the sprite-frame cache; null with one log line when there is none.
  static Sprite* fromFrameName(const std::string& name);
  // Null when frame is null.
  static Sprite* fromFrame(SheetFrame* frame);
  // The whole texture; null when texture is null.
  static Sprite* fromTexture(Texture* texture);

  Sprite();
  ~Sprite() override;
  // A null frame makes an empty sprite that draws nothing until setFrame.
  bool init(SheetFrame* frame);

  // Shows another picture (retained) and takes its original size as content size;
  // null is ignored.
  void setFrame(SheetFrame* frame);
  // Shows a frame of the cache; false (one log line, picture unchanged) when there is none.
  bool setFrameName(const std::string& name);
  SheetFrame* frame() const { return frame_; }
  Texture* texture() const;

  // Mirror the picture inside the content rectangle (children are not mirrored).
  void setMirroredX(bool mirrored) { mirroredX_ = mirrored; }
  void setMirroredY(bool mirrored) { mirroredY_ = mirrored; }
  bool isMirroredX() const { return mirroredX_; }
  bool isMirroredY() const { return mirroredY_; }

  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;

 private:
  SheetFrame* frame_ = nullptr;
  bool mirroredX_ = false;
  bool mirroredY_ = false;
};

}  // namespace engine
