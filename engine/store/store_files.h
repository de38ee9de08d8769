#pragma once
// The file-system steps behind the store: reading a small file whole, the
// durable replace that keeps a backup, setting a damaged file aside and
// making the store's folder. Each reports its fault as one short phrase that
// names the step and the system's reason.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store {

// Names of the files that sit beside the store file.
inline constexpr const char* kBackupSuffix = ".bak";
// Files of one save's own add "-<random>" to it.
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
// either the old or the new file complete, and the backup that was there or
// a newer one: the bytes go to a temp file of this call's own (same folder,
// "<name>.tmp-<random>"), are synced, the old file replaces the backup in one
// rename, temp is renamed over path and the folder is synced. Two processes
// may replace one file at once: each save is whole and the last one stays.
// On failure temp is removed and path is untouched, unless only the last
// step (the folder sync) failed: then path holds the new bytes, which may
// not yet be on the disk.
bool replaceDurably(const std::filesystem::path& path, const std::filesystem::path& backup,
                    std::string_view bytes, std::string* whyNot);

// Removes what saves killed half-way left beside path: its temp files and
// the backup's, once older than age (a live save's are seconds old at most,
// whichever game makes them). Symlinks and folders of those names stay.
void removeStaleTemps(const std::filesystem::path& path, const std::filesystem::path& backup,
                      std::chrono::seconds age);

// Renames a damaged file to the first free "<name>.corrupt-<n>" beside it
// (n from 1) and returns the new path; empty (with *whyNot) when it cannot.
std::filesystem::path moveAside(const std::filesystem::path& path, std::string* whyNot);

// Creates folder and any missing parents with mode 0700 unless it exists.
// False (with *whyNot) when that fails or the path is not a folder.
bool makeFolder(const std::filesystem::path& folder, std::string* whyNot);

}  // namespace engine::store
