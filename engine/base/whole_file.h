#pragma once
// Writing a file whole or not at all: a reader never finds half of it.

#include <string>
#include <string_view>

namespace engine {

// Writes bytes to path through a temporary file beside it that is renamed
// over path once complete, so that a full disk or a crash leaves the file
// that was there (or none) and no partial one. A path that names something
// else than a regular file (a device such as /dev/stdout, a pipe, a
// symlink) is written through as named. False, with the reason in *whyNot
// and no temporary file left, when the bytes could not all be written.
bool writeWholeFile(const std::string& path, std::string_view bytes, std::string* whyNot);

}  // namespace engine
