#pragma once
// Upright copies on SDL's software renderer, blitted straight onto the
// surface it draws into, with the blits it would use itself.
//
// SDL works a surface's blit out again, with a list node of its own, each
// time its tint, fade, blend, stretch or target changes, and its renderer
// makes and frees scratch pictures for every mirrored copy and every copy
// stretched past the output's edges. Here each way of drawing a picture
// (tinted or not, faded or not, stretched or not, and unblended into a
// scratch picture) is a surface of its own over the picture's own pixels,
// whose blit is worked out once, when the picture is prepared; two kept
// scratch pictures take what SDL's renderer would draw into fresh ones, and
// mirroring is a copy of their pixels. So a picture drawn in play in a way
// not seen before costs nothing then, and the bytes drawn are SDL's own.

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/sdl/upright_copy.h"

namespace engine {

class Texture;

class SoftwareBlits {
 public:
  // device draws into output, or into its window's surface when output is null.
  SoftwareBlits(SDL_Renderer* device, SDL_Surface* output);
  ~SoftwareBlits();
  SoftwareBlits(const SoftwareBlits&) = delete;
  SoftwareBlits& operator=(const SoftwareBlits&) = delete;

  // Takes the output surface again: a window's is made anew at each resize.
  void followOutput();
  // followOutput(), and frees the surfaces of pictures that are gone.
  void beginFrame();
  // Makes the picture's surfaces, if it has none, and has SDL work out the
  // blit of each one onto the output and the scratch pictures, if it has not
  // since they last changed. Call between frames, after followOutput(): it
  // draws into a corner of the output, which the frame's clear covers. False
  // when SDL refuses.
  bool prepare(const Texture& picture);
  // Draws on top of what the device has drawn and queued so far.
  void draw(const Texture& picture, const UprightCopy& copy);
  // Goes up each time the output or a scratch picture is made anew: every
  // picture's blits are worked out again at its next prepare or draw.
  uint64_t generation() const { return generation_; }
  void dropAll();

 private:
  // The ways a picture is blitted onto the output, by these bits...
  static constexpr int kTinted = 1, kFaded = 2, kStretched = 4, kOntoOutput = 8;
  // ...and unblended and untinted into a scratch picture.
  enum IntoScratch { kIntoPlain = kOntoOutput, kIntoMirrored, kIntoMirroredStretched, kWays };
  struct Picture {
    std::array<SDL_Surface*, kWays> ways{};
    std::weak_ptr<const void> life;  // the texture's: expired once it is gone
    uint64_t preparedIn = 0;         // the generation its blits were worked out in
  };
  // A picture drawn into before it is blitted onto the output, seen in one
  // pixel layout: a surface to draw into and one for each way of tinting.
  struct ScratchLayout {
    SDL_Surface* into = nullptr;
    std::array<SDL_Surface*, 4> onto{};
  };
  SDL_Surface* outputNow() const;
  Picture* surfacesOf(const Texture& picture);
  void workOutBlits(Picture& picture);
  // Grows the scratch picture, if need be, to hold width x height.
  bool fit(int width, int height);
  // Makes the scratch picture anew at width x height.
  bool grow(int width, int height);
  void blitOnto(SDL_Surface* way, const SDL_Rect& source, const SDL_Rect& target, SDL_Color color,
                bool stretched);
  void drawMirrored(const Texture& texture, const Picture& picture, const UprightCopy& copy,
                    const SDL_Rect& target);
  static void free(Picture& picture);
  static void free(ScratchLayout& layout);
  void freeScratch();

  SDL_Renderer* device_;
  SDL_Surface* fixedOutput_;
  SDL_Surface* output_ = nullptr;
  int outputWidth_ = 0, outputHeight_ = 0;
  uint64_t generation_ = 1;
  uint64_t scratchesPreparedIn_ = 0;
  std::unordered_map<uint64_t, Picture> pictures_;  // by texture serial
  // One draw at a time uses the scratch picture, in one of its two layouts.
  std::unique_ptr<Uint32[]> scratch_;
  int scratchWidth_ = 0, scratchHeight_ = 0;
  ScratchLayout plain_;     // the pictures': stretched past an edge, or a whole picture mirrored
  ScratchLayout mirrored_;  // 0xAARRGGBB: a part of a picture, or one stretched, mirrored
};

}  // namespace engine
