#include "engine/sdl/software_blits.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/render/texture.h"

namespace engine {
namespace {

constexpr Uint32 kPictureFormat = SDL_PIXELFORMAT_RGBA32;
// SDL's renderer stretches a picture it mirrors into this layout first.
constexpr Uint32 kMirroredFormat = SDL_PIXELFORMAT_ARGB8888;
// The scratch picture's most pixels (64 MB): a copy stretched past that is
// drawn without it, and one mirrored past that is not drawn.
constexpr int64_t kMostScratchPixels = int64_t{1} << 24;

int tintWay(SDL_Color c) { return ((c.r & c.g & c.b) != 255 ? 1 : 0) | (c.a != 255 ? 2 : 0); }

// A surface's tint and fade set SDL's blit apart only by whether they are
// full: a tinted way is given a tint short of full, so that any tint it is
// drawn with later keeps the blit SDL worked out for it.
void setWay(SDL_Surface* surface, bool blended, int tint) {
  SDL_SetSurfaceBlendMode(surface, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  const Uint8 color = tint & 1 ? 254 : 255;
  SDL_SetSurfaceColorMod(surface, color, color, color);
  SDL_SetSurfaceAlphaMod(surface, tint & 2 ? 254 : 255);
}

// A surface over pixels it does not own, in their layout.
SDL_Surface* over(void* pixels, int width, int height, int pitch, Uint32 format) {
  return SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch, format);
}

// Mirrors the top-left width x height pixels of surface in place.
void mirrorInPlace(SDL_Surface* surface, int width, int height, SDL_RendererFlip flip) {
  auto row = [surface](int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
  };
  if (flip & SDL_FLIP_VERTICAL) {
    for (int y = 0; y < height / 2; ++y)
      std::swap_ranges(row(y), row(y) + width, row(height - 1 - y));
  }
  if (flip & SDL_FLIP_HORIZONTAL) {
    for (int y = 0; y < height; ++y) std::reverse(row(y), row(y) + width);
  }
}

}  // namespace

SoftwareBlits::SoftwareBlits(SDL_Renderer* device, SDL_Surface* output)
    : device_(device), fixedOutput_(output) {}

SoftwareBlits::~SoftwareBlits() { dropAll(); }

void SoftwareBlits::dropAll() {
  for (auto& [serial, picture] : pictures_) free(picture);
  pictures_.clear();
  freeScratch();
  output_ = nullptr;
  ++generation_;
}

void SoftwareBlits::free(Picture& picture) {
  for (SDL_Surface*& way : picture.ways) {
    SDL_FreeSurface(way);
    way = nullptr;
  }
}

void SoftwareBlits::free(ScratchLayout& layout) {
  for (SDL_Surface*& onto : layout.onto) {
    SDL_FreeSurface(onto);
    onto = nullptr;
  }
  SDL_FreeSurface(layout.into);
  layout.into = nullptr;
}

void SoftwareBlits::freeScratch() {
  free(plain_);
  free(mirrored_);
  scratch_.reset();
  scratchWidth_ = scratchHeight_ = 0;
}

SDL_Surface* SoftwareBlits::outputNow() const {
  if (fixedOutput_) return fixedOutput_;
  SDL_Window* window = SDL_RenderGetWindow(device_);
  return window ? SDL_GetWindowSurface(window) : nullptr;
}

void SoftwareBlits::followOutput() {
  SDL_Surface* now = outputNow();
  const int width = now ? now->w : 0, height = now ? now->h : 0;
  if (now == output_ && width == outputWidth_ && height == outputHeight_) return;
  output_ = now;
  outputWidth_ = width;
  outputHeight_ = height;
  ++generation_;
  // Made now rather than in play: room for a flash or a glow that reaches
  // well past the output's edges (on a huge output, for its own size).
  if (!output_ || grow(width * 3 / 2, height * 3 / 2)) return;
  grow(width, height);
}

void SoftwareBlits::beginFrame() {
  followOutput();
  for (auto it = pictures_.begin(); it != pictures_.end();) {
    if (!it->second.life.expired()) {
      ++it;
      continue;
    }
    free(it->second);
    it = pictures_.erase(it);
  }
}

SoftwareBlits::Picture* SoftwareBlits::surfacesOf(const Texture& texture) {
  if (auto it = pictures_.find(texture.serial()); it != pictures_.end()) return &it->second;
  if (texture.width() <= 0 || texture.height() <= 0) return nullptr;
  Picture picture;
  picture.life = texture.lifeToken();
  // SDL only reads a surface it blits from (none of these is ever encoded).
  void* pixels = const_cast<uint8_t*>(texture.pixels().data());
  for (int way = 0; way < kWays; ++way) {
    picture.ways[way] =
        over(pixels, texture.width(), texture.height(), texture.width() * 4, kPictureFormat);
    if (!picture.ways[way]) {
      free(picture);
      return nullptr;
    }
    setWay(picture.ways[way], way < kOntoOutput, way < kOntoOutput ? way & 3 : 0);
  }
  return &pictures_.emplace(texture.serial(), picture).first->second;
}

bool SoftwareBlits::fit(int width, int height) {
  if (width <= scratchWidth_ && height <= scratchHeight_) return true;
  // A quarter more than asked: a picture that grows frame by frame does not
  // make a scratch picture each time.
  return grow(std::max(scratchWidth_, width + width / 4),
              std::max(scratchHeight_, height + height / 4));
}

bool SoftwareBlits::grow(int width, int height) {
  const int64_t pixels = int64_t{width} * height;
  if (width <= 0 || height <= 0 || pixels > kMostScratchPixels) return false;
  freeScratch();
  ++generation_;
  scratch_.reset(new (std::nothrow) Uint32[static_cast<size_t>(pixels)]);
  if (!scratch_) return false;
  auto layout = [&](ScratchLayout& view, Uint32 format) {
    view.into = over(scratch_.get(), width, height, width * 4, format);
    if (!view.into) return false;
    for (int tint = 0; tint < 4; ++tint) {
      if (!(view.onto[tint] = over(scratch_.get(), width, height, width * 4, format))) return false;
      setWay(view.onto[tint], true, tint);
    }
    return true;
  };
  if (!layout(plain_, kPictureFormat) || !layout(mirrored_, kMirroredFormat)) {
    freeScratch();
    return false;
  }
  scratchWidth_ = width;
  scratchHeight_ = height;
  return true;
}

bool SoftwareBlits::prepare(const Texture& texture) {
  Picture* picture = surfacesOf(texture);
  if (!picture) return false;
  if (!output_ || picture->preparedIn == generation_) return true;
  // One texel each, at the output's and the scratch pictures' corners; a
  // blit stretched is worked out apart from one that is not.
  const SDL_Rect texel{0, 0, 1, 1};
  auto blit = [&](SDL_Surface* from, SDL_Surface* into, bool stretched) {
    SDL_Rect source = texel, at{0, 0, stretched ? 2 : 1, stretched ? 2 : 1};
    if (stretched) {
      SDL_BlitScaled(from, &source, into, &at);
    } else {
      SDL_BlitSurface(from, &source, into, &at);
    }
  };
  for (int way = 0; way < kOntoOutput; ++way) {
    blit(picture->ways[way], output_, (way & kStretched) != 0);
  }
  if (scratchWidth_ > 0) {
    blit(picture->ways[kIntoPlain], plain_.into, true);
    blit(picture->ways[kIntoMirrored], mirrored_.into, false);
    blit(picture->ways[kIntoMirroredStretched], mirrored_.into, true);
    if (scratchesPreparedIn_ != generation_) {
      for (const ScratchLayout* layout : {&plain_, &mirrored_}) {
        for (SDL_Surface* onto : layout->onto) blit(onto, output_, false);
      }
      scratchesPreparedIn_ = generation_;
    }
  }
  picture->preparedIn = generation_;
  return true;
}

void SoftwareBlits::blitOnto(SDL_Surface* way, const SDL_Rect& source, const SDL_Rect& target,
                             SDL_Color color, bool stretched) {
  SDL_SetSurfaceColorMod(way, color.r, color.g, color.b);
  SDL_SetSurfaceAlphaMod(way, color.a);
  SDL_Rect from = source, onto = target;  // SDL writes back what it clipped them to
  if (stretched) {
    SDL_BlitScaled(way, &from, output_, &onto);
  } else {
    SDL_BlitSurface(way, &from, output_, &onto);
  }
}

void SoftwareBlits::draw(const Texture& texture, const UprightCopy& copy) {
  if (!output_) return;
  Picture* picture = surfacesOf(texture);
  if (!picture) return;
  // What the device was asked to draw before lies below.
  SDL_RenderFlush(device_);
  const SDL_Rect target{static_cast<int>(copy.target.x), static_cast<int>(copy.target.y),
                        static_cast<int>(copy.target.w), static_cast<int>(copy.target.h)};
  if (copy.flip != SDL_FLIP_NONE) {
    drawMirrored(texture, *picture, copy, target);
    return;
  }
  const int tint = tintWay(copy.color);
  const bool stretched = copy.source.w != target.w || copy.source.h != target.h;
  const bool inside = target.x >= 0 && target.y >= 0 && target.x + target.w <= output_->w &&
                      target.y + target.h <= output_->h;
  if (stretched && !inside) {
    // Stretched whole, then clipped: stretching only the part inside would
    // take the texels at slightly other places.
    if (fit(target.w, target.h)) {
      SDL_Rect source = copy.source, area{0, 0, target.w, target.h};
      SDL_BlitScaled(picture->ways[kIntoPlain], &source, plain_.into, &area);
      blitOnto(plain_.onto[tint], area, target, copy.color, false);
      return;
    }
  }
  blitOnto(picture->ways[tint | (stretched ? kStretched : 0)], copy.source, target, copy.color,
           stretched);
}

void SoftwareBlits::drawMirrored(const Texture& texture, const Picture& picture,
                                 const UprightCopy& copy, const SDL_Rect& target) {
  const int width = target.w, height = target.h;
  // A whole picture at its size is mirrored in its own layout; anything else
  // is stretched into the mirrored layout first.
  const bool whole = copy.source.x == 0 && copy.source.y == 0 && copy.source.w == texture.width() &&
                     copy.source.h == texture.height() && width == texture.width() &&
                     height == texture.height();
  if (!fit(width, height)) return;
  const ScratchLayout& layout = whole ? plain_ : mirrored_;
  SDL_Surface* into = layout.into;
  const SDL_Rect area{0, 0, width, height};
  if (whole) {
    const uint8_t* from = texture.pixels().data();
    for (int y = 0; y < height; ++y) {
      std::memcpy(static_cast<Uint8*>(into->pixels) + y * into->pitch, from + y * width * 4,
                  static_cast<size_t>(width) * 4);
    }
  } else {
    SDL_Rect source = copy.source, at = area;
    if (source.w != width || source.h != height) {
      SDL_BlitScaled(picture.ways[kIntoMirroredStretched], &source, into, &at);
    } else {
      SDL_BlitSurface(picture.ways[kIntoMirrored], &source, into, &at);
    }
  }
  mirrorInPlace(into, width, height, copy.flip);
  blitOnto(layout.onto[tintWay(copy.color)], area, target, copy.color, false);
}

}  // namespace engine
