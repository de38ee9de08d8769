#pragma once
// The tutorial's prompts, shown beside the button to press.

#include "engine/scene/scene.h"

class GameScene;

class LayerTeach : public engine::Layer {
 public:
  static LayerTeach* create() { return engine::makeAutoreleased<LayerTeach>(); }
  static LayerTeach* creatWithLayer(GameScene* scene);
  bool initWithLayer(GameScene* scene);

 private:
  GameScene* scene = nullptr;
};
