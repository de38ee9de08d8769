/*
 * Turns a JSON layout source, in which comments are allowed, into a validated NodeDesc tree.
 * parseSource parses the text and hands the document to parseNode, which calls itself for each
 * child and uses small converters that check a value's JSON type before reading it. A fault is
 * thrown as a SourceError with the path of the bad value, and parseSource turns it into the reason
 * it returns. Depth and each node's own rules are checked here, while the limit on the total
 * number of nodes is applied by encode.
 */
#include "engine/ui/layout_source.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <set>

namespace engine::ui::layout {
namespace {

using nlohmann::json;

// Thrown inside this file only, carrying the JSON path of the bad value.
struct SourceError {
  // Keys and array indexes from the root, such as "/children/0/position/1" for the y of the first
  // child's position.
  std::string path;
  std::string message;
};

// Never returning matters to the callers: picture ends with a call to it instead of a return, and
// parseNode uses its optional type right after the test. The root's path is empty, so it is shown
// as "/".
[[noreturn]] void fail(const std::string& path, std::string message) {
  throw SourceError{path.empty() ? "/" : path, std::move(message)};
}

std::optional<NodeType> typeFromName(const std::string& name) {
  // Goes through typeName so that the spellings exist in one place; a new type must be added to
  // this list before sources can use it.
  for (auto t :
       {NodeType::Panel, NodeType::Button, NodeType::CheckBox, NodeType::Label, NodeType::Image}) {
    if (name == typeName(t)) return t;
  }
  return std::nullopt;
}

// The keys a node of this type may have; anything else is a typo.
std::set<std::string> allowedKeys(NodeType type) {
  // Keys every type accepts. A field that parseNode learns to read must be listed here or below,
  // or sources that use it are refused.
  std::set<std::string> keys = {"type",   "tag",     "name",    "position", "size",
                                "anchor", "scale",   "visible", "enabled",  "touchEnabled",
                                "color",  "opacity", "children"};
  switch (type) {
    case NodeType::Panel:
      keys.insert({"background", "backgroundColor"});
      break;
    case NodeType::Button:
      keys.insert({"normal", "pressed", "disabled"});
      break;
    case NodeType::CheckBox:
      keys.insert({"background", "check", "selected"});
      break;
    case NodeType::Label:
      keys.insert({"font", "text"});
      break;
    case NodeType::Image:
      keys.insert({"picture"});
      break;
  }
  return keys;
}

float number(const json& v, const std::string& path) {
  if (!v.is_number()) fail(path, "expected a number");
  return v.get<float>();
}

Vec2 pair(const json& v, const std::string& path) {
  if (!v.is_array() || v.size() != 2) fail(path, "expected [x, y]");
  return {number(v[0], path + "/0"), number(v[1], path + "/1")};
}

uint8_t channel(const json& v, const std::string& path) {
  // The range is tested before the narrowing cast, which would turn 256 into 0. A value written as
  // 255.0 is a floating-point number in JSON terms and is refused too.
  if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 255) {
    fail(path, "expected an integer from 0 to 255");
  }
  return static_cast<uint8_t>(v.get<int64_t>());
}

bool boolean(const json& v, const std::string& path) {
  if (!v.is_boolean()) fail(path, "expected true or false");
  return v.get<bool>();
}

std::string text(const json& v, const std::string& path) {
  if (!v.is_string()) fail(path, "expected a string");
  return v.get<std::string>();
}

// "path/in/tree.png" is a file, {"frame": "name"} a frame of a loaded sheet.
PictureRef picture(const json& v, const std::string& path) {
  if (v.is_string()) {
    // validateNode tests the path again, but failing here names the exact key. An empty string is
    // refused as well, so a picture is left out by omitting its key.
    if (!isSafeAssetPath(v.get<std::string>())) {
      fail(path, "not a plain relative path inside the asset tree");
    }
    return {PictureSource::File, v.get<std::string>()};
  }
  // Requiring exactly one member makes a misspelt or extra key an error. An empty frame name gets
  // past this point and is caught by validateNode.
  if (v.is_object() && v.size() == 1 && v.contains("frame")) {
    return {PictureSource::Frame, text(v["frame"], path + "/frame")};
  }
  fail(path, "expected a file path or {\"frame\": name}");
}

NodeDesc parseNode(const json& v, const std::string& path, int depth) {
  if (depth > kMaxDepth) fail(path, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
  if (!v.is_object()) fail(path, "expected a node object");
  if (!v.contains("type")) fail(path, "missing \"type\"");
  // The type comes first because the allowed keys and several defaults depend on it.
  auto type = typeFromName(text(v["type"], path + "/type"));
  if (!type) fail(path + "/type", "unknown type (panel, button, checkbox, label or image)");
  auto keys = allowedKeys(*type);
  for (const auto& item : v.items()) {
    // Since foreign keys are refused here, the code below can test for a key without asking
    // whether the type may have it.
    if (!keys.count(item.key())) {
      fail(path + "/" + item.key(), std::string("not a key of a ") + typeName(*type));
    }
  }

  NodeDesc n;
  n.type = *type;
  // Panels are placed by their corner like the containers they are, the rest by their centre.
  n.anchor = *type == NodeType::Panel ? Vec2(0, 0) : Vec2(0.5f, 0.5f);
  // This default has to be set before the "touchEnabled" key is read, so that a source can switch
  // touch off for a button or on for a panel.
  n.touchEnabled = *type == NodeType::Button || *type == NodeType::CheckBox;
  auto at = [&](const char* key) { return path + "/" + key; };
  // Each key is tested before it is read because operator[] on a const json object requires the
  // key to exist. An absent key keeps the default from NodeDesc or from the lines above.
  if (v.contains("tag")) {
    const json& tag = v["tag"];
    if (!tag.is_number_integer() || tag.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
        tag.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
      fail(at("tag"), "expected a 32-bit integer");
    }
    n.tag = static_cast<int32_t>(tag.get<int64_t>());
  }
  if (v.contains("name")) n.name = text(v["name"], at("name"));
  if (v.contains("position")) n.position = pair(v["position"], at("position"));
  if (v.contains("size")) {
    Vec2 s = pair(v["size"], at("size"));
    n.size = {s.x, s.y};
  }
  if (v.contains("anchor")) n.anchor = pair(v["anchor"], at("anchor"));
  if (v.contains("scale")) {
    const json& s = v["scale"];
    // One number scales both axes, so 2 gives (2, 2); a pair such as [2, 0.5] sets them
    // separately.
    Vec2 scale =
        s.is_number() ? Vec2(number(s, at("scale")), number(s, at("scale"))) : pair(s, at("scale"));
    n.scaleX = scale.x;
    n.scaleY = scale.y;
  }
  if (v.contains("visible")) n.visible = boolean(v["visible"], at("visible"));
  if (v.contains("enabled")) n.enabled = boolean(v["enabled"], at("enabled"));
  if (v.contains("touchEnabled")) n.touchEnabled = boolean(v["touchEnabled"], at("touchEnabled"));
  if (v.contains("selected")) n.selected = boolean(v["selected"], at("selected"));
  if (v.contains("color")) {
    const json& c = v["color"];
    if (!c.is_array() || c.size() != 3) fail(at("color"), "expected [r, g, b]");
    n.color = {channel(c[0], at("color") + "/0"), channel(c[1], at("color") + "/1"),
               channel(c[2], at("color") + "/2")};
  }
  if (v.contains("opacity")) n.opacity = channel(v["opacity"], at("opacity"));
  if (v.contains("backgroundColor")) {
    const json& c = v["backgroundColor"];
    std::string p = at("backgroundColor");
    if (!c.is_array() || c.size() != 4) fail(p, "expected [r, g, b, a]");
    n.background = {channel(c[0], p + "/0"), channel(c[1], p + "/1"), channel(c[2], p + "/2"),
                    channel(c[3], p + "/3")};
  }
  // Several keys share slot 0, but they belong to different types, so the key check above keeps
  // them from overwriting each other.
  const std::pair<const char*, size_t> slots[] = {
      {"background", n.type == NodeType::CheckBox ? kCheckBoxBackground : kPanelBackground},
      {"normal", kButtonNormal},
      {"pressed", kButtonPressed},
      {"disabled", kButtonDisabled},
      {"check", kCheckBoxCheck},
      {"picture", kImagePicture}};
  for (const auto& [key, slot] : slots) {
    if (v.contains(key)) n.pictures[slot] = picture(v[key], at(key));
  }
  if (v.contains("font")) {
    n.font = text(v["font"], at("font"));
    if (!isSafeAssetPath(n.font))
      fail(at("font"), "not a plain relative path inside the asset tree");
  }
  if (v.contains("text")) n.text = text(v["text"], at("text"));
  // Tested ahead of validateNode, which would only report the empty font as a bad path.
  if (n.type == NodeType::Label && !v.contains("font")) fail(path, "a label needs a \"font\"");

  std::string why;
  // Applies the rules that need the whole node, such as ranges and required pictures, and reports
  // them at the node's path. The children are still empty at this point, so their number is first
  // checked in encode.
  if (!validateNode(n, why)) fail(path, why);

  if (v.contains("children")) {
    const json& children = v["children"];
    if (!children.is_array()) fail(at("children"), "expected an array of nodes");
    for (size_t i = 0; i < children.size(); ++i) {
      n.children.push_back(
          parseNode(children[i], at("children") + "/" + std::to_string(i), depth + 1));
    }
  }
  return n;
}

}  // namespace

std::optional<NodeDesc> parseSource(std::string_view source, std::string& why) {
  json doc;
  try {
    // The third argument makes parse throw on bad input instead of returning a discarded value,
    // and the handler below relies on that.
    doc = json::parse(source, nullptr, true, /*ignore_comments=*/true);
  } catch (const json::exception& e) {  // a syntax error, or a number too large to hold
    why = std::string("/: not valid JSON: ") + e.what();
    return std::nullopt;
  }
  try {
    // Only SourceError is caught around this call, so the converters must check a value's type
    // before get; a json exception from here would escape to the caller.
    return parseNode(doc, "", 1);
  } catch (const SourceError& e) {
    why = e.path + ": " + e.message;
    return std::nullopt;
  }
}

}  // namespace engine::ui::layout
