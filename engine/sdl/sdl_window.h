#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/sdl/sdl_renderer.h"

namespace engine {

class Stage;

struct WindowOptions {
  int width = 960;  // window units (the units of mouse events)
  int height = 540;
  bool fullscreen = false;  // desktop-sized, no mode change
};

// A resizable window with an accelerated renderer where there is one, else
// SDL's software renderer. Starts SDL's video on open and stops it when destroyed.
class SdlWindow {
 public:
  // Null, with one log line, when no window can be opened.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, Size designSize);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  // The title bar's text: the view name the game gives its stage.
  void setTitle(const std::string& title);
  SdlRenderer& renderer() { return *renderer_; }
  bool isAccelerated() const { return accelerated_; }
  // Current size in window units, as mouse positions are given.
  Size size() const;
  // Current size in pixels of the picture drawn (more than size() on a screen
  // that counts several pixels a unit).
  Size pixelSize() const;
  // Between a window and the whole screen (the desktop's size, no mode
  // change); back to the window's place and size from before. What the
  // window system grants is what size() then reports, and what is drawn for.
  void toggleFullscreen();
  bool isFullscreen() const { return fullscreen_; }
  // Drawn over every picture of the stage, shown or saved, in its design
  // points (the frame overlay); a headless picture never has it.
  void setDrawnOnTop(std::function<void(Renderer&)> draw) { drawnOnTop_ = std::move(draw); }
  // Draws the stage's current picture and shows it.
  void present(Stage& stage);
  // Draws the stage's current picture and writes it, at the window's pixel
  // size, as a PNG; false with one log line.
  bool savePicture(Stage& stage, const std::string& file);

 private:
  SdlWindow(SDL_Window* window, SDL_Renderer* device, bool accelerated, Size designSize);
  void drawFrame(Stage& stage);
  // Moves and sizes the window to area (window units), with or without borders.
  void place(const SDL_Rect& area, bool bordered);
  SDL_Window* window_;
  SDL_Renderer* device_;
  bool accelerated_;
  bool fullscreen_ = false;
  SDL_Rect windowed_{};  // the window's place and size before it covered the screen
  std::unique_ptr<SdlRenderer> renderer_;
  std::function<void(Renderer&)> drawnOnTop_;
};

}  // namespace engine
