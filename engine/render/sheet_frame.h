#pragma once
// Sprite frames: a picture that is a rectangle of a texture, and the cache of
// the frames that sprite sheets describe.
//
// Sheets are Apple property-list XML files as sheet packers write them
// (format 2 or 3): a "frames" dictionary of frame name -> placement, and a
// "metadata" dictionary naming the texture next to the sheet. Packers trim
// transparent borders and may turn a frame 90 degrees clockwise to pack it
// tighter; a frame remembers both so a sprite still shows the original picture.

#include <string>
#include <unordered_map>

#include "engine/base/geometry.h"
#include "engine/base/missing_names.h"
#include "engine/base/ref.h"

namespace engine {

class Texture;

class SheetFrame : public RefCounted {
 public:
  // A frame of texture (retained). rect: the picture's top-left corner in the
  // texture and its upright width and height, in pixels; rotated: the picture
  // is stored turned 90 degrees clockwise, covering rect.height x rect.width
  // pixels from that corner. offset: how far the centre of the trimmed picture
  // lies from the centre of the original (pixels, y up). originalSize: the
  // picture before trimming, in pixels. Offset and original size are kept in
  // design points (divided by the texture's scale), so that a frame of a
  // sharper set takes the same points. Null when texture is null. Autoreleased.
  static SheetFrame* create(Texture* texture, Rect rect, bool rotated, Vec2 offset,
                             Size originalSize);
  // The whole texture as one upright, untrimmed frame; it stays the whole of
  // it when the texture takes another set's picture.
  static SheetFrame* createWhole(Texture* texture);

  SheetFrame() = default;
  ~SheetFrame() override;
  bool init(Texture* texture, Rect rect, bool rotated, Vec2 offset, Size originalSize);
  // Becomes other, the same frame read from the other set's sheet, in place:
  // what shows this frame shows the new picture.
  void assign(const SheetFrame& other);

  Texture* texture() const { return texture_; }
  // In pixels of the texture.
  Rect rect() const;
  bool rotated() const { return rotated_; }
  // In design points.
  Vec2 offset() const { return offset_; }
  Size originalSize() const { return originalSize_; }
  // The pixels the frame covers in its texture (rect with the size swapped when rotated).
  Rect textureRegion() const;
  // Where the trimmed picture sits inside the original one (points, y up, origin bottom-left).
  Rect placement() const;

 private:
  Texture* texture_ = nullptr;
  Rect rect_;
  bool rotated_ = false;
  Vec2 offset_;
  Size originalSize_;
  bool whole_ = false;  // the whole texture, whatever its pixels
};

// Frames of the loaded sheets, by frame name; one cache belongs to the stage.
class FrameCache {
 public:
  FrameCache() = default;
  ~FrameCache() { removeAll(); }
  FrameCache(const FrameCache&) = delete;
  FrameCache& operator=(const FrameCache&) = delete;

  // Adds every frame of the sheet at plistPath (asset-tree relative), with the
  // texture its metadata names, looked up next to the sheet. True when the
  // sheet is loaded (now or before). On any fault nothing is added, one line is
  // logged naming the file and the reason, and the result is false.
  bool addSheet(const std::string& plistPath);
  // The same with the texture given explicitly (asset-tree relative); the
  // metadata's texture name, if any, is then not used.
  bool addSheet(const std::string& plistPath, const std::string& texturePath);
  bool hasSheet(const std::string& plistPath) const;

  // The frame with that name, or null. A later sheet's frame replaces an
  // earlier one of the same name.
  SheetFrame* frame(const std::string& name) const;
  // Logs that no frame of that name is loaded, once per name (at debug level
  // once a sheet has failed to load: its own line said why).
  void reportMissing(const std::string& name) {
    missing_.report("gfx", name, "no sprite frame of that name is loaded");
  }
  // Adds (and retains) one frame under name, replacing any of that name.
  void addFrame(const std::string& name, SheetFrame* frame);
  size_t frameCount() const { return frames_.size(); }
  // After the tree's set of pictures changed: every sheet is read again from
  // the new set and each of its frames takes the new reading in place. A
  // sheet that cannot be read keeps its frames (its reader said why).
  void followPictureSet();
  // Forgets every frame and sheet.
  void removeAll();

 private:
  std::unordered_map<std::string, SheetFrame*> frames_;
  std::unordered_map<std::string, std::string> sheets_;  // plist -> the texture given, if any
  MissingNames missing_;
};

// The stage's frame of that name (FrameCache::frame); null without a stage.
SheetFrame* frameFromStage(const std::string& name);
// The stage's frame of that name, or null after FrameCache::reportMissing.
SheetFrame* requiredFrameFromStage(const std::string& name);

}  // namespace engine
