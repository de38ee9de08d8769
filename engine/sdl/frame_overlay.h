#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace engine {

class Text;

// F3 pressed (not repeated): shows or hides the frame overlay.
bool isFrameOverlayToggle(const SDL_Event& event);

// The window's frame overlay: the frames per second, the time of a frame and
// the live nodes, in a small dark pill in the bottom-right corner (where
// neither the menu's buttons nor a run's counters are) over everything. Hidden until toggled; only a window draws it, so neither the
// trace nor a headless picture ever shows it.
class FrameOverlay {
 public:
  // How often the figures change: slow enough to read.
  static constexpr double kRefreshSeconds = 0.5;
  static constexpr const char* kFont = "fonts/overlay.fnt";

  FrameOverlay() = default;
  ~FrameOverlay();
  FrameOverlay(const FrameOverlay&) = delete;
  FrameOverlay& operator=(const FrameOverlay&) = delete;

  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }
  // A picture was shown, seconds after the one before.
  void frameShown(double seconds);
  // What the pill says; empty until the first figures are in.
  const std::string& text() const { return text_; }
  // Over the stage's picture, in design points of a stage of designSize.
  void draw(Renderer& renderer, Size designSize);

  // "60 fps  16.7 ms  812 nodes".
  static std::string describe(double framesPerSecond, double frameSeconds, uint64_t liveNodes);

 private:
  // The text node, made on first use from the stage's font; null without it.
  Text* label();
  void drawPill(Renderer& renderer, const Rect& area);
  bool visible_ = false;
  uint64_t frames_ = 0;  // since the figures last changed
  double seconds_ = 0;
  std::string text_;
  Text* label_ = nullptr;
  bool labelTried_ = false;
  // Two half discs of kArc triangles each and the rectangle between them.
  static constexpr int kArc = 12;
  std::array<Vertex, 6 + 2 * kArc * 3> pill_{};
};

}  // namespace engine
