#include "panels/layer_teach.h"

#include "panels/panel_layout.h"

LayerTeach* LayerTeach::creatWithLayer(GameScene* scene) { return createPanel<LayerTeach>(scene); }

bool LayerTeach::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  return true;
}
