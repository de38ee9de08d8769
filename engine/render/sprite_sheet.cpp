/*
 * Turns a property-list sheet into named frames that all lie on one texture. The format picks the
 * key names, then the texture is loaded, then each entry is parsed, checked and added together
 * with its aliases. The texture has to come before the frames because every frame's region is
 * checked against its size. The first failure abandons the whole sheet, so a caller gets all of
 * its frames or nothing.
 */
#include "engine/render/sprite_sheet.h"

#include <charconv>
#include <cmath>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/render/plist.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// No picture of ours is wider or taller than a texture may be.
constexpr float kMaxSide = 8192;
// Packers round the offset of an odd trim to half pixels.
constexpr float kPlacementSlack = 1;

// Reads the numbers of a "{a,b}" or "{{a,b},{c,d}}" string; braces and commas
// must be exactly where they belong, white space anywhere.
bool readBraced(std::string_view text, float* out, size_t count) {
  // White space is dropped before parsing, so the steps below can demand an exact character each
  // time. rest is a view into compact, which must therefore stay unchanged until the end.
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  }
  std::string_view rest = compact;
  auto expect = [&rest](char c) {
    if (rest.empty() || rest.front() != c) return false;
    rest.remove_prefix(1);
    return true;
  };
  auto number = [&rest](float* value) {
    // from_chars also accepts "inf" and "nan", so isfinite has to turn them away. An empty rest
    // gives an error code and fails here too.
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), *value);
    if (ec != std::errc() || !std::isfinite(*value)) return false;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    return true;
  };
  auto pair = [&](float* values) {
    return expect('{') && number(&values[0]) && expect(',') && number(&values[1]) && expect('}');
  };
  // "{{1,2},{3,4}}" fills out with 1, 2, 3, 4. Any count other than 2 takes this longer form, so
  // out then needs room for four floats. A failure may leave out partly written.
  bool ok = count == 2 ? pair(out)
                       : expect('{') && pair(out) && expect(',') && pair(out + 2) && expect('}');
  // Text left over after the last brace makes the whole string invalid.
  return ok && rest.empty();
}

// The keys a format uses for the same four facts.
struct FrameKeys {
  // The one required key; the other three have defaults when an entry lacks them.
  const char* rect;
  const char* offset;
  const char* rotated;
  const char* sourceSize;
};
constexpr FrameKeys kFormat2Keys{"frame", "offset", "rotated", "sourceSize"};
constexpr FrameKeys kFormat3Keys{"textureRect", "spriteOffset", "textureRotated",
                                 "spriteSourceSize"};

// Reads one sheet. Every fault is reported through fail, which puts the sheet's path before the
// reason; the callers only pass the failure up.
class SheetReader {
 public:
  // The sheet is read from the set the tree draws, and its page from the same set.
  explicit SheetReader(const std::string& path) : path_(assets::drawnFile(path)) {}

  // An empty texturePath means that the metadata names the texture. The steps run from the whole
  // to the parts, so a bad format or texture is reported before any frame is looked at.
  std::optional<SheetFrames> read(const std::string& texturePath) {
    auto root = plist::load(path_, "gfx");
    if (!root) return std::nullopt;
    if (root->type() != plist::Value::Type::Dict) return fail("the top value is not a dict");
    const plist::Value* metadata = root->find("metadata");
    if (metadata && metadata->type() != plist::Value::Type::Dict) {
      return fail("metadata is not a dict");
    }
    const FrameKeys* keys = frameKeys(metadata);
    if (!keys) return std::nullopt;
    Texture* texture = loadTexture(metadata, texturePath);
    if (!texture) return std::nullopt;
    const plist::Value* frames = root->find("frames");
    if (!frames || frames->type() != plist::Value::Type::Dict) return fail("no frames dict");

    SheetFrames result;
    for (size_t i = 0; i < frames->size(); ++i) {
      // keys() and values() run in parallel: index i is the same entry in both.
      const std::string& name = frames->keys()[i];
      if (name.empty()) return fail("a frame has an empty name");
      SheetFrame* frame = readFrame(name, frames->values()[i], *keys, texture);
      if (!frame) return std::nullopt;
      // The result is a list, not a map: a name that occurs twice, say as a frame and as another's
      // alias, stays in it twice. Aliases follow directly after their frame.
      result.emplace_back(name, frame);
      if (!readAliases(name, frames->values()[i], frame, &result)) return std::nullopt;
    }
    return result;
  }

 private:
  // Returns nullopt so that read can log and leave in one statement. Helpers that return a pointer
  // or a bool ignore it and return their own failure value.
  std::nullopt_t fail(const std::string& reason) {
    log::error("gfx", "%s: %s", path_.c_str(), reason.c_str());
    return std::nullopt;
  }

  // A sheet without metadata, or without a format in it, counts as format 2. A format that is no
  // integer leaves number empty, matches neither case and is reported by its type name.
  const FrameKeys* frameKeys(const plist::Value* metadata) {
    const plist::Value* format = metadata ? metadata->find("format") : nullptr;
    if (!format) return &kFormat2Keys;
    auto number = format->integer();
    if (number == 2) return &kFormat2Keys;
    if (number == 3) return &kFormat3Keys;
    fail("format " + (number ? std::to_string(*number) : std::string(format->typeName())) +
         " is not one we read (2 or 3)");
    return nullptr;
  }

