/*
 * Turns a NodeDesc tree into the bytes of a layout file and back, holding both directions to the
 * same node rules. encode first walks the tree with checkTree and writes only when every node has
 * passed, so encodeNode can narrow lengths and counts without tests of its own. decode checks the
 * header, then decodeNode reads depth first through one shared Reader and validates each node
 * before its children. Both recursions count the root as depth 1 and share one node counter.
 * encodeNode and decodeNode must keep the same field order, since nothing in the bytes labels a
 * field.
 */
#include "engine/ui/layout_format.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace engine::ui::layout {
namespace {

// These bit values are stored in files. A visible, enabled node that is neither touchable nor
// selected has the flags byte 1 + 2 = 3.
constexpr uint8_t kFlagVisible = 1, kFlagEnabled = 2, kFlagTouch = 4, kFlagSelected = 8;
constexpr uint8_t kKnownFlags = kFlagVisible | kFlagEnabled | kFlagTouch | kFlagSelected;
// Magic, version and payload size: 10 bytes in all, none of them counted in the stored payload
// size.
constexpr size_t kHeaderBytes = 4 + 2 + 4;
// The smallest node: every fixed field, empty strings, no pictures, no children.
constexpr size_t kMinNodeBytes = 1 + 4 + 2 + 8 * 4 + 1 + 4 + 4 + 1 + 2 + 2 + 2;
// The longest string a 16-bit length prefix can describe.
constexpr size_t kMaxString = 0xFFFF;

bool inRange(float v, float low, float high) { return std::isfinite(v) && v >= low && v <= high; }

class Writer {
 public:
  void u8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint16_t v) {
    // The low byte goes first whatever the host's byte order: 0x1234 is stored as 0x34, 0x12. u32
    // and f32 are built on this, so they follow the same order.
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
  }
  void u32(uint32_t v) {
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v >> 16));
  }
  // Stores the bit pattern rather than a rounded text form, so a float comes back exactly: 1.0f is
  // 0x3F800000, written as 00 00 80 3F.
  void f32(float v) { u32(std::bit_cast<uint32_t>(v)); }
  void str(const std::string& s) {
    // The cast would cut a length above 65535 and put the reader out of step with the bytes.
    // encode prevents that by validating the whole tree before the first write.
    u16(static_cast<uint16_t>(s.size()));
    out_ += s;
  }
  std::string& bytes() { return out_; }

 private:
  std::string out_;
};

