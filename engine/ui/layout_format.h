#pragma once
// The binary layout format (.csb) and its in-memory description.
//
// The layout compiler writes it and the loader reads it through this one
// encoder/decoder pair, so the two cannot drift. Everything is little-endian:
//   file    = "FSLY" u16:version u32:payloadBytes payload
//   payload = node (exactly payloadBytes long, nothing after it)
//   node    = u8:type i32:tag str:name f32:x f32:y f32:width f32:height
//             f32:anchorX f32:anchorY f32:scaleX f32:scaleY u8:flags
//             u8:r u8:g u8:b u8:opacity u8:bgR u8:bgG u8:bgB u8:bgA
//             u8:pictureCount (u8:source str:name)* str:font str:text
//             u16:childCount node*
//   str     = u16:length bytes
// This file depends on nothing but the standard library and the header-only
// geometry and colour types, so the compiler can build it on its own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/geometry.h"

namespace engine::ui::layout {

inline constexpr char kMagic[4] = {'F', 'S', 'L', 'Y'};
inline constexpr uint16_t kVersion = 1;
// Limits a designer's file can never need; anything past them is damage.
inline constexpr int kMaxDepth = 32;
inline constexpr size_t kMaxNodes = 4096;
inline constexpr float kMaxExtent = 16384;     // width and height, points
inline constexpr float kMaxCoordinate = 1e6f;  // position, points
inline constexpr float kMaxScale = 1024;
inline constexpr float kMaxAnchor = 16;

enum class NodeType : uint8_t { Panel = 0, Button = 1, CheckBox = 2, Label = 3, Image = 4 };

// Where a picture comes from: nowhere, a file in the asset tree, or a frame
// of a sheet already in the sprite-frame cache.
enum class PictureSource : uint8_t { None = 0, File = 1, Frame = 2 };

struct PictureRef {
  PictureSource source = PictureSource::None;
  std::string name;  // asset-tree relative path or frame name
  bool empty() const { return source == PictureSource::None; }
  bool operator==(const PictureRef&) const = default;
};

// Picture slots by node type; a type uses only its first pictureSlots(type).
inline constexpr size_t kPanelBackground = 0;
inline constexpr size_t kButtonNormal = 0, kButtonPressed = 1, kButtonDisabled = 2;
inline constexpr size_t kCheckBoxBackground = 0, kCheckBoxCheck = 1;
inline constexpr size_t kImagePicture = 0;
size_t pictureSlots(NodeType type);

// One widget of a layout tree with everything the format stores about it.
struct NodeDesc {
  NodeType type = NodeType::Panel;
  int32_t tag = -1;
  std::string name;
  Vec2 position;
  Size size;  // zero on a picture widget means "the picture's own size"
  Vec2 anchor;
  float scaleX = 1, scaleY = 1;
  bool visible = true;
  bool enabled = true;
  bool touchEnabled = false;
  bool selected = false;          // check boxes only
  Color3 color;                   // tint of the widget's look
  uint8_t opacity = 255;          // cascades to the children
  Color4 background{0, 0, 0, 0};  // panels only; alpha 0 means none
  std::array<PictureRef, 3> pictures;
  std::string font;  // labels: asset-tree relative bitmap font file
  std::string text;  // labels
  std::vector<NodeDesc> children;
  bool operator==(const NodeDesc&) const = default;
};

// The type's name in layout sources ("panel", "button", ...).
const char* typeName(NodeType type);

// A relative path that cannot leave the asset tree: not empty, not absolute,
// no "." or ".." part, no backslash or NUL.
bool isSafeAssetPath(std::string_view path);

// Checks one node's own fields (not its children); false with the reason.
bool validateNode(const NodeDesc& node, std::string& why);

// The .csb bytes of a tree that validates; empty (with the reason) otherwise.
std::string encode(const NodeDesc& root, std::string& why);

// The tree stored in bytes, or nothing with the reason (which names the byte
// offset where the damage was found).
std::optional<NodeDesc> decode(std::string_view bytes, std::string& why);

}  // namespace engine::ui::layout
