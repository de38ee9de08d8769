#pragma once
// Writing a file whole or not at all: a reader never finds half of it; and
// reading one whole in as few calls to the system as it takes.

#include <cstddef>
#include <filesystem>
#include <optional>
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

// The bytes of the regular file at path, of at most maxBytes: one open, one
// look at its size and one read where the file holds still. Nothing when it
// cannot be opened (with refuseLink, also when its name is a link), is not a
// regular file, is larger, or a read fails; the caller's own checks then
// tell which, in its own words.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, size_t maxBytes,
                                           bool refuseLink = false);

}  // namespace engine
