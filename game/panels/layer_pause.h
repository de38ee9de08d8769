#pragma once
// The pause panel: resume, or leave for the menu.

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerPause : public engine::Layer {
 public:
  static LayerPause* create() { return engine::makeAutoreleased<LayerPause>(); }
  static LayerPause* creatWithLayer(GameScene* scene);
  bool initWithLayer(GameScene* scene);

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
};
