/*
 * Turns property-list XML into a tree of Value objects that owns copies of its text, so it
 * outlives the parsed document. load() reads a file and hands it to parse(), which checks the root
 * and its single value, then starts Reader::read() at depth 1. read() picks a branch by element
 * name, and readDict() and readArray() call it again for their entries. A failure writes its
 * reason once and passes up as an empty optional, discarding the partial tree; load() logs that
 * reason.
 */
#include "engine/render/plist.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "engine/base/assets.h"
#include "engine/base/log.h"

namespace engine::plist {
namespace {

// Real sheets and particle files nest three or four levels; anything deeper is
// damage, and the reader recurses.
constexpr int kMaxDepth = 64;
// Larger than any sheet a packer writes for a phone game.
constexpr size_t kMaxFileBytes = 16u << 20;

std::string_view trimmed(std::string_view text) {
  const char* space = " \t\r\n";
  size_t first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

// The text of a leaf element; false when it holds elements of its own.
bool leafText(const pugi::xml_node& node, std::string* text) {
  text->clear();
  // The parser can split one text into several nodes, as around a CDATA section, so the pieces are
  // joined: "ab" followed by a CDATA "c" yields "abc".
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element) return false;
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      *text += child.value();
    }
  }
  return true;
}

// "text" followed by what is wrong with it. Appended piece by piece: GCC 12
// warns falsely (-Wrestrict) about the chained operator+ form.
std::string quoted(std::string_view text, const char* complaint) {
  std::string message = "\"";
  message += text;
  message += '"';
  message += complaint;
  return message;
}

class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}

  std::optional<Value> read(const pugi::xml_node& node, int depth) {
    // The top value is at depth 1 and an entry is one deeper than its container, so level 64
    // passes and 65 fails. Leaves count as a level too.
    if (depth > kMaxDepth) return fail("nested deeper than 64 levels");
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return readDict(node, depth);
    if (std::strcmp(name, "array") == 0) return readArray(node, depth);
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
      if (node.first_child()) return fail(std::string("<") + name + "/> has content");
      return Value::makeBoolean(name[0] == 't');
    }
    // An unknown element gets here too, so one with children is reported for holding elements, not
    // for its name.
    std::string text;
    if (!leafText(node, &text)) return fail(std::string("<") + name + "> holds elements");
    if (std::strcmp(name, "string") == 0) return Value::makeString(Value::Type::String, text);
    if (std::strcmp(name, "integer") == 0) return readInteger(text);
    if (std::strcmp(name, "real") == 0) return readReal(text);
    if (std::strcmp(name, "date") == 0) {
      return Value::makeString(Value::Type::Date, std::string(trimmed(text)));
    }
    if (std::strcmp(name, "data") == 0) {
      std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
      return Value::makeString(Value::Type::Data, text);
    }
    return fail(std::string("unknown element <") + name + ">");
  }

 private:
  std::nullopt_t fail(std::string reason) {
    if (error_->empty()) *error_ = std::move(reason);
    return std::nullopt;
  }

  std::optional<Value> readDict(const pugi::xml_node& node, int depth) {
    Value dict = Value::makeDict();
    // Each round consumes a key and its value; setting child to valueNode lets the loop's step
    // move on to what follows the pair.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      if (std::strcmp(child.name(), "key") != 0) {
        return fail(std::string("<") + child.name() + "> in a dict where a <key> belongs");
      }
      std::string key;
      if (!leafText(child, &key)) return fail("<key> holds elements");
      pugi::xml_node valueNode = child.next_sibling();
      while (valueNode && valueNode.type() != pugi::node_element) {
        valueNode = valueNode.next_sibling();
      }
      if (!valueNode) return fail("key \"" + key + "\" has no value");
      // Two keys in a row make the second the value of the first, which read() then refuses as an
      // unknown element.
      auto value = read(valueNode, depth + 1);
      if (!value) return std::nullopt;
      // insert() gets a copy of key because the message still needs the text.
      if (!dict.insert(key, std::move(*value))) return fail("key \"" + key + "\" appears twice");
      child = valueNode;
    }
    return dict;
  }

  std::optional<Value> readArray(const pugi::xml_node& node, int depth) {
    Value array = Value::makeArray();
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element) continue;
      auto value = read(child, depth + 1);
      if (!value) return std::nullopt;
      array.add(std::move(*value));
    }
    return array;
  }

  std::optional<Value> readInteger(std::string_view text) {
    text = trimmed(text);
    // from_chars accepts a minus but no plus, so a plus is dropped first: " +7 " becomes 7. A
    // fraction such as 7.0 leaves characters over and fails, as does a number beyond 64 bits.
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
      return fail(quoted(text, " is not an integer"));
    }
    return Value::makeInteger(value);
  }

  std::optional<Value> readReal(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    // from_chars also reads "inf" and "nan" as numbers, which is why the result is tested with
    // isfinite; 1e400 already fails through ec as out of range.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
      return fail(quoted(text, " is not a finite real"));
    }
    return Value::makeReal(value);
  }

  std::string* error_;
};

}  // namespace

