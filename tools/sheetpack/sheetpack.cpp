// Packs pictures into one sprite sheet: a PNG page and its property list of
// frame rectangles, the format the engine's frame cache reads.
//
//   sheetpack OUT.plist PICTURE.png...
//
// Each frame is named after its picture's file name ("coin.png"). The page is
// written next to OUT.plist with the same name and ".png", in the form the
// game decodes fastest (tools/quickpng). Pictures are placed in shelves,
// tallest first, with a 2-pixel gap so that filtering never bleeds a
// neighbour into a frame.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quick_png.h"

namespace {

constexpr int kGap = 2;
constexpr int kMaxWidth = 2048;

struct Picture {
  std::string name;
  SDL_Surface* surface = nullptr;
  int x = 0, y = 0;
};

// Shelf packing: rows left to right, a new row when the next picture does not fit.
// Returns the page height.
int place(std::vector<Picture>& pictures, int pageWidth) {
  int x = 0, y = 0, shelf = 0;
  for (Picture& p : pictures) {
    if (x > 0 && x + p.surface->w > pageWidth) {
      x = 0;
      y += shelf + kGap;
      shelf = 0;
    }
    p.x = x;
    p.y = y;
    x += p.surface->w + kGap;
    shelf = std::max(shelf, p.surface->h);
  }
  return y + shelf;
}

std::string escapeXml(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

bool writePlist(const std::filesystem::path& path, const std::vector<Picture>& pictures,
                const std::string& pageName, int width, int height) {
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
  for (const Picture& p : pictures) {
    int w = p.surface->w, h = p.surface->h;
    out << "    <key>" << escapeXml(p.name) << "</key>\n    <dict>\n"
        << "      <key>frame</key><string>{{" << p.x << ',' << p.y << "},{" << w << ',' << h
        << "}}</string>\n"
        << "      <key>offset</key><string>{0,0}</string>\n"
        << "      <key>rotated</key><false/>\n"
        << "      <key>sourceColorRect</key><string>{{0,0},{" << w << ',' << h << "}}</string>\n"
        << "      <key>sourceSize</key><string>{" << w << ',' << h << "}</string>\n"
        << "    </dict>\n";
  }
  out << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key><integer>2</integer>\n"
      << "    <key>textureFileName</key><string>" << escapeXml(pageName) << "</string>\n"
      << "    <key>size</key><string>{" << width << ',' << height << "}</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: sheetpack OUT.plist PICTURE.png...\n");
    return 2;
  }
  std::filesystem::path plistPath = argv[1];
  std::filesystem::path pagePath = plistPath;
  pagePath.replace_extension(".png");

  std::vector<Picture> pictures;
  int widest = 0;
  long area = 0;
  for (int i = 2; i < argc; ++i) {
    SDL_Surface* loaded = IMG_Load(argv[i]);
    if (!loaded) {
      std::fprintf(stderr, "sheetpack: %s: %s\n", argv[i], IMG_GetError());
      return 1;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
      std::fprintf(stderr, "sheetpack: %s: %s\n", argv[i], SDL_GetError());
      return 1;
    }
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
    widest = std::max(widest, rgba->w);
    area += static_cast<long>(rgba->w + kGap) * (rgba->h + kGap);
    pictures.push_back({std::filesystem::path(argv[i]).filename().string(), rgba});
  }
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (size_t j = i + 1; j < pictures.size(); ++j) {
      if (pictures[i].name == pictures[j].name) {
        std::fprintf(stderr, "sheetpack: two pictures are called %s\n", pictures[i].name.c_str());
        return 1;
      }
    }
  }
  // Tallest first keeps the shelves tight; the name breaks ties so the page is reproducible.
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
    if (a.surface->h != b.surface->h) return a.surface->h > b.surface->h;
    return a.name < b.name;
  });

  int side = 64;
  while (side < kMaxWidth && static_cast<long>(side) * side < area) side *= 2;
  int width = std::max(side, widest);
  int height = place(pictures, width);

  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32,
                                                     SDL_PIXELFORMAT_RGBA32);
  if (!page) {
    std::fprintf(stderr, "sheetpack: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
  for (Picture& p : pictures) {
    SDL_Rect target{p.x, p.y, p.surface->w, p.surface->h};
    SDL_BlitSurface(p.surface, nullptr, page, &target);
  }
  int status = 0;
  std::string error;
  if (!quickpng::write(pagePath, page->w, page->h, static_cast<const uint8_t*>(page->pixels),
                       static_cast<size_t>(page->pitch), error)) {
    std::fprintf(stderr, "sheetpack: %s\n", error.c_str());
    status = 1;
  } else if (!writePlist(plistPath, pictures, pagePath.filename().string(), width, height)) {
    std::fprintf(stderr, "sheetpack: cannot write %s\n", plistPath.c_str());
    status = 1;
  }
  SDL_FreeSurface(page);
  for (Picture& p : pictures) SDL_FreeSurface(p.surface);
  return status;
}
