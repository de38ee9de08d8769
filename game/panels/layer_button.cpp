#include "panels/layer_button.h"

#include "panels/button_tags.h"
#include "panels/panel_layout.h"
#include "scene/game_scene.h"

using namespace button_tags;

LayerButton* LayerButton::createWithLayer(GameScene* scene) {
  return createPanel<LayerButton>(scene);
}

bool LayerButton::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  panel = takeSubLayout(scene, this, kPanel);
  if (!panel) return true;
  pauseButton = engine::ui::findByTag(panel, kPause);
  skillButton = engine::ui::findByTag(panel, kSkill);
  jumpButton = engine::ui::findByTag(panel, kJump);
  downButton = engine::ui::findByTag(panel, kDown);
  if (scene->isTeachMode()) {
    for (engine::ui::Widget* b : {skillButton, jumpButton, downButton}) {
      if (!b) continue;
      b->setEnabled(false);
      b->setVisible(false);
    }
  }
  return true;
}

void LayerButton::setPause(bool pause) {
  if (panel) panel->setEnabled(!pause);
}
