#pragma once
// The start panel: stamina, best score and its rank, and the start button.

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerRank : public engine::Layer {
 public:
  static LayerRank* create() { return engine::makeAutoreleased<LayerRank>(); }
  static LayerRank* creatWithLayer(GameScene* scene);
  bool initWithLayer(GameScene* scene);
  // Rewrites the stamina and best score and shows the best score's rank image.
  void refshTiliCount();

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
  engine::ui::Widget* startButton = nullptr;
  engine::ui::Label* tiliLabel = nullptr;
  engine::ui::Label* bestLabel = nullptr;
  engine::ui::Widget* tiliTip = nullptr;
};
