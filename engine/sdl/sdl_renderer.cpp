#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {
namespace {

// The ways a picture is drawn on SDL's software renderer. SDL works out a
// picture's blit again, with a list node of its own, each time the picture's
// tint, fade, blend or stretch changes: a device copy for each way that a
// picture is drawn keeps each one's blit as it was.
constexpr uint32_t kPlain = 0, kTinted = 1, kFaded = 2, kStretched = 4, kUnblended = 8,
                   kTriangles = 16;
constexpr uint64_t kWays = 32;

uint32_t tintWay(SDL_Color c) {
  return ((c.r & c.g & c.b) != 255 ? kTinted : kPlain) | (c.a != 255 ? kFaded : kPlain);
}

}  // namespace

SDL_FPoint designToPixel(Vec2 designPoint, Size designSize, Size outputSize) {
  if (designSize.width <= 0 || designSize.height <= 0) return {0, 0};
  return {designPoint.x * outputSize.width / designSize.width,
          (designSize.height - designPoint.y) * outputSize.height / designSize.height};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize)
    : device_(renderer), design_(designSize), output_(designSize) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

SdlRenderer::~SdlRenderer() { dropDeviceCopies(); }

void SdlRenderer::dropDeviceCopies() {
  for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
  copies_.clear();
  dropMirroredCopies();
  for (StretchScratch& scratch : stretchScratch_) {
    if (scratch.texture) SDL_DestroyTexture(scratch.texture);
    scratch = {};
  }
  preparedStore_ = nullptr;
}

void SdlRenderer::dropMirroredCopies() {
  for (auto& [key, mirrors] : mirrors_) {
    for (MirroredCopy& m : mirrors) SDL_DestroyTexture(m.copy.texture);
  }
  mirrors_.clear();
}

