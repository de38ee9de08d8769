// layoutc SOURCE.json OUTPUT.csb
// Compiles one layout source; on any fault prints one line naming the source
// and the JSON path of the bad value, writes nothing and exits with 1.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/ui/layout_format.h"
#include "engine/ui/layout_source.h"

namespace {

constexpr std::uintmax_t kMaxSourceBytes = 16u << 20;

int failure(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "layoutc: %s: %s\n", file.c_str(), why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: layoutc SOURCE.json OUTPUT.csb\n");
    return 2;
  }
  const std::string source = argv[1];
  const std::filesystem::path output = argv[2];

  std::error_code ec;
  auto size = std::filesystem::file_size(source, ec);
  if (ec) return failure(source, "cannot be read (" + ec.message() + ")");
  if (size > kMaxSourceBytes) return failure(source, "larger than 16 MiB");
  std::ifstream in(source, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (!in) return failure(source, "cannot be read");

  std::string why;
  auto tree = engine::ui::layout::parseSource(text.str(), why);
  if (!tree) return failure(source, why);
  std::string bytes = engine::ui::layout::encode(*tree, why);
  if (bytes.empty()) return failure(source, why);

  // Written beside the target and renamed over it: a failed run never leaves half a file.
  std::filesystem::create_directories(output.parent_path().empty() ? "." : output.parent_path(),
                                      ec);
  std::filesystem::path temp = output;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) return failure(output.string(), "cannot be written");
  }
  std::filesystem::rename(temp, output, ec);
  if (ec) return failure(output.string(), "cannot be written (" + ec.message() + ")");
  return 0;
}
