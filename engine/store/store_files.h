#pragma once
// The file-system steps behind the store: reading a small file whole, the
// durable replace that keeps a backup, setting a damaged file aside and
// making the store's folder. Each reports its fault as one short phrase that
// names the step and the system's reason.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store {

// Names of the files that sit beside the store file.
inline constexpr const char* kBackupSuffix = ".bak";
inline constexpr const char* kTempSuffix = ".tmp";
// path with suffix appended to its file name.
std::filesystem::path withSuffix(std::filesystem::path path, const char* suffix);

enum class ReadStatus { Ok, Missing, Denied, Failed };

// Whole contents of the regular file at path into *bytes. Missing when there
// is no such file; Denied (with *whyNot) when the system refuses to open it
// for lack of permission, which says nothing about its contents; Failed (with
// *whyNot) when it cannot be read, is not a regular file or is larger than
// maxBytes.
ReadStatus readSmallFile(const std::filesystem::path& path, size_t maxBytes, std::string* bytes,
                         std::string* whyNot);

// Replaces the file at path with bytes so that a crash at any moment leaves
// either the old or the new file complete: the bytes go to temp (same
// folder), are synced, the old file is linked as backup, temp is renamed
// over path and the folder is synced. On failure temp is removed and path is
// untouched, unless only the last step (the folder sync) failed: then path
// holds the new bytes, which may not yet be on the disk.
bool replaceDurably(const std::filesystem::path& path, const std::filesystem::path& backup,
                    const std::filesystem::path& temp, std::string_view bytes, std::string* whyNot);

// Renames a damaged file to the first free "<name>.corrupt-<n>" beside it
// (n from 1) and returns the new path; empty (with *whyNot) when it cannot.
std::filesystem::path moveAside(const std::filesystem::path& path, std::string* whyNot);

// Creates folder and any missing parents with mode 0700 unless it exists.
// False (with *whyNot) when that fails or the path is not a folder.
bool makeFolder(const std::filesystem::path& folder, std::string* whyNot);

}  // namespace engine::store
