#include "panels/layer_pause.h"

#include "panels/panel_layout.h"

namespace {
constexpr int kLayout = 140;
}

LayerPause* LayerPause::creatWithLayer(GameScene* scene) { return createPanel<LayerPause>(scene); }

bool LayerPause::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  return true;
}
