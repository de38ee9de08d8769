#include <algorithm>

#include "engine/render/texture.h"
#include "engine/sdl/sdl.h"

namespace engine {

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
  for (auto& [serial, copy] : copies_) SDL_DestroyTexture(copy.texture);
  copies_.clear();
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

void SdlRenderer::beginFrame() {
  std::erase_if(copies_, [](auto& entry) {
    if (!entry.second.life.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(device_, &w, &h) == 0) {
    output_ = Size(static_cast<float>(w), static_cast<float>(h));
  }
  // Plain-colour triangles blend like textured ones.
  SDL_SetRenderDrawBlendMode(device_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(device_, 0, 0, 0, 255);
  SDL_RenderClear(device_);
}

void SdlRenderer::drawTriangles(const Texture* texture, const Vertex* vertices, size_t count) {
  count -= count % 3;
  if (count == 0) return;
  SDL_Texture* deviceTexture = nullptr;
  if (texture) {
    deviceTexture = deviceCopyOf(*texture);
    if (!deviceTexture) return;  // the device refused the picture; draw nothing rather than a box
  }
  scratch_.resize(count);
  std::transform(vertices, vertices + count, scratch_.begin(), [this](const Vertex& v) {
    return SDL_Vertex{designToPixel(v.position, design_, output_),
                      SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                      SDL_FPoint{v.uv.x, v.uv.y}};
  });
  if (!deviceTexture || !software_) {
    submit(deviceTexture, 0, count);
    return;
  }
  // SDL's software renderer turns two triangles that make an axis-aligned
  // rectangle into a blit, and mirrors quarter-turned pictures along their
  // diagonal when it does. A triangle alone in its call is never turned into
  // a blit, so those go one by one, in order.
  size_t run = 0;
  for (size_t i = 0; i < count; i += 3) {
    if (!quarterTurned(&scratch_[i])) continue;
    submit(deviceTexture, run, i - run);
    submit(deviceTexture, i, 3);
    run = i + 3;
  }
  submit(deviceTexture, run, count - run);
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