class Reader {
 public:
  // Reads bytes from offset start on; offsets in messages count from the file's start.
  Reader(std::string_view bytes, size_t start) : bytes_(bytes), at_(start) {}
  size_t offset() const { return at_; }
  // Remembers where the current node starts, for the message need builds. A parent's start needs
  // no restoring after its children, because the children are the last thing read from a node.
  void beginNode() { nodeStart_ = at_; }
  // Cannot wrap below zero: decode starts the reader inside the bytes, and at_ moves forward only
  // after need has confirmed that enough are left.
  size_t remaining() const { return bytes_.size() - at_; }
  // Each read fails (and stays failed) when the bytes run out.
  bool u8(uint8_t& v, const char* what) {
    if (!need(1, what)) return false;
    v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool u16(uint16_t& v, const char* what) {
    uint8_t lo, hi;
    // Asking for both bytes up front means a value cut in half fails before the position moves.
    if (!need(2, what) || !u8(lo, what) || !u8(hi, what)) return false;
    v = static_cast<uint16_t>(lo | hi << 8);
    return true;
  }
  bool u32(uint32_t& v, const char* what) {
    uint16_t lo, hi;
    if (!need(4, what) || !u16(lo, what) || !u16(hi, what)) return false;
    // hi is widened before the shift so that the arithmetic stays unsigned; a plain uint16_t would
    // be promoted to signed int first.
    v = lo | uint32_t{hi} << 16;
    return true;
  }
  bool i32(int32_t& v, const char* what) {
    uint32_t u;
    if (!u32(u, what)) return false;
    v = std::bit_cast<int32_t>(u);
    return true;
  }
  bool f32(float& v, const char* what) {
    uint32_t u;
    if (!u32(u, what)) return false;
    v = std::bit_cast<float>(u);
    return true;
  }
  bool str(std::string& s, const char* what) {
    uint16_t length;
    // Two checks are needed: the prefix must be there before its value can be tested against the
    // bytes that follow it. A length of 0 is valid and gives an empty string.
    if (!u16(length, what) || !need(length, what)) return false;
    s.assign(bytes_.substr(at_, length));
    at_ += length;
    return true;
  }
  bool fail(std::string why) {
    // Only the first reason is kept, as it lies closest to the damage. The constant false result
    // lets callers write "return r.fail(...)".
    if (why_.empty()) why_ = std::move(why);
    return false;
  }
  const std::string& why() const { return why_; }

 private:
  bool need(size_t n, const char* what) {
    // Comparing with what is left, instead of adding n to the position, leaves no sum that could
    // overflow.
    if (n <= remaining()) return true;
    return fail("ends early at byte " + std::to_string(bytes_.size()) + " while reading the " +
                what + " of the node at byte " + std::to_string(nodeStart_));
  }

  std::string_view bytes_;
  size_t at_;
  size_t nodeStart_ = 0;
  std::string why_;
};

bool validatePicture(const PictureRef& p, std::string& why) {
  // An unused slot must be completely blank; a name without a source would otherwise be a picture
  // that silently never appears.
  if (p.source == PictureSource::None) {
    if (p.name.empty()) return true;
    why = "picture '" + p.name + "' has no source";
    return false;
  }
  if (p.source == PictureSource::File && !isSafeAssetPath(p.name)) {
    why = "picture path '" + p.name + "' leaves the asset tree or is not a plain relative path";
    return false;
  }
  if (p.source == PictureSource::Frame &&
      (p.name.empty() || p.name.find('\0') != std::string::npos)) {
    why = "a frame picture has an empty or malformed name";
    return false;
  }
  // In practice this limits frame names, since isSafeAssetPath has already applied the same limit
  // to file paths.
  if (p.name.size() > kMaxString) {
    why = "a picture name is longer than 65535 bytes";
    return false;
  }
  return true;
}

// Expects a tree that checkTree has accepted. It writes a node's own fields first and then its
// children in order, so a subtree is one unbroken run of bytes.
void encodeNode(Writer& w, const NodeDesc& n) {
  w.u8(static_cast<uint8_t>(n.type));
  w.u32(std::bit_cast<uint32_t>(n.tag));
  w.str(n.name);
  for (float v : {n.position.x, n.position.y, n.size.width, n.size.height, n.anchor.x, n.anchor.y,
                  n.scaleX, n.scaleY}) {
    w.f32(v);
  }
  w.u8(static_cast<uint8_t>((n.visible ? kFlagVisible : 0) | (n.enabled ? kFlagEnabled : 0) |
                            (n.touchEnabled ? kFlagTouch : 0) | (n.selected ? kFlagSelected : 0)));
  for (uint8_t v : {n.color.r, n.color.g, n.color.b, n.opacity, n.background.r, n.background.g,
                    n.background.b, n.background.a}) {
    w.u8(v);
  }
  // Every slot of the type is written, blank ones too: a button always stores three entries, and a
  // blank entry takes 3 bytes, one for the source and two for the zero name length. Slots past
  // this number are known to be blank, so nothing is lost by leaving them out.
  size_t slots = pictureSlots(n.type);
  w.u8(static_cast<uint8_t>(slots));
  for (size_t i = 0; i < slots; ++i) {
    w.u8(static_cast<uint8_t>(n.pictures[i].source));
    w.str(n.pictures[i].name);
  }
  w.str(n.font);
  w.str(n.text);
  w.u16(static_cast<uint16_t>(n.children.size()));
  for (const NodeDesc& child : n.children) encodeNode(w, child);
}

// Visits parents before children and stops at the first fault. count runs over the whole tree, not
// one branch, so the caller must start it at 0.
bool checkTree(const NodeDesc& n, int depth, size_t& count, std::string& why) {
  if (depth > kMaxDepth) {
    why = "the tree is deeper than " + std::to_string(kMaxDepth) + " levels";
    return false;
  }
  if (++count > kMaxNodes) {
    why = "the tree has more than " + std::to_string(kMaxNodes) + " nodes";
    return false;
  }
  if (!validateNode(n, why)) {
    // The node's name and tag are added only here, at the node that failed; the callers above
    // return the reason unchanged, so it doesn't collect a prefix per level.
    why = "node '" + n.name + "' (tag " + std::to_string(n.tag) + "): " + why;
    return false;
  }
  for (const NodeDesc& child : n.children) {
    if (!checkTree(child, depth + 1, count, why)) return false;
  }
  return true;
}

bool decodeNode(Reader& r, NodeDesc& n, int depth, size_t& count) {
  // Testing depth before reading anything bounds the recursion, however deeply the bytes claim to
  // be nested.
  if (depth > kMaxDepth) return r.fail("the tree is deeper than " + std::to_string(kMaxDepth));
  if (++count > kMaxNodes) return r.fail("more than " + std::to_string(kMaxNodes) + " nodes");
  r.beginNode();
  // Taken before the first read, so later messages give the offset of the node's type byte and not
  // of the field that failed.
  const std::string at = " in the node at byte " + std::to_string(r.offset());
  uint8_t type, flags, pictureCount;
  if (!r.u8(type, "type")) return false;
  // Image is the highest type value, so this test has to come before the cast. A type added after
  // Image needs this bound moved, or its files are refused.
  if (type > static_cast<uint8_t>(NodeType::Image)) {
    return r.fail("unknown node type " + std::to_string(type) + at);
  }
  n.type = static_cast<NodeType>(type);
  if (!r.i32(n.tag, "tag") || !r.str(n.name, "name")) return false;
  float* floats[] = {&n.position.x, &n.position.y, &n.size.width, &n.size.height,
                     &n.anchor.x,   &n.anchor.y,   &n.scaleX,     &n.scaleY};
  for (float* f : floats) {
    if (!r.f32(*f, "placement")) return false;
  }
  if (!r.u8(flags, "flags")) return false;
  // Bits outside the mask are refused rather than dropped: 0x13 leaves 0x10 after masking and
  // fails, while 0x03 leaves 0 and passes.
  if (flags & ~kKnownFlags) return r.fail("unknown flag bits" + at);
  n.visible = flags & kFlagVisible;
  n.enabled = flags & kFlagEnabled;
  n.touchEnabled = flags & kFlagTouch;
  n.selected = flags & kFlagSelected;
  uint8_t* bytes[] = {&n.color.r,      &n.color.g,      &n.color.b,      &n.opacity,
                      &n.background.r, &n.background.g, &n.background.b, &n.background.a};
  for (uint8_t* b : bytes) {
    if (!r.u8(*b, "colours")) return false;
  }
  if (!r.u8(pictureCount, "picture count")) return false;
  // This also keeps the index below within the pictures array. A smaller count is accepted here
  // and leaves the remaining slots blank; validateNode then rejects the node if one of those was
  // required, as with a checkbox that stores a single picture.
  if (pictureCount > pictureSlots(n.type)) {
    return r.fail(std::to_string(pictureCount) + " pictures on a " + typeName(n.type) + at);
  }
  for (size_t i = 0; i < pictureCount; ++i) {
    uint8_t source;
    if (!r.u8(source, "picture source")) return false;
    if (source > static_cast<uint8_t>(PictureSource::Frame)) {
      return r.fail("unknown picture source " + std::to_string(source) + at);
    }
    n.pictures[i].source = static_cast<PictureSource>(source);
    if (!r.str(n.pictures[i].name, "picture name")) return false;
  }
  if (!r.str(n.font, "font") || !r.str(n.text, "text")) return false;
  std::string why;
  // Runs before the children are read, so a bad parent is reported ahead of anything beneath it.
  // It also catches floats whose bits are NaN or infinite, which f32 passes through.
  if (!validateNode(n, why)) return r.fail(why + at);
  uint16_t childCount;
  if (!r.u16(childCount, "child count")) return false;
  // Stops a small damaged file from causing a large allocation. A node takes at least 55 bytes, so
  // with 100 bytes left a count of 2 needs 110 and fails before resize builds any child.
  if (size_t{childCount} * kMinNodeBytes > r.remaining()) {
    return r.fail(std::to_string(childCount) + " children cannot fit in the " +
                  std::to_string(r.remaining()) + " bytes left" + at);
  }
  n.children.resize(childCount);
  for (NodeDesc& child : n.children) {
    if (!decodeNode(r, child, depth + 1, count)) return false;
  }
  return true;
}

}  // namespace

