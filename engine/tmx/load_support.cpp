/*
 * Takes a map or tileset file from path to checked values: text is read under a size limit, parsed
 * in place, and then read out as ranged integers and properties. Problems leave through fail as a
 * LoadError, so callers need no error checks of their own on what they get back. The parsed nodes
 * point into the text buffer, which ties their lifetime to both the string and the document.
 */
#include "engine/tmx/load_support.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "engine/base/assets.h"
#include "engine/base/whole_file.h"

namespace engine::tmx {
namespace fs = std::filesystem;
namespace {

// Attribute text quoted in a reason is cut here, so a damaged file cannot
// flood the log.
constexpr size_t kQuoteLimit = 32;

// Cuts by bytes, so a 40-byte text becomes its first 32 bytes and three dots, and a multi-byte
// character may be split.
std::string quoted(std::string_view text) {
  if (text.size() <= kQuoteLimit) return std::string(text);
  return std::string(text.substr(0, kQuoteLimit)) + "...";
}

// The end check refuses trailing text such as "12px". from_chars itself refuses empty text, a
// leading blank or plus sign, and numbers beyond 64 bits; a minus sign is accepted.
std::optional<int64_t> parseWholeInt(std::string_view text) {
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void fail(const char* format, ...) {
  // Longer reasons are cut to 511 characters plus the terminator. The exception keeps its own
  // copy, so the local buffer may go away.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  throw LoadError(buffer);
}

std::string readTreeText(const fs::path& root, const char* tree, const std::string& path,
                         size_t maxBytes) {
  // Only the asset tree has this first route. If it yields nothing, the path goes through the same
  // resolving and checks as one under any other root.
  if (root == assets::root()) {
    if (auto text = assets::readPlainFile(path, maxBytes)) return std::move(*text);
  }
  auto full = assets::resolveIn(root, path);
  if (!full) fail("path is empty or leaves %s", tree);
  if (auto text = readRegularFile(*full, maxBytes)) return std::move(*text);
  // Why not, in the words of each check.
  std::error_code ec;
  if (!fs::is_regular_file(*full, ec)) fail("no such file");
  auto size = fs::file_size(*full, ec);
  // Must come before the size test, because file_size returns the largest possible value on error
  // and would be reported as too large.
  if (ec) fail("cannot be read (%s)", ec.message().c_str());
  if (size > maxBytes) {
    fail("%llu bytes is larger than the %zu allowed", static_cast<unsigned long long>(size),
         maxBytes);
  }
  // Reached when no check explains the failed read, for instance because the file changed in
  // between. One more read then gives either the text or a reason.
  std::string text(static_cast<size_t>(size), '\0');
  std::ifstream in(*full, std::ios::binary);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) fail("cannot be read");
  return text;
}

pugi::xml_node parseDocument(std::string& text, pugi::xml_document& doc, const char* root) {
  // Parsing writes terminators and decoded entities into text, so afterwards it is no longer the
  // original XML and cannot be parsed again.
  pugi::xml_parse_result result = doc.load_buffer_inplace(text.data(), text.size());
  if (!result) {
    fail("XML error at byte %lld: %s", static_cast<long long>(result.offset), result.description());
  }
  pugi::xml_node node = doc.child(root);
  if (!node) fail("no <%s> element", root);
  return node;
}

int64_t intAttribute(const pugi::xml_node& node, const char* name, int64_t min, int64_t max) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) fail("<%s> has no %s", node.name(), name);
  auto value = parseWholeInt(attribute.value());
  if (!value) {
    fail("<%s> %s \"%s\" is not a whole number", node.name(), name,
         quoted(attribute.value()).c_str());
  }
  // Both bounds are allowed values: with 0..10, 10 passes and 11 throws.
  if (*value < min || *value > max) {
    fail("<%s> %s %lld is outside %lld..%lld", node.name(), name, static_cast<long long>(*value),
         static_cast<long long>(min), static_cast<long long>(max));
  }
  return *value;
}

int64_t intAttribute(const pugi::xml_node& node, const char* name, int64_t min, int64_t max,
                     int64_t fallback) {
  // Only absence selects the fallback, which is not checked against the range. An attribute that
  // is present but empty or malformed still throws.
  return node.attribute(name) ? intAttribute(node, name, min, max) : fallback;
}

Properties readProperties(const pugi::xml_node& properties) {
  Properties out;
  // An absent element is a null node, which has no children, so the result is simply empty.
  for (pugi::xml_node property : properties.children("property")) {
    std::string name = property.attribute("name").value();
    if (name.empty()) fail("a <property> has no name");
    // Multi-line strings are written as the element's text instead of a value.
    pugi::xml_attribute value = property.attribute("value");
    // The test is for the attribute's presence, not its content: value="" gives an empty string
    // and does not fall back to the element's text.
    out.add(std::move(name), value ? value.value() : property.child_value());
  }
  return out;
}

}  // namespace engine::tmx