// type should be String, Data or Date: these share text_, and string() and rawText() look at the
// type to decide which of them may show it.
Value Value::makeString(Type type, std::string text) {
  Value v(type);
  v.text_ = std::move(text);
  return v;
}

Value Value::makeInteger(int64_t value) {
  Value v(Type::Integer);
  v.integer_ = value;
  return v;
}

Value Value::makeReal(double value) {
  Value v(Type::Real);
  v.real_ = value;
  return v;
}

Value Value::makeBoolean(bool value) {
  Value v(Type::Boolean);
  v.boolean_ = value;
  return v;
}

Value Value::makeArray() { return Value(Type::Array); }
Value Value::makeDict() { return Value(Type::Dict); }

const char* Value::typeName() const {
  switch (type_) {
    case Type::String:
      return "string";
    case Type::Integer:
      return "integer";
    case Type::Real:
      return "real";
    case Type::Boolean:
      return "boolean";
    case Type::Data:
      return "data";
    case Type::Date:
      return "date";
    case Type::Array:
      return "array";
    case Type::Dict:
      return "dict";
  }
  return "?";
}

const std::string* Value::string() const { return type_ == Type::String ? &text_ : nullptr; }

const std::string* Value::rawText() const {
  return type_ == Type::Data || type_ == Type::Date ? &text_ : nullptr;
}

std::optional<int64_t> Value::integer() const {
  if (type_ != Type::Integer) return std::nullopt;
  return integer_;
}

std::optional<double> Value::number() const {
  // Lets a file write an integer 3 where a real is expected. Integers beyond 2^53 may be rounded
  // by the conversion.
  if (type_ == Type::Integer) return static_cast<double>(integer_);
  if (type_ == Type::Real) return real_;
  return std::nullopt;
}

std::optional<bool> Value::boolean() const {
  if (type_ != Type::Boolean) return std::nullopt;
  return boolean_;
}

const Value* Value::find(std::string_view key) const {
  // keys_ and items_ run in parallel, so the index of a key is the index of its value. An array
  // built with add() has no keys and gives null. The pointer lasts until the dictionary gains an
  // entry or goes away.
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) return &items_[i];
  }
  return nullptr;
}

bool Value::insert(std::string key, Value value) {
  if (find(key)) return false;
  keys_.push_back(std::move(key));
  items_.push_back(std::move(value));
  return true;
}

std::optional<Value> parse(std::string_view xml, std::string* error) {
  // Reader::fail() writes only into an empty string, so a reason left from an earlier call would
  // hide the new one.
  error->clear();
  pugi::xml_document doc;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    *error = std::string("not XML (") + parsed.description() + " at byte " +
             std::to_string(parsed.offset) + ")";
    return std::nullopt;
  }
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "plist") != 0) {
    *error = std::string("root element is <") + root.name() + ">, not <plist>";
    return std::nullopt;
  }
  pugi::xml_node top;
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    // The loop goes on after the first element, so a second value is an error instead of being
    // silently dropped.
    if (top) {
      *error = "<plist> holds more than one value";
      return std::nullopt;
    }
    top = child;
  }
  if (!top) {
    *error = "<plist> is empty";
    return std::nullopt;
  }
  return Reader(error).read(top, 1);
}

std::optional<Value> load(const std::string& path, const char* tag) {
  auto bytes = assets::readFile(path, kMaxFileBytes);
  // A failed read returns before the log call below; only parse reasons are logged here.
  if (!bytes) return std::nullopt;
  std::string error;
  auto value = parse(*bytes, &error);
  if (!value) log::error(tag, "%s: %s", path.c_str(), error.c_str());
  return value;
}

}  // namespace engine::plist