// No result may exceed the three entries of NodeDesc::pictures, because encodeNode and decodeNode
// use it as their loop bound or limit. Changing a type's number also changes which stored nodes
// are accepted.
size_t pictureSlots(NodeType type) {
  switch (type) {
    case NodeType::Panel:
      return 1;
    case NodeType::Button:
      return 3;
    case NodeType::CheckBox:
      return 2;
    case NodeType::Label:
      return 0;
    case NodeType::Image:
      return 1;
  }
  return 0;
}

// The source parser matches type names against these strings, so changing one changes what layout
// sources must say, not just the messages.
const char* typeName(NodeType type) {
  switch (type) {
    case NodeType::Panel:
      return "panel";
    case NodeType::Button:
      return "button";
    case NodeType::CheckBox:
      return "checkbox";
    case NodeType::Label:
      return "label";
    case NodeType::Image:
      return "image";
  }
  return "?";
}

bool isSafeAssetPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.size() > kMaxString) return false;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // The bound includes path.size() so that a trailing slash is noticed: for "a/" the second round
  // starts at 2, finds an empty part and refuses the path. For "a/b" start goes 0, 2, 4 and the
  // loop ends. An empty part also rules out "a//b".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// Sets why only on failure. The children's number is checked here but not their contents, so
// callers with a whole tree must visit each node themselves.
bool validateNode(const NodeDesc& n, std::string& why) {
  auto bad = [&](std::string reason) {
    why = std::move(reason);
    return false;
  };
  if (!inRange(n.position.x, -kMaxCoordinate, kMaxCoordinate) ||
      !inRange(n.position.y, -kMaxCoordinate, kMaxCoordinate)) {
    return bad("position is not a finite number within 1e6 points");
  }
  if (!inRange(n.size.width, 0, kMaxExtent) || !inRange(n.size.height, 0, kMaxExtent)) {
    return bad("size is negative, not finite or larger than 16384 points");
  }
  if (!inRange(n.anchor.x, -kMaxAnchor, kMaxAnchor) ||
      !inRange(n.anchor.y, -kMaxAnchor, kMaxAnchor)) {
    return bad("anchor is not a finite number within 16");
  }
  if (!inRange(n.scaleX, -kMaxScale, kMaxScale) || !inRange(n.scaleY, -kMaxScale, kMaxScale)) {
    return bad("scale is not a finite number within 1024");
  }
  if (n.name.size() > kMaxString || n.text.size() > kMaxString) {
    return bad("a name or text is longer than 65535 bytes");
  }
  for (size_t i = 0; i < n.pictures.size(); ++i) {
    // The loop covers the whole array, not just the type's slots, because encodeNode would
    // silently drop a picture in a slot the type doesn't have.
    if (i >= pictureSlots(n.type) && !n.pictures[i].empty()) {
      return bad(std::string("a ") + typeName(n.type) + " has no picture slot " +
                 std::to_string(i));
    }
    if (!validatePicture(n.pictures[i], why)) return false;
  }
  bool missing = (n.type == NodeType::Button && n.pictures[kButtonNormal].empty()) ||
                 (n.type == NodeType::CheckBox && (n.pictures[kCheckBoxBackground].empty() ||
                                                   n.pictures[kCheckBoxCheck].empty())) ||
                 (n.type == NodeType::Image && n.pictures[kImagePicture].empty());
  if (missing) return bad(std::string("a ") + typeName(n.type) + " lacks a picture it needs");
  bool isLabel = n.type == NodeType::Label;
  if (isLabel && !isSafeAssetPath(n.font)) {
    return bad("font path '" + n.font + "' is missing, leaves the asset tree or is not plain");
  }
  if (!isLabel && (!n.font.empty() || !n.text.empty()))
    return bad("only labels have a font and text");
  // Only alpha counts, as alpha 0 means no background; other types may carry any red, green and
  // blue values.
  if (n.type != NodeType::Panel && n.background.a != 0)
    return bad("only panels have a background colour");
  if (n.type != NodeType::CheckBox && n.selected) return bad("only check boxes can be selected");
  if (n.children.size() > 0xFFFF) return bad("more than 65535 children");
  return true;
}