  Texture* loadTexture(const plist::Value* metadata, const std::string& explicitPath) {
    std::string path = explicitPath;
    // An explicit path is given without a set prefix, so it gets the prefix when the sheet itself
    // was read from a set whose scale is not 1. That keeps the page and the frame rectangles in
    // the same pixels.
    if (!path.empty() && assets::scaleOfFile(path_) != 1) {
      path = std::string(assets::kSharperSet) + path;
    }
    if (path.empty()) {
      const plist::Value* name = metadata ? metadata->find("realTextureFileName") : nullptr;
      // The second key is tried only when the first is absent; a first key with a value that is
      // not a string fails instead of falling back.
      if (!name && metadata) name = metadata->find("textureFileName");
      if (!name || !name->string()) {
        fail("metadata names no textureFileName");
        return nullptr;
      }
      // path_ already lies in the drawn set, so a name resolved next to it stays in that set and
      // needs no prefix.
      auto sibling = assets::siblingPath(path_, *name->string());
      if (!sibling) {
        fail("texture \"" + *name->string() + "\" leaves the asset tree");
        return nullptr;
      }
      path = *sibling;
    }
    if (!assets::exists(path)) {
      fail("texture \"" + path + "\" is missing or outside the asset tree");
      return nullptr;
    }
    // A texture that exists but does not decode is reported by its own loader.
    return textureFileFromStage(path);
  }

  // Parses the four facts first, then checks them against each other, the texture and the source
  // size. Null means that the reason has been logged.
  SheetFrame* readFrame(const std::string& name, const plist::Value& entry, const FrameKeys& keys,
                         Texture* texture) {
    std::string where = "frame \"" + name + "\": ";
    if (entry.type() != plist::Value::Type::Dict) return failNull(where + "is not a dict");
    float r[4];
    if (!braced(entry, keys.rect, r, 4, true)) {
      return failNull(where + keys.rect + " is missing or not {{x,y},{w,h}}");
    }
    float o[2] = {0, 0};
    if (!braced(entry, keys.offset, o, 2, false)) {
      return failNull(where + keys.offset + " is not {x,y}");
    }
    // Without a source size the picture counts as untrimmed: its source is as large as its own
    // rectangle.
    float s[2] = {r[2], r[3]};
    if (!braced(entry, keys.sourceSize, s, 2, false)) {
      return failNull(where + keys.sourceSize + " is not {w,h}");
    }
    bool rotated = false;
    if (const plist::Value* flag = entry.find(keys.rotated)) {
      // A flag that is present but not a boolean is an error rather than a silent false.
      if (!flag->boolean()) return failNull(where + keys.rotated + " is not true or false");
      rotated = *flag->boolean();
    }

    Rect rect(r[0], r[1], r[2], r[3]);
    Size source(s[0], s[1]);
    if (!(rect.size.width > 0 && rect.size.height > 0 && rect.size.width <= kMaxSide &&
          rect.size.height <= kMaxSide)) {
      return failNull(where + "its size is empty, negative or too large");
    }
    // Trimming only removes border, so the source may equal the picture but not be smaller on
    // either side. Both sizes are compared as the sheet states them, before rotation is
    // considered.
    if (!(source.width >= rect.size.width && source.height >= rect.size.height &&
          source.width <= kMaxSide && source.height <= kMaxSide)) {
      return failNull(where + "its source size does not hold the picture");
    }
    // The frame is made before the last two checks because it works out the texture region and the
    // placement they test. Frames are autoreleased, so a rejected one needs no release here.
    SheetFrame* frame = SheetFrame::create(texture, rect, rotated, Vec2(o[0], o[1]), source);
    Rect region = frame->textureRegion();
    Size textureSize = texture->size();
    // No slack here: a region may touch the texture's edge, but not cross it by a fraction of a
    // pixel.
    if (region.minX() < 0 || region.minY() < 0 || region.maxX() > textureSize.width ||
        region.maxY() > textureSize.height) {
      return failNull(where + "its rectangle lies outside the " + std::to_string(texture->width()) +
                      "x" + std::to_string(texture->height()) + " texture");
    }
    Rect placed = frame->placement();
    Size original = frame->originalSize();
    // With a source 10 wide, a picture placed from -0.5 to 9.5 passes, while one that starts at
    // -1.5 is refused.
    if (placed.minX() < -kPlacementSlack || placed.minY() < -kPlacementSlack ||
        placed.maxX() > original.width + kPlacementSlack ||
        placed.maxY() > original.height + kPlacementSlack) {
      return failNull(where + "its offset puts the picture outside its source size");
    }
    return frame;
  }

  // Format 3 lists other names for the same picture.
  bool readAliases(const std::string& name, const plist::Value& entry, SheetFrame* frame,
                   SheetFrames* result) {
    // Looked up whatever the format is. An absent list is a success, and false stops the whole
    // sheet.
    const plist::Value* aliases = entry.find("aliases");
    if (!aliases) return true;
    if (aliases->type() != plist::Value::Type::Array) {
      fail("frame \"" + name + "\": aliases is not an array");
      return false;
    }
    for (const plist::Value& alias : aliases->items()) {
      if (!alias.string() || alias.string()->empty()) {
        fail("frame \"" + name + "\": an alias is not a name");
        return false;
      }
      // An alias shares the frame's pointer; no second frame is made.
      result->emplace_back(*alias.string(), frame);
    }
    return true;
  }

  // Reads key of entry into out; an absent key is fine unless required.
  static bool braced(const plist::Value& entry, const char* key, float* out, size_t count,
                     bool required) {
    const plist::Value* value = entry.find(key);
    // out is left untouched here, so the defaults that readFrame put into it stand.
    if (!value) return !required;
    return value->string() && readBraced(*value->string(), out, count);
  }

  SheetFrame* failNull(const std::string& reason) {
    fail(reason);
    return nullptr;
  }

  // The file actually read, not the path asked for. The scale test and the sibling lookup both
  // depend on that.
  const std::string path_;
};

}  // namespace

std::optional<SheetFrames> readSpriteSheet(const std::string& plistPath,
                                           const std::string& texturePath) {
  return SheetReader(plistPath).read(texturePath);
}

}  // namespace engine
