/*
 * Wraps a stdio stream so that the first failed write, flush or close sets failed_ and reaches the
 * observer, after which write() and flush() return false without touching the stream. close()
 * gives up file_, so a second close, such as the destructor's, only repeats the result.
 */
#include "launcher/output_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace flipside {

std::unique_ptr<OutputFile> OutputFile::open(const std::string& path, std::string& error) {
  if (path == "-") return std::unique_ptr<OutputFile>(new OutputFile(stdout, false));
  FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(file, true));
}

OutputFile::~OutputFile() { close(); }

bool OutputFile::write(std::string_view text) {
  if (failed_ || !file_) return false;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return fail("write");
  return true;
}

bool OutputFile::flush() {
  if (failed_ || !file_) return false;
  return std::fflush(file_) == 0 || fail("write");
}

bool OutputFile::close() {
  if (!file_) return !failed_;
  bool closed = flush();
  FILE* file = std::exchange(file_, nullptr);
  // fclose may report what the disk refused late.
  if (owned_ && std::fclose(file) != 0 && closed) closed = fail("close");
  return closed;
}

bool OutputFile::fail(const char* step) {
  // Saved first, because building the message or running the observer may change errno.
  const int error = errno;
  if (failed_) return false;
  failed_ = true;
  if (observer_) observer_(std::string("cannot ") + step + " (" + std::strerror(error) + ")");
  return false;
}

}  // namespace flipside