std::string encode(const NodeDesc& root, std::string& why) {
  size_t count = 0;
  if (!checkTree(root, 1, count, why)) return {};
  // The body is written first because the header in front of it holds its size. A childless panel
  // with empty strings and no picture takes 55 + 3 = 58 bytes, giving a 68-byte file.
  Writer body;
  encodeNode(body, root);
  Writer file;
  for (char c : kMagic) file.u8(static_cast<uint8_t>(c));
  file.u16(kVersion);
  file.u32(static_cast<uint32_t>(body.bytes().size()));
  return file.bytes() + body.bytes();
}

std::optional<NodeDesc> decode(std::string_view bytes, std::string& why) {
  if (bytes.size() < kHeaderBytes) {
    why = "too short for a layout header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    why = "not a layout file (wrong magic)";
    return std::nullopt;
  }
  // The reader gets the full bytes and starts past the magic, which keeps its offsets relative to
  // the file.
  Reader r(bytes, sizeof kMagic);
  uint16_t version = 0;
  uint32_t payload = 0;
  // These results can be ignored: the size test above guarantees that all 10 header bytes are
  // present.
  r.u16(version, "version");
  r.u32(payload, "payload size");
  if (version != kVersion) {
    why = "unknown layout version " + std::to_string(version);
    return std::nullopt;
  }
  // The match must be exact, so both a truncated file and one with extra data at the end stop
  // here, before any node is read.
  if (payload != r.remaining()) {
    why = "header promises " + std::to_string(payload) + " payload bytes but " +
          std::to_string(r.remaining()) + " follow";
    return std::nullopt;
  }
  NodeDesc root;
  size_t count = 0;
  if (!decodeNode(r, root, 1, count)) {
    why = r.why();
    return std::nullopt;
  }
  // The payload size can be right while the root node ends early; the bytes left over then belong
  // to no node.
  if (r.remaining() != 0) {
    why = std::to_string(r.remaining()) + " stray bytes after the root node";
    return std::nullopt;
  }
  return root;
}

}  // namespace engine::ui::layout
