#pragma once
// Readable layout sources (JSON, schema in tools/layoutc/README.md) turned
// into the layout description the binary format stores. The layout compiler
// is its only user at build time; tests use it to build trees from text.

#include <optional>
#include <string>
#include <string_view>

#include "engine/ui/layout_format.h"

namespace engine::ui::layout {

// The tree a source describes, or nothing with the reason, which starts with
// the JSON path of the offending value (e.g. "/children/2/tag: ...").
std::optional<NodeDesc> parseSource(std::string_view json, std::string& why);

}  // namespace engine::ui::layout
