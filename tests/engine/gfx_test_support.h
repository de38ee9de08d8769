#pragma once
// Shared by the graphics tests: a renderer that records what it is asked to
// draw, a log catcher, and a throw-away asset tree holding copies of the
// fixtures in tests/fixtures/gfx plus the PNGs the tests paint.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/assets.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/bitmap_font.h"
#include "engine/render/renderer.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "support/log_capture.h"

namespace engine::gfxtest {

namespace fs = std::filesystem;

struct DrawCall {
  const Texture* texture;
  std::vector<Vertex> vertices;
};

class RecordingRenderer : public Renderer {
 public:
  void drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) override {
    calls.push_back({texture, std::vector<Vertex>(vertices, vertices + count)});
  }
  std::vector<DrawCall> calls;
};

using testing::LogCapture;

// An RGBA colour as a test paints and reads it.
struct Pixel {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Pixel&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgba(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

// Paints a w x h PNG at path, pixel by pixel.
inline void writePng(const fs::path& path, int w, int h,
                     const std::function<Pixel(int x, int y)>& paint) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  for (int y = 0; y < h; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < w; ++x) {
      Pixel p = paint(x, y);
      uint8_t* out = row + 4 * x;
      out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
    }
  }
  ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(surface);
}

// The texture's pixel under a uv coordinate (0..1, top-left origin).
inline Pixel sample(const Texture& texture, Vec2 uv) {
  int x = static_cast<int>(uv.x * static_cast<float>(texture.width()));
  int y = static_cast<int>(uv.y * static_cast<float>(texture.height()));
  const uint8_t* p = texture.pixels().data() + (y * texture.width() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

inline std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void writeText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Edits that turn a good fixture into a damaged one; a replace that finds
// nothing leaves a marker the tests assert against.
using Edit = std::function<std::string(std::string)>;

inline Edit replace(std::string from, std::string to) {
  return [from, to](std::string text) {
    size_t at = text.find(from);
    if (at == std::string::npos) return std::string("edit does not apply: ") + from;
    return text.replace(at, from.size(), to);
  };
}

inline Edit replaceAll(std::string from, std::string to) {
  return [from, to](std::string text) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
    return text;
  };
}

inline Edit truncateBefore(std::string marker) {
  return [marker](std::string text) { return text.substr(0, text.find(marker)); };
}

inline std::string applyEdits(std::string text, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) text = edit(std::move(text));
  return text;
}

// A fresh asset tree for one test, set as the asset root; the caches are
// emptied on both ends so no test sees another's pictures.
class GfxTest : public ::testing::Test {
 protected:
  static constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
      kYellow{255, 255, 0, 255}, kWhite{255, 255, 255, 255}, kClear{0, 0, 0, 0};

  // A clean engine for every test: its caches start empty and go with it.
  Stage stage_;

  void SetUp() override {
    previousRoot_ = assets::root();
    static int counter = 0;
    root_ = fs::temp_directory_path() /
            ("flipside-gfx-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(FLIPSIDE_FIXTURES "/gfx")) {
      fs::copy_file(entry.path(), root_ / entry.path().filename());
    }
    writeSheetPng(root_ / "sheet.png");
    writePng(root_ / "font.png", 32, 32, [](int, int) { return kWhite; });
    writePng(root_ / "ribbon.png", 4, 4, [](int, int) { return kWhite; });
    assets::setRoot(root_);
  }

  void TearDown() override {
    assets::setRoot(previousRoot_);
    fs::remove_all(root_);
  }

  // 64 x 32, clear except two pictures: "plain" (2,4) 10 x 6 all white, and
  // "turned", a 12 x 8 picture stored turned clockwise at (20,2) whose upright
  // corners are red (top left), green (top right), yellow (bottom right) and
  // blue (bottom left).
  static void writeSheetPng(const fs::path& path) {
    writePng(path, 64, 32, [](int x, int y) {
      if (x >= 2 && x < 12 && y >= 4 && y < 10) return kWhite;
      if (x < 20 || x >= 28 || y < 2 || y >= 14) return kClear;
      bool left = x < 24, upper = y < 8;
      if (upper) return left ? kBlue : kRed;
      return left ? kYellow : kGreen;
    });
  }

  fs::path root_;

 private:
  fs::path previousRoot_;
};

}  // namespace engine::gfxtest
