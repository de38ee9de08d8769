/*
 * Averages frame times over short stretches and draws the result as a line of text on a rounded
 * pill. frameShown gathers the time of each picture and, while the overlay is visible, rewrites
 * the text at the end of a stretch. draw measures that text, sizes the pill around it and puts the
 * text on top; until a first stretch has ended while visible, it draws nothing.
 */
#include "engine/sdl/frame_overlay.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/gfx/text.h"
#include "engine/scene/node.h"

namespace engine {
namespace {
constexpr float kMargin = 8;    // design points from the window's edges
constexpr float kPadding = 6;   // between the text and the pill's straight edges
constexpr Color4 kPillColor{0x1B, 0x24, 0x40, 200};  // the navy of the game's lettering
}  // namespace

bool isFrameOverlayToggle(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN && !event.key.repeat && event.key.keysym.sym == SDLK_F3;
}

FrameOverlay::~FrameOverlay() {
  if (label_) label_->release();
}

std::string FrameOverlay::describe(double framesPerSecond, double frameSeconds,
                                   uint64_t liveNodes) {
  char line[64];
  std::snprintf(line, sizeof line, "%.0f fps  %.1f ms  %llu nodes", framesPerSecond,
                frameSeconds * 1000, static_cast<unsigned long long>(liveNodes));
  return line;
}

void FrameOverlay::frameShown(double seconds) {
  ++frames_;
  seconds_ += seconds;
  if (seconds_ < kRefreshSeconds) return;
  // A hidden overlay still closes its stretches, so the first figures after a toggle cover at most
  // one stretch, not all the hidden time.
  if (visible_) {
    // For example, 30 frames in 0.5 s give 60 fps and 16.7 ms. Both divisors are above zero here:
    // a frame was just counted and the stretch has reached its length.
    text_ = describe(static_cast<double>(frames_) / seconds_, seconds_ / static_cast<double>(frames_),
                     Node::liveCount());
    if (Text* text = label()) text->setString(text_);
  }
  frames_ = 0;
  seconds_ = 0;
}

Text* FrameOverlay::label() {
  // Creation is tried once, so a failure is not repeated on every picture. The reference retained
  // below is the one the destructor releases.
  if (labelTried_) return label_;
  labelTried_ = true;
  label_ = Text::create(kFont, text_);
  if (label_) label_->retain();
  return label_;
}

void FrameOverlay::draw(Renderer& renderer, Size designSize) {
  if (!visible_ || text_.empty()) return;
  Text* text = label();
  if (!text) return;
  const Size size = text->layout().size;
  const float height = size.height + 2 * kPadding;
  // The ends are half circles and the text spans only the straight part: text of 100 by 20 gives
  // height 32, radius 16 and width 132.
  const float radius = height / 2;
  const float width = size.width + 2 * radius;
  const Rect pill{designSize.width - kMargin - width, kMargin, width, height};
  drawPill(renderer, pill);
  Transform at;
  at.tx = pill.minX() + radius;
  at.ty = pill.minY() + kPadding;
  text->draw(renderer, at, 255);
}

void FrameOverlay::drawPill(Renderer& renderer, const Rect& area) {
  const float radius = area.size.height / 2;
  const float left = area.minX() + radius, right = area.maxX() - radius;
  const float middle = area.minY() + radius;
  auto point = [](float x, float y) { return Vertex{{x, y}, {0, 0}, kPillColor}; };
  size_t n = 0;
  for (Vertex v : {point(left, area.minY()), point(right, area.minY()), point(right, area.maxY()),
                   point(left, area.minY()), point(right, area.maxY()), point(left, area.maxY())}) {
    pill_[n++] = v;
  }
  // The right end from the bottom up, the left end from the top down.
  for (int side = 0; side < 2; ++side) {
    const float centreX = side == 0 ? right : left;
    for (int i = 0; i < kArc; ++i) {
      auto edge = [&](int k) {
        // Side 0 sweeps from -90 to 90 degrees and side 1 on to 270, in 15-degree steps.
        double angle = -std::numbers::pi / 2 + std::numbers::pi * (side + double(k) / kArc);
        return point(centreX + radius * static_cast<float>(std::cos(angle)),
                     middle + radius * static_cast<float>(std::sin(angle)));
      };
      pill_[n++] = point(centreX, middle);
      pill_[n++] = edge(i);
      pill_[n++] = edge(i + 1);
    }
  }
  // By now n is 78, 6 for the rectangle and 72 for the ends, which fills pill_ exactly.
  renderer.drawTriangles(nullptr, pill_.data(), n);
}

}  // namespace engine
