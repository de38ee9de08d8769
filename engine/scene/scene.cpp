/*
 * Gives scenes and layers the size of the design area when they are initialised, and lets a
 * coloured layer paint that whole area as one rectangle.
 */
#include "engine/scene/scene.h"

#include "engine/base/services.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {
Size designArea() { return services().designSize; }
}  // namespace

Scene* Scene::create() { return makeAutoreleased<Scene>(); }

bool Scene::init() {
  setContentSize(designArea());
  return true;
}

Layer* Layer::create() { return makeAutoreleased<Layer>(); }

bool Layer::init() {
  setContentSize(designArea());
  return true;
}

ColorLayer* ColorLayer::create(Color4 color) { return makeAutoreleased<ColorLayer>(color); }

bool ColorLayer::init(Color4 color) {
  Layer::init();
  setColor({color.r, color.g, color.b});
  // The alpha becomes the node's opacity, so it fades with its ancestors; draw() is handed the
  // product and not color.a itself.
  setOpacity(color.a);
  return true;
}

void ColorLayer::draw(Renderer& renderer, const Transform& world, uint8_t opacity) {
  Size s = contentSize();
  Color3 c = color();
  renderer.fillRect(world, Rect(0, 0, s.width, s.height), {c.r, c.g, c.b, opacity});
}

}  // namespace engine
