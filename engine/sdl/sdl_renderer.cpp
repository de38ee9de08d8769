#include "engine/sdl/sdl_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine {

SDL_FPoint designToPixel(Vec2 designPoint, Size designSize, Size outputSize) {
  if (designSize.width <= 0 || designSize.height <= 0) return {0, 0};
  return {designPoint.x * outputSize.width / designSize.width,
          (designSize.height - designPoint.y) * outputSize.height / designSize.height};
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Size designSize, SDL_Surface* output)
    : device_(renderer), design_(designSize), output_(designSize) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  if (software_ && (output || SDL_RenderGetWindow(renderer))) {
    blits_ = std::make_unique<SoftwareBlits>(renderer, output);
  }
  // Room for every effect of a run at once (some 2,600 vertices), made before play.
  scratch_.reserve(4096);
}

SdlRenderer::~SdlRenderer() { dropDeviceCopies(); }

void SdlRenderer::dropDeviceCopies() {
  for (auto& [key, copy] : copies_) SDL_DestroyTexture(copy.texture);
  copies_.clear();
  if (blits_) blits_->dropAll();
  preparedStore_ = nullptr;
}

SDL_Texture* SdlRenderer::deviceCopyOf(const Texture& texture) {
  if (auto it = copies_.find(texture.serial()); it != copies_.end()) return it->second.texture;
  SDL_Texture* copy = SDL_CreateTexture(device_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                        texture.width(), texture.height());
  if (!copy) return nullptr;
  SDL_UpdateTexture(copy, nullptr, texture.pixels().data(), texture.width() * 4);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  copies_.emplace(texture.serial(), DeviceCopy{copy, texture.lifeToken()});
  return copy;
}

void SdlRenderer::prepareDeviceCopies(const TextureStore& store) {
  if (blits_) blits_->followOutput();
  const uint64_t generation = blits_ ? blits_->generation() : 0;
  if (&store == preparedStore_ && store.additions() == preparedAdditions_ &&
      generation == preparedGeneration_) {
    return;
  }
  store.forEach([this](const Texture& texture) {
    if (blits_) blits_->prepare(texture);
    if (copies_.contains(texture.serial())) return;
    SDL_Texture* copy = deviceCopyOf(texture);
    if (!copy) return;
    // Copied once, with only its last texel on the output's first pixel (the
    // frame's clear covers it): SDL works out the copy onto the output now,
    // not at the picture's first sight in play.
    const SDL_Rect corner{1 - texture.width(), 1 - texture.height(), texture.width(),
                          texture.height()};
    SDL_RenderCopy(device_, copy, nullptr, &corner);
  });
  preparedStore_ = &store;
  preparedAdditions_ = store.additions();
  preparedGeneration_ = blits_ ? blits_->generation() : 0;
}

void SdlRenderer::beginFrame() {
  std::erase_if(copies_, [](auto& entry) {
    if (!entry.second.life.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
  if (blits_) blits_->beginFrame();
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(device_, &w, &h) == 0) {
    output_ = Size(static_cast<float>(w), static_cast<float>(h));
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

void SdlRenderer::reserveScratch(size_t count) {
  // Particles come one more at a time: room for twice the need at each growth.
  if (count > scratch_.capacity()) scratch_.reserve(std::max(count, 2 * scratch_.capacity()));
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  count -= count % 3;
  if (count == 0) return;
  SDL_Texture* deviceTexture = nullptr;
  if (texture) {
    deviceTexture = deviceCopyOf(*texture);
    if (!deviceTexture) return;  // the device refused the picture; draw nothing rather than a box
  }
  reserveScratch(count);
  scratch_.resize(count);
  std::transform(vertices, vertices + count, scratch_.begin(),
                 [this](const Vertex& v) { return toPixel(v); });
  drawScratch(deviceTexture);
}

void SdlRenderer::drawQuads(const Texture* texture, const Vertex* corners, size_t quads) {
  // The device refused the picture: draw nothing rather than a box.
  SDL_Texture* deviceTexture = texture ? deviceCopyOf(*texture) : nullptr;
  if (texture && !deviceTexture) return;
  scratch_.clear();
  for (size_t q = 0; q < quads; ++q) {
    SDL_Vertex c[4];
    for (int i = 0; i < 4; ++i) c[i] = toPixel(corners[4 * q + static_cast<size_t>(i)]);
    if (std::optional<UprightCopy> quad = upright(texture, c)) {
      drawScratch(deviceTexture);  // what came before stays below
      drawUpright(texture, *quad);
    } else {
      reserveScratch(scratch_.size() + 6);
      scratch_.insert(scratch_.end(), {c[0], c[1], c[2], c[0], c[2], c[3]});
    }
  }
  drawScratch(deviceTexture);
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

std::optional<UprightCopy> SdlRenderer::upright(const Texture* texture, const SDL_Vertex* c) {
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
  UprightCopy quad{};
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

void SdlRenderer::drawUpright(const Texture* texture, const UprightCopy& quad) {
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
  if (blits_) {
    blits_->draw(*texture, quad);
    return;
  }
  SDL_Texture* deviceTexture = deviceCopyOf(*texture);
  if (!deviceTexture) return;
  SDL_SetTextureColorMod(deviceTexture, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(deviceTexture, c.a);
  SDL_RenderCopyExF(device_, deviceTexture, &quad.source, &t, 0, nullptr, quad.flip);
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
