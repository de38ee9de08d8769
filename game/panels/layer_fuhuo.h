#pragma once
// The revive panel, shown when the runner dies.

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerFuhuo : public engine::Layer {
 public:
  static LayerFuhuo* create() { return engine::makeAutoreleased<LayerFuhuo>(); }
  static LayerFuhuo* creatWithLayer(GameScene* scene);
  bool initWithLayer(GameScene* scene);

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
  engine::ui::Widget* fuhuoButton = nullptr;
  engine::ui::Widget* replayButton = nullptr;
  engine::ui::Label* fuhuoLabel = nullptr;
  engine::ui::Label* scoreLabel = nullptr;
  engine::ui::Label* bestLabel = nullptr;
};
