#include "track/layer_background.h"

#include "engine/stage/stage.h"

namespace {

// Seconds between two scroll steps.
constexpr double kStepInterval = 1.0 / 30.0;

struct StripLook {
  const char* file;
  int z;
  bool hangsFromTop;  // its top edge on the screen's top edge, else standing at y
  float y;
  float step;
};

// Far hangs from the top edge, middle stands 45 points up, near on the bottom edge.
constexpr StripLook kLooks[] = {
    {"background0.png", 0, true, 0, 0.5f},
    {"background1.png", 2, false, 45, 1.0f},
    {"background2.png", 3, false, 0, 1.5f},
};

}  // namespace

LayerBackground* LayerBackground::create() { return engine::makeAutoreleased<LayerBackground>(); }

bool LayerBackground::init() {
  if (!Layer::init()) return false;
  engine::Stage* stage = engine::Stage::current();
  const float height =
      stage ? stage->visibleSize().height : engine::Stage::kDefaultDesignSize.height;
  for (int i = 0; i < 3; ++i) {
    const StripLook& look = kLooks[i];
    // A picture that will not load (the loader says why) leaves its strip out
    // rather than the whole run without scenery.
    engine::Sprite* picture = engine::Sprite::create(look.file);
    engine::Sprite* copy = picture ? engine::Sprite::fromTexture(picture->texture()) : nullptr;
    if (!copy) continue;
    const engine::Vec2 anchor = look.hangsFromTop ? engine::Vec2(0, 1) : engine::Vec2(0, 0);
    const float y = look.hangsFromTop ? height : look.y;
    picture->setAnchor(anchor);
    picture->setPosition(0, y);
    addChild(picture, look.z);
    copy->setAnchor(anchor);
    copy->setPosition(picture->contentSize().width, y);
    addChild(copy, look.z);
    strips[i] = {picture, copy, look.step};
  }
  setPause(false);
  addTimer(
      "scroll", [this](float dt) { update(dt); }, kStepInterval);
  return true;
}

void LayerBackground::update(float) {
  if (paused) return;
  for (Strip& s : strips) {
    if (!s.picture) continue;
    const float w = s.picture->contentSize().width;
    float x1 = s.picture->position().x - s.step;
    float x2 = s.copy->position().x - s.step;
    // The piece that left the screen goes straight behind the other, both
    // snapped to whole widths so that no seam can creep in over a long run.
    if (x1 < -w) {
      x1 = w;
      x2 = 0;
    }
    if (x2 < -w) {
      x1 = 0;
      x2 = w;
    }
    s.picture->setPositionX(x1);
    s.copy->setPositionX(x2);
  }
}
