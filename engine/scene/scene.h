#pragma once
// The root of what the stage runs, and the plain and coloured layers.

#include "engine/base/color.h"
#include "engine/scene/node.h"

namespace engine {

class PhysicsWorld;

// A scene covers the design area. Scenes with a physics world come from
// the physics module; a plain scene has none.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  // Null for a plain scene.
  virtual PhysicsWorld* physicsWorld() const { return nullptr; }
  // Advances the scene's physics world, if any, by one step.
  virtual void stepWorld(StepTime dt) { (void)dt; }
};

// A node the size of the design area, anchored at its bottom-left corner.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

// A layer filled with one colour; drawn with its opacity.
class ColorLayer : public Layer {
 public:
  static ColorLayer* create(Color4 color);
  bool init(Color4 color);
  using Layer::init;
  void draw(Renderer& renderer, const Transform& world, uint8_t opacity) override;
};

}  // namespace engine
