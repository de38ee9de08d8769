#include "engine/sdl/sdl_window.h"

#include "engine/base/log.h"
#include "engine/render/texture.h"
#include "engine/sdl/surface_png.h"
#include "engine/stage/stage.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, Size designSize) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log::error("sdl", "cannot start video (%s)", SDL_GetError());
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options.width, options.height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    log::error("sdl", "cannot open a window (%s)", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  bool accelerated = true;
  SDL_Renderer* device =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!device) {
    log::info("sdl", "no accelerated renderer (%s); drawing in software", SDL_GetError());
    accelerated = false;
    device = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!device) {
    log::error("sdl", "cannot make a renderer (%s)", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  auto opened = std::unique_ptr<SdlWindow>(new SdlWindow(window, device, accelerated, designSize));
  if (options.fullscreen) opened->toggleFullscreen();
  return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Renderer* device, bool accelerated, Size designSize)
    : window_(window),
      device_(device),
      accelerated_(accelerated),
      renderer_(std::make_unique<SdlRenderer>(device, designSize)) {}

SdlWindow::~SdlWindow() {
  renderer_.reset();  // its device copies go before the device
  SDL_DestroyRenderer(device_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

Size SdlWindow::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Size SdlWindow::pixelSize() const {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(device_, &w, &h) != 0) return size();
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::toggleFullscreen() {
  // The whole screen is asked of the window system as a plain move and
  // resize of a window without borders, not as SDL's full-screen state: where
  // no window manager grants that state (none running, or one that ignores
  // it), SDL takes the screen's size as the window's all the same and the
  // picture and the mouse go out of step with the window. A move and resize
  // is granted, or refused, through the window's own events, so the size SDL
  // reports is always the size the window really has.
  if (!fullscreen_) {
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) {
      log::warning("sdl", "cannot switch full screen on (%s)", SDL_GetError());
      return;
    }
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    place(screen, false);
  } else {
    place(windowed_, true);
  }
  fullscreen_ = !fullscreen_;
}

void SdlWindow::place(const SDL_Rect& area, bool bordered) {
  SDL_SetWindowBordered(window_, bordered ? SDL_TRUE : SDL_FALSE);
  SDL_SetWindowPosition(window_, area.x, area.y);
  SDL_SetWindowSize(window_, area.w, area.h);
  SDL_RaiseWindow(window_);
}

void SdlWindow::drawFrame(Stage& stage) {
  renderer_->setDesignSize(stage.designSize());
  renderer_->prepareDeviceCopies(stage.textures());
  renderer_->beginFrame();
  stage.draw(*renderer_);
  if (drawnOnTop_) drawnOnTop_(*renderer_);
}

void SdlWindow::present(Stage& stage) {
  drawFrame(stage);
  SDL_RenderPresent(device_);
}

bool SdlWindow::savePicture(Stage& stage, const std::string& file) {
  // Read back before any present, because SDL leaves the back buffer's contents undefined after
  // one.
  drawFrame(stage);
  // Taken after drawFrame, whose beginFrame refreshes it; earlier it could be the size before a
  // resize.
  Size out = renderer_->outputSize();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, static_cast<int>(out.width), static_cast<int>(out.height), 32, SDL_PIXELFORMAT_RGBA32);
  bool saved = false;
  if (!surface) {
    log::error("sdl", "%s: no memory for the picture (%s)", file.c_str(), SDL_GetError());
  } else if (SDL_RenderReadPixels(device_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                  surface->pitch) != 0) {
    log::error("sdl", "%s: cannot read the window back (%s)", file.c_str(), SDL_GetError());
  } else {
    saved = savePng(surface, file);
  }
  // Reached on failure too; SDL_FreeSurface ignores null.
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace engine