SDL_Texture* SdlRenderer::deviceCopyOf(const Texture& texture, uint32_t way) {
  if (!software_) way = kPlain;
  const uint64_t key = texture.serial() * kWays + way;
  if (auto it = copies_.find(key); it != copies_.end()) return it->second.texture;
  SDL_Texture* copy = SDL_CreateTexture(device_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        texture.width(), texture.height());
  if (!copy) return nullptr;
  SDL_UpdateTexture(copy, nullptr, texture.pixels().data(), texture.width() * 4);
  SDL_SetTextureBlendMode(copy, way & kUnblended ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  copies_.emplace(key, DeviceCopy{copy, texture.lifeToken()});
  return copy;
}

void SdlRenderer::prepareDeviceCopies(const TextureStore& store) {
  if (&store == preparedStore_ && store.additions() == preparedAdditions_) return;
  store.forEach([this](const Texture& texture) {
    const uint64_t key = texture.serial() * kWays + kPlain;
    if (copies_.contains(key)) return;
    SDL_Texture* copy = deviceCopyOf(texture, kPlain);
    if (!copy) return;
    // Copied once, plain, with only its last texel on the output's first
    // pixel (the frame's clear covers it): SDL works out the blit of a plain
    // copy onto the output now, not at the picture's first sight in play.
    const SDL_Rect corner{1 - texture.width(), 1 - texture.height(), texture.width(),
                          texture.height()};
    SDL_RenderCopy(device_, copy, nullptr, &corner);
  });
  preparedStore_ = &store;
  preparedAdditions_ = store.additions();
}

void SdlRenderer::beginFrame() {
  std::erase_if(copies_, [](auto& entry) {
    if (!entry.second.life.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
  std::erase_if(mirrors_, [](auto& entry) {
    if (!entry.second.empty() && !entry.second.front().copy.life.expired()) return false;
    for (const MirroredCopy& m : entry.second) SDL_DestroyTexture(m.copy.texture);
    return true;
  });
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(device_, &w, &h) == 0) {
    Size output(static_cast<float>(w), static_cast<float>(h));
    // Mirrored copies are drawn at their pixel size: those of another size are no use.
    if (output.width != output_.width || output.height != output_.height) dropMirroredCopies();
    output_ = output;
  }
  // Plain-colour triangles blend like textured ones.
  SDL_SetRenderDrawBlendMode(device_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(device_, 0, 0, 0, 255);
  SDL_RenderClear(device_);
}

SDL_Vertex SdlRenderer::toPixel(const Vertex& v) const {
  return SDL_Vertex{designToPixel(v.position, design_, output_),
                    SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                    SDL_FPoint{v.uv.x, v.uv.y}};
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  count -= count % 3;
  if (count == 0) return;
  SDL_Texture* deviceTexture = nullptr;
  if (texture) {
    deviceTexture = deviceCopyOf(*texture, kTriangles);
    if (!deviceTexture) return;  // the device refused the picture; draw nothing rather than a box
  }
  scratch_.resize(count);
  std::transform(vertices, vertices + count, scratch_.begin(),
                 [this](const Vertex& v) { return toPixel(v); });
  drawScratch(deviceTexture);
}

void SdlRenderer::drawQuads(const Texture* texture, const Vertex* corners, size_t quads) {
  // The device refused the picture: draw nothing rather than a box.
  if (texture && !deviceCopyOf(*texture, kPlain)) return;
  // Quads that are not upright go as triangles, in their copy of their own.
  SDL_Texture* triangles = nullptr;
  auto drawTurned = [&] {
    if (scratch_.empty()) return;
    if (texture && !triangles && !(triangles = deviceCopyOf(*texture, kTriangles))) {
      scratch_.clear();
      return;
    }
    drawScratch(triangles);
  };
  scratch_.clear();
  for (size_t q = 0; q < quads; ++q) {
    SDL_Vertex c[4];
    for (int i = 0; i < 4; ++i) c[i] = toPixel(corners[4 * q + static_cast<size_t>(i)]);
    if (std::optional<Upright> quad = upright(texture, c)) {
      drawTurned();  // what came before stays below
      drawUpright(texture, *quad);
    } else {
      scratch_.insert(scratch_.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    }
  }
  drawTurned();
}

namespace {

// The pixel edge of a design edge: a pixel is covered when its centre lies
// inside, as for triangles.
float pixelEdge(float x) { return std::ceil(x - 0.5f); }

// A texel edge from a texture coordinate, when it falls on a whole texel.
std::optional<int> texelEdge(float uv, int size) {
  float texel = uv * static_cast<float>(size);
  float whole = std::round(texel);
  if (std::fabs(texel - whole) > 1e-3f) return std::nullopt;
  return static_cast<int>(whole);
}

bool sameColor(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

std::optional<SdlRenderer::Upright> SdlRenderer::upright(const Texture* texture,
                                                         const SDL_Vertex* c) {
  const SDL_Vertex &bl = c[0], &br = c[1], &tr = c[2], &tl = c[3];
  // Edges along the pixel rows and columns, the picture's rows along them too.
  bool square = bl.position.y == br.position.y && tl.position.y == tr.position.y &&
                bl.position.x == tl.position.x && br.position.x == tr.position.x &&
                bl.tex_coord.x == tl.tex_coord.x && br.tex_coord.x == tr.tex_coord.x &&
                bl.tex_coord.y == br.tex_coord.y && tl.tex_coord.y == tr.tex_coord.y;
  if (!square) return std::nullopt;
  for (int i = 1; i < 4; ++i) {
    if (!sameColor(c[i].color, bl.color)) return std::nullopt;
  }
  Upright quad{};
  quad.color = bl.color;
  float left = pixelEdge(std::min(bl.position.x, br.position.x));
  float right = pixelEdge(std::max(bl.position.x, br.position.x));
  float top = pixelEdge(std::min(bl.position.y, tl.position.y));
  float bottom = pixelEdge(std::max(bl.position.y, tl.position.y));
  quad.target = {left, top, right - left, bottom - top};
  if (!texture) return quad;
  auto u0 = texelEdge(std::min(bl.tex_coord.x, br.tex_coord.x), texture->width());
  auto u1 = texelEdge(std::max(bl.tex_coord.x, br.tex_coord.x), texture->width());
  auto v0 = texelEdge(std::min(bl.tex_coord.y, tl.tex_coord.y), texture->height());
  auto v1 = texelEdge(std::max(bl.tex_coord.y, tl.tex_coord.y), texture->height());
  if (!u0 || !u1 || !v0 || !v1 || *u1 <= *u0 || *v1 <= *v0) return std::nullopt;
  quad.source = {*u0, *v0, *u1 - *u0, *v1 - *v0};
  // Mirrored where the picture runs against the screen: right to left, or
  // bottom up (pixel rows grow downwards, as texture rows do).
  int flip = SDL_FLIP_NONE;
  if ((bl.position.x < br.position.x) != (bl.tex_coord.x < br.tex_coord.x)) {
    flip |= SDL_FLIP_HORIZONTAL;
  }
  if ((bl.position.y > tl.position.y) != (bl.tex_coord.y > tl.tex_coord.y)) {
    flip |= SDL_FLIP_VERTICAL;
  }
  quad.flip = static_cast<SDL_RendererFlip>(flip);
  return quad;
}

void SdlRenderer::drawUpright(const Texture* texture, const Upright& quad) {
  const SDL_FRect& t = quad.target;
  if (t.w <= 0 || t.h <= 0) return;  // covers no pixel centre
  // Nothing of it shows (SDL's software renderer would still stretch it whole).
  if (t.x >= output_.width || t.y >= output_.height || t.x + t.w <= 0 || t.y + t.h <= 0) return;
  const SDL_Color& c = quad.color;
  if (!texture) {
    SDL_SetRenderDrawColor(device_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(device_, &t);
    return;
  }
  const bool stretched =
      quad.source.w != static_cast<int>(t.w) || quad.source.h != static_cast<int>(t.h);
  const bool inside =
      t.x >= 0 && t.y >= 0 && t.x + t.w <= output_.width && t.y + t.h <= output_.height;
  if (software_ && quad.flip != SDL_FLIP_NONE) {
    if (SDL_Texture* mirror = mirroredCopyOf(*texture, quad)) {
      SDL_SetTextureColorMod(mirror, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(mirror, c.a);
      SDL_RenderCopyF(device_, mirror, nullptr, &t);
      return;
    }
  } else if (software_ && stretched && !inside && drawStretchedPastAnEdge(*texture, quad)) {
    return;
  }
  SDL_Texture* deviceTexture =
      deviceCopyOf(*texture, tintWay(c) | (stretched ? kStretched : kPlain));
  if (!deviceTexture) return;
  SDL_SetTextureColorMod(deviceTexture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(deviceTexture, c.a);
  SDL_RenderCopyExF(device_, deviceTexture, &quad.source, &t, 0, nullptr, quad.flip);
}

SDL_Texture* SdlRenderer::mirroredCopyOf(const Texture& texture, const Upright& quad) {
  const int width = static_cast<int>(quad.target.w), height = static_cast<int>(quad.target.h);
  const uint32_t way = tintWay(quad.color);
  std::vector<MirroredCopy>& mirrors =
      mirrors_[texture.serial() * 4 + static_cast<uint64_t>(quad.flip)];
  for (const MirroredCopy& m : mirrors) {
    if (SDL_RectEquals(&m.source, &quad.source) && m.width == width && m.height == height &&
        m.way == way) {
      return m.copy.texture;
    }
  }
  SDL_Texture* unblended = deviceCopyOf(texture, kUnblended);
  if (!unblended) return nullptr;
  // The software renderer mirrors a whole picture shown at its size in the
  // picture's own layout, anything else after stretching it into 0xAARRGGBB
  // pixels; the blend at the end differs by layout, so the copy keeps it.
  const bool wholePicture = quad.source.x == 0 && quad.source.y == 0 &&
                            quad.source.w == texture.width() && quad.source.h == texture.height() &&
                            width == texture.width() && height == texture.height();
  SDL_Texture* mirror =
      SDL_CreateTexture(device_, wholePicture ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB8888,
                        SDL_TEXTUREACCESS_TARGET, width, height);
  if (!mirror) return nullptr;
  // Drawn by the device's own mirrored copy, untinted and unblended, so that
  // its pixels are the ones that copy would blend in.
  SDL_Texture* target = SDL_GetRenderTarget(device_);
  const SDL_FRect whole{0, 0, quad.target.w, quad.target.h};
  bool drawn =
      SDL_SetRenderTarget(device_, mirror) == 0 &&
      SDL_RenderCopyExF(device_, unblended, &quad.source, &whole, 0, nullptr, quad.flip) == 0;
  SDL_SetRenderTarget(device_, target);
  if (!drawn) {
    SDL_DestroyTexture(mirror);
    return nullptr;
  }
  SDL_SetTextureBlendMode(mirror, SDL_BLENDMODE_BLEND);
  mirrors.push_back({{mirror, texture.lifeToken()}, quad.source, width, height, way});
  return mirror;
}

// SDL's software renderer stretches a copy that reaches past the output's
// edges whole, unblended and untinted, into a scratch picture of the target's
// size in the picture's own layout, then blends that in; this does the same
// in a scratch picture that is kept, one for each way of tinting.
bool SdlRenderer::drawStretchedPastAnEdge(const Texture& texture, const Upright& quad) {
  SDL_Texture* unblended = deviceCopyOf(texture, kUnblended | kStretched);
  if (!unblended) return false;
  const int width = static_cast<int>(quad.target.w), height = static_cast<int>(quad.target.h);
  StretchScratch& scratch = stretchScratch_[tintWay(quad.color)];
  if (!scratch.texture || scratch.width < width || scratch.height < height) {
    // Room for the whole output and a quarter more than asked, so that a
    // picture growing frame by frame does not make a scratch picture each time.
    const int w = std::max({width + width / 4, scratch.width, static_cast<int>(output_.width)});
    const int h = std::max({height + height / 4, scratch.height, static_cast<int>(output_.height)});
    SDL_Texture* grown =
        SDL_CreateTexture(device_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!grown) return false;
    if (scratch.texture) SDL_DestroyTexture(scratch.texture);
    SDL_SetTextureBlendMode(grown, SDL_BLENDMODE_BLEND);
    scratch = {grown, w, h};
  }
  SDL_Texture* target = SDL_GetRenderTarget(device_);
  const SDL_Rect area{0, 0, width, height};
  bool drawn = SDL_SetRenderTarget(device_, scratch.texture) == 0 &&
               SDL_RenderCopy(device_, unblended, &quad.source, &area) == 0;
  SDL_SetRenderTarget(device_, target);
  if (!drawn) return false;
  const SDL_Color& c = quad.color;
  SDL_SetTextureColorMod(scratch.texture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(scratch.texture, c.a);
  SDL_RenderCopyF(device_, scratch.texture, &area, &quad.target);
  return true;
}

void SdlRenderer::drawScratch(SDL_Texture* texture) {
  const size_t count = scratch_.size();
  if (count == 0) return;
  if (texture) {
    // Triangles carry their own tint; the texture's is the last copy's.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
  }
  if (!texture || !software_) {
    submit(texture, 0, count);
  } else {
    // SDL's software renderer turns two triangles that make an axis-aligned
    // rectangle into a blit, and mirrors quarter-turned pictures along their
    // diagonal when it does. A triangle alone in its call is never turned into
    // a blit, so those go one by one, in order.
    size_t run = 0;
    for (size_t i = 0; i < count; i += 3) {
      if (!quarterTurned(&scratch_[i])) continue;
      submit(texture, run, i - run);
      submit(texture, i, 3);
      run = i + 3;
    }
    submit(texture, run, count - run);
  }
  scratch_.clear();
}

bool SdlRenderer::quarterTurned(const SDL_Vertex* triangle) {
  // A screen row along which the picture's u stays put: its rows run up or down the screen.
  for (int a = 0; a < 3; ++a) {
    const SDL_Vertex& p = triangle[a];
    const SDL_Vertex& q = triangle[(a + 1) % 3];
    if (p.position.y == q.position.y && p.position.x != q.position.x &&
        p.tex_coord.x == q.tex_coord.x && p.tex_coord.y != q.tex_coord.y) {
      return true;
    }
  }
  return false;
}

void SdlRenderer::submit(SDL_Texture* texture, size_t first, size_t count) {
  if (count == 0) return;
  SDL_RenderGeometry(device_, texture, scratch_.data() + first, static_cast<int>(count), nullptr,
                     0);
}

}  // namespace engine
