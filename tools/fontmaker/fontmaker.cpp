// Makes a bitmap font from a TrueType font: one PNG page with every glyph,
// outlined, and its description in the AngelCode BMFont text format.
//
//   fontmaker FONT.ttf SIZE OUTLINE FILL_RRGGBB OUTLINE_RRGGBB CHARS OUT.fnt [ZOOM]
//
// The page is written next to OUT.fnt with the same name and ".png", in the
// form the game decodes fastest (tools/quickpng). ZOOM (a whole number, 1 by
// default) draws the glyphs ZOOM times as large for sharper screens, while
// the advances and line metrics are ZOOM times those of the plain font, so
// that a text laid out in either takes exactly the same points.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "quick_png.h"

namespace {

// The surface is owned here: main frees it in its last loop, after its width and height have gone
// into the description. x and y are the glyph's top left corner on the page.
struct Glyph {
  char32_t code;
  SDL_Surface* surface;
  int x = 0, y = 0, advance = 0;
};

// Reads six hex digits as red, green and blue with full alpha. "FF8000" becomes 0xFF8000: the
// shift by 16 leaves 255, the shift by 8 cut to a byte leaves 128, and the low byte is 0.
bool parseColor(const char* text, SDL_Color& out) {
  unsigned long value = std::strtoul(text, nullptr, 16);
  if (std::string(text).size() != 6) return false;
  out = {static_cast<Uint8>(value >> 16), static_cast<Uint8>(value >> 8),
         static_cast<Uint8>(value), 255};
  return true;
}

// A glyph with its outline behind it: the outline drawn first, the fill on top.
SDL_Surface* renderGlyph(TTF_Font* font, int outline, char32_t code, SDL_Color fill,
                         SDL_Color edge) {
  // The outline is a setting of the font, not of one call, so it has to go back to 0 before the
  // fill is rendered and before main measures the next glyph.
  TTF_SetFontOutline(font, outline);
  SDL_Surface* back = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(code), edge);
  TTF_SetFontOutline(font, 0);
  SDL_Surface* front = TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(code), fill);
  if (!back || !front) return nullptr;
  // The outlined picture reaches outline pixels further on each side, so the fill is shifted by
  // that much right and down to sit in its middle.
  SDL_Rect at{outline, outline, front->w, front->h};
  SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(front, nullptr, back, &at);
  SDL_FreeSurface(front);
  return back;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr,
                 "usage: fontmaker FONT.ttf SIZE OUTLINE FILL OUTLINE_COLOR CHARS OUT.fnt [ZOOM]\n");
    return 2;
  }
  int size = std::atoi(argv[2]);
  int outline = std::atoi(argv[3]);
  int zoom = argc == 9 ? std::atoi(argv[8]) : 1;
  SDL_Color fill, edge;
  if (size <= 0 || outline < 0 || zoom < 1 || !parseColor(argv[4], fill) ||
      !parseColor(argv[5], edge)) {
    std::fprintf(stderr, "fontmaker: bad size, outline, colour or zoom\n");
    return 2;
  }
  std::string chars = argv[6];
  std::filesystem::path out = argv[7];
  if (TTF_Init() != 0) {
    std::fprintf(stderr, "fontmaker: %s\n", TTF_GetError());
    return 1;
  }
  // Metrics come from the plain font, glyph pictures from the zoomed one.
  TTF_Font* plain = TTF_OpenFont(argv[1], size);
  TTF_Font* font = plain && zoom > 1 ? TTF_OpenFont(argv[1], size * zoom) : plain;
  if (!font) {
    std::fprintf(stderr, "fontmaker: %s: %s\n", argv[1], TTF_GetError());
    return 1;
  }
  int lineHeight = (TTF_FontHeight(plain) + 2 * outline) * zoom;
  int base = (TTF_FontAscent(plain) + outline) * zoom;

  // CHARS is UTF-8: key caps name arrows.
  std::vector<char32_t> codes;
  if (char* utf32 = SDL_iconv_string("UTF-32LE", "UTF-8", chars.c_str(), chars.size() + 1)) {
    for (const auto* c = reinterpret_cast<const unsigned char*>(utf32);
         char32_t code = c[0] | c[1] << 8 | c[2] << 16 | static_cast<char32_t>(c[3]) << 24;
         c += 4) {
      codes.push_back(code);
    }
    SDL_free(utf32);
  }
  std::vector<Glyph> glyphs;
  int pageWidth = 2, rowHeight = 0;
  for (char32_t c : codes) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(plain, c, &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
    SDL_Surface* s = renderGlyph(font, outline * zoom, c, fill, edge);
    if (!s) continue;
    glyphs.push_back({c, s, pageWidth, 2, (advance + outline) * zoom});
    pageWidth += s->w + 2;
    rowHeight = std::max(rowHeight, s->h);
  }
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, pageWidth, rowHeight + 4, 32,
                                                     SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
  for (Glyph& g : glyphs) {
    SDL_Rect at{g.x, g.y, g.surface->w, g.surface->h};
    SDL_SetSurfaceBlendMode(g.surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(g.surface, nullptr, page, &at);
  }
  std::filesystem::create_directories(out.parent_path());
  std::filesystem::path pagePath = out;
  pagePath.replace_extension(".png");
  std::string error;
  if (!quickpng::write(pagePath, page->w, page->h, static_cast<const uint8_t*>(page->pixels),
                       static_cast<size_t>(page->pitch), error)) {
    std::fprintf(stderr, "fontmaker: %s\n", error.c_str());
    return 1;
  }
  std::ofstream fnt(out);
  fnt << "info face=\"" << TTF_FontFaceFamilyName(font) << "\" size=" << size * zoom
      << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
         "spacing=2,2 outline="
      << outline * zoom << "\n";
  fnt << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << page->w
      << " scaleH=" << page->h << " pages=1 packed=0\n";
  fnt << "page id=0 file=\"" << pagePath.filename().string() << "\"\n";
  fnt << "chars count=" << glyphs.size() << "\n";
  for (const Glyph& g : glyphs) {
    fnt << "char id=" << static_cast<unsigned>(g.code) << " x=" << g.x << " y=" << g.y
        << " width=" << g.surface->w << " height=" << g.surface->h << " xoffset=0 yoffset=0"
        << " xadvance=" << g.advance << " page=0 chnl=15\n";
    SDL_FreeSurface(g.surface);
  }
  SDL_FreeSurface(page);
  if (font != plain) TTF_CloseFont(font);
  TTF_CloseFont(plain);
  TTF_Quit();
  return fnt ? 0 : 1;
}
