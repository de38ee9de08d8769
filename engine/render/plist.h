#pragma once
// Apple property lists in their XML form, read into a tree of values.
// Sprite sheets and particle definitions are both written in it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::plist {

class Value {
 public:
  // <data> and <date> keep their text as written (base64 with the white space
  // removed, or the ISO 8601 stamp); nothing we load needs them decoded.
  enum class Type { String, Integer, Real, Boolean, Data, Date, Array, Dict };

  static Value makeString(Type type, std::string text);
  static Value makeInteger(int64_t value);
  static Value makeReal(double value);
  static Value makeBoolean(bool value);
  static Value makeArray();
  static Value makeDict();

  Type type() const { return type_; }
  // Name of the type as the XML element calls it ("dict", "integer", ...).
  const char* typeName() const;

  // Text of a <string>; null for other types.
  const std::string* string() const;
  // Text of a <data> or <date> value as written; null for other types.
  const std::string* rawText() const;
  // Only an <integer>.
  std::optional<int64_t> integer() const;
  // An <integer> or a <real>.
  std::optional<double> number() const;
  // Only <true/> or <false/>.
  std::optional<bool> boolean() const;

  // Entries of an array, in order; empty for other types.
  const std::vector<Value>& items() const { return items_; }
  // Keys of a dictionary, in file order, matching values(); empty for other types.
  const std::vector<std::string>& keys() const { return keys_; }
  const std::vector<Value>& values() const { return items_; }
  // The value under key in a dictionary, or null (also for other types).
  const Value* find(std::string_view key) const;
  size_t size() const { return items_.size(); }

  // Builders used by the reader; add() to an array, insert() to a dictionary.
  void add(Value value) { items_.push_back(std::move(value)); }
  // False when the key is already there (the dictionary is unchanged).
  bool insert(std::string key, Value value);

 private:
  explicit Value(Type type) : type_(type) {}
  Type type_;
  std::string text_;
  int64_t integer_ = 0;
  double real_ = 0;
  bool boolean_ = false;
  std::vector<std::string> keys_;
  std::vector<Value> items_;
};

// Parses a whole property-list document; nothing (and the reason in *error)
// when it is not one: bad XML, an unknown element, a dictionary key without a
// value or twice, a number that does not parse, nesting deeper than 64.
std::optional<Value> parse(std::string_view xml, std::string* error);

// Reads and parses an asset-tree file; nothing, with one log line under tag
// naming the file and the reason, when it cannot.
std::optional<Value> load(const std::string& path, const char* tag);

}  // namespace engine::plist
