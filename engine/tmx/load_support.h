#pragma once
// Helpers the map and tileset readers share. A reader stops at the first
// problem by throwing LoadError; Map::load turns it into its one log line.

#include <cstdint>
#include <filesystem>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

#include "engine/tmx/tmx.h"

namespace engine::tmx {

// Why a file is not a usable map; the text is the reason part of the log line.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // alreadySaid: an earlier load logged this very failure (a tileset that
  // many maps share), so this one is worth a debug line only.
  LoadError(const std::string& reason, bool alreadySaid)
      : std::runtime_error(reason), alreadySaid_(alreadySaid) {}
  bool alreadySaid() const { return alreadySaid_; }

 private:
  bool alreadySaid_ = false;
};

// Throws LoadError with a printf-formatted reason.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Contents of a file of at most maxBytes bytes, path relative to root (the
// asset tree, or the folder of a map from outside it; tree names it for
// the reason of a failure).
std::string readTreeText(const std::filesystem::path& root, const char* tree,
                         const std::string& path, size_t maxBytes);

// Parses XML text into doc and returns its root element of the given name.
// The parse is done in text itself (no copy of a map's text is made), which
// must outlive doc.
pugi::xml_node parseDocument(std::string& text, pugi::xml_document& doc, const char* root);

// A whole decimal integer attribute within [min, max]; must be present.
int64_t intAttribute(const pugi::xml_node& node, const char* name, int64_t min, int64_t max);
// Like intAttribute, but fallback when the attribute is absent.
int64_t intAttribute(const pugi::xml_node& node, const char* name, int64_t min, int64_t max,
                     int64_t fallback);

// The <property> children of a <properties> element (which may be absent).
Properties readProperties(const pugi::xml_node& properties);

}  // namespace engine::tmx
