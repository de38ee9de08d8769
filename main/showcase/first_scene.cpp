/*
 * Builds the first showcase scene: a sky, a strip of ground and, above both, a layer that the
 * helpers fill with sprites, a ribbon, a particle burst, text and two widgets. An asset that fails
 * to load is left out and the rest still appears. At run time the check box finds the turning
 * sprite by its node name to pause or resume it, and the button replaces the scene with the second
 * one.
 */
#include <cmath>
#include <numbers>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/streak.h"
#include "engine/gfx/text.h"
#include "engine/render/sheet_frame.h"
#include "engine/render/texture.h"
#include "engine/stage/stage.h"
#include "engine/ui/ui.h"
#include "showcase/showcase.h"

namespace flipside::demo {
namespace {
using engine::Color3;
using engine::Color4;
using engine::Node;
using engine::Vec2;

constexpr const char* kFont = "demo/font.fnt";
constexpr float kTopRow = 370;
constexpr float kBottomRow = 215;

// A sprite made from a texture drawn in code: a diagonal sunset gradient.
engine::Sprite* gradientSprite() {
  constexpr int kSide = 64;
  engine::PixelBytes rgba;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // x + y runs from 0 to 126, the divisor, so t covers 0 to 255 along the diagonal: a sum of
      // 63 gives 127. Green rises with t while blue falls.
      auto t = static_cast<uint8_t>((x + y) * 255 / (2 * kSide - 2));
      rgba.insert(rgba.end(), {255, t, static_cast<uint8_t>(255 - t), 255});
    }
  }
  return engine::Sprite::fromTexture(
      engine::Texture::fromPixels(kSide, kSide, std::move(rgba), "demo gradient"));
}

void place(Node* parent, Node* child, Vec2 where, int z = 0) {
  if (!child) return;  // its loader has said why
  child->setPosition(where);
  parent->addChild(child, z);
}

void addSprites(Node* layer) {
  // Comes first because the fromFrameName calls below look up frames by name.
  engine::Stage::current()->frames().addSheet("demo/sheet.plist");
  place(layer, engine::Sprite::create("demo/star.png"), {110, kTopRow});
  place(layer, engine::Sprite::fromFrameName("gem.png"), {260, kTopRow});
  place(layer, gradientSprite(), {410, kTopRow});

  if (engine::Sprite* spinning = engine::Sprite::create("demo/star.png")) {
    // The check box's handler in addWidgets() searches for this exact name; change both together.
    spinning->setName("spinning");
    // One full turn every two seconds, without end.
    spinning->run(engine::forever(engine::rotateBy(2.0f, 360)));
    place(layer, spinning, {560, kTopRow});
  }
  place(layer, engine::Sprite::fromFrameName("arrow.png"), {710, kTopRow});
  if (engine::Sprite* mirrored = engine::Sprite::fromFrameName("arrow.png")) {
    // A negative scale flips the arrow left to right, next to the plain one for comparison.
    mirrored->setScaleX(-1);
    place(layer, mirrored, {860, kTopRow});
  }
  if (engine::Sprite* tinted = engine::Sprite::create("demo/star.png")) {
    tinted->setColor({255, 90, 120});
    place(layer, tinted, {110, kBottomRow});
  }
  if (engine::Sprite* faded = engine::Sprite::fromFrameName("gem.png")) {
    faded->setOpacity(90);
    faded->setScale(1.4f);
    place(layer, faded, {260, kBottomRow});
  }
}

// A ribbon whose head circles a point: one turn every two seconds.
void addRibbon(Node* layer) {
  engine::Streak* ribbon = engine::Streak::create(0.6f, 2, 18, {255, 236, 80}, "demo/ribbon.png");
  if (!ribbon) return;
  const Vec2 centre{450, kBottomRow};
  constexpr float kRadius = 55;
  // Starts at angle 0 on the circle. The timer keeps no angle of its own but reads it back from
  // the position, so this point sets where the circling begins.
  ribbon->setPosition(centre.x + kRadius, centre.y);
  ribbon->addTimer(
      "circle",
      [ribbon, centre](float dt) {
        Vec2 from = ribbon->position() - centre;
        // Half a turn per second: a dt of 1/60 adds 3 degrees. The position is rebuilt from centre
        // and radius each time, so rounding cannot make the ribbon spiral in or out.
        double angle = std::atan2(from.y, from.x) + dt * std::numbers::pi;
        ribbon->setPosition(centre.x + kRadius * static_cast<float>(std::cos(angle)),
                            centre.y + kRadius * static_cast<float>(std::sin(angle)));
      },
      1.0 / 60);
  layer->addChild(ribbon);
}

