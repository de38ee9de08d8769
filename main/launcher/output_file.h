#pragma once
// A file the run writes as it goes (the trace, the recording), or standard
// output, with every write checked. The first that fails (a full disk, a
// reader gone from the other end of the pipe) is told once, and nothing is
// written after it: a half-written file never passes for a whole one.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace flipside {

class OutputFile {
 public:
  // Told why, once, when a write, a flush or the close fails.
  using FailureObserver = std::function<void(const std::string& why)>;

  // "-" is standard output; null (with the reason in error) when the file cannot be opened.
  static std::unique_ptr<OutputFile> open(const std::string& path, std::string& error);
  // Closes it, as close() does.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void setFailureObserver(FailureObserver observer) { observer_ = std::move(observer); }
  // False once anything has failed; later calls write nothing.
  bool write(std::string_view text);
  // Hands what is buffered to the system.
  bool flush();
  // Flushes and closes the file (standard output is only flushed); nothing
  // is written after it. False when this or anything before failed.
  bool close();

 private:
  OutputFile(FILE* file, bool owned) : file_(file), owned_(owned) {}
  // Notes the failure of step with errno and tells the observer; always false.
  bool fail(const char* step);

  FILE* file_;
  bool owned_;
  bool failed_ = false;
  FailureObserver observer_;
};

}  // namespace flipside