// A burst of sparks, again every two seconds.
void addBurst(Node* layer) {
  engine::ParticleSystem* burst = engine::ParticleSystem::create("demo/burst.plist");
  if (!burst) return;
  // A fixed seed makes the sparks repeatable from run to run.
  burst->setSeed(7);
  burst->addTimer(
      "again", [burst](float) { burst->restart(); }, 2.0);
  place(layer, burst, {660, kBottomRow - 30});
}

void addText(Node* layer) {
  place(layer, engine::Text::create(kFont, "Engine showcase"), {480, 490});
  if (engine::Text* caption = engine::Text::create(kFont, "Spin")) {
    // Anchored at its left edge, so the caption starts at x 200, just right of the check box at
    // 160, and grows rightwards whatever its length.
    caption->setAnchor({0, 0.5f});
    place(layer, caption, {200, 80});
  }
}

void addWidgets(Node* layer) {
  using engine::ui::filePicture;
  auto* spin = engine::ui::CheckBox::create(filePicture("demo/check_box.png"),
                                            filePicture("demo/check_mark.png"));
  if (spin) {
    spin->setAnchor({0.5f, 0.5f});
    // Ticked to match the sprite, which is already turning when the scene starts.
    spin->setSelected(true);
    spin->setTouchable(true);
    spin->setTouchHandler([layer](engine::ui::Widget* w, engine::TouchPhase phase) {
      if (phase != engine::TouchPhase::Ended) return;
      // Relies on the box having taken its new state by the time the Ended phase arrives.
      bool on = static_cast<engine::ui::CheckBox*>(w)->isSelected();
      // Looks only at the layer's direct children, so the turning sprite has to be added to the
      // layer itself. If its picture did not load, nothing matches and the box merely logs.
      for (Node* child : layer->children()) {
        if (child->name() != "spinning") continue;
        on ? child->resume() : child->pause();
      }
      engine::log::info("demo", "spin %s", on ? "on" : "off");
    });
    place(layer, spin, {160, 80});
  }
  auto* next = engine::ui::Button::create(filePicture("demo/button.png"),
                                          filePicture("demo/button_pressed.png"));
  if (!next) return;
  next->setAnchor({0.5f, 0.5f});
  // The showcase's key handler finds the button by this tag to send it a touch.
  next->setTag(kNextButtonTag);
  next->setTouchable(true);
  next->setTouchHandler([](engine::ui::Widget*, engine::TouchPhase phase) {
    if (phase != engine::TouchPhase::Ended) return;
    engine::log::info("demo", "button pressed");
    if (engine::Stage* stage = engine::Stage::current())
      stage->replace(secondScene(), kFadeSeconds);
  });
  if (auto* label = engine::ui::Label::create(kFont, "Next")) {
    label->setAnchor({0.5f, 0.5f});
    // A child's position counts from its parent's corner, so half the button's size, with the
    // label's anchor in its middle, centres the text.
    engine::Size s = next->contentSize();
    label->setPosition(s.width / 2, s.height / 2);
    next->addChild(label);
  }
  place(layer, next, {760, 80});
}
}  // namespace

engine::Scene* firstScene() {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create(Color4{92, 164, 222, 255}));
  auto* ground = engine::ColorLayer::create(Color4{96, 190, 90, 255});
  ground->setContentSize({960, 150});
  scene->addChild(ground);
  engine::Layer* layer = engine::Layer::create();
  // Order 1 keeps the contents above the sky and the ground, which are added with the default
  // order.
  scene->addChild(layer, 1);
  addSprites(layer);
  addRibbon(layer);
  addBurst(layer);
  addText(layer);
  addWidgets(layer);
  return scene;
}

}  // namespace flipside::demo
