#include "panels/layer_pause.h"

#include "panels/layer_teach.h"
#include "panels/panel_layout.h"
#include "scene/game_scene.h"

using engine::TouchPhase;
using engine::ui::Widget;

namespace {
enum PauseTag { kLayout = 140, kResumeButton = 144, kMenuButton = 1002998 };
}  // namespace

std::span<const engine::ui::WidgetNeed> LayerPause::layoutNeeds() {
  using Type = engine::ui::layout::NodeType;
  static constexpr engine::ui::WidgetNeed needs[] = {
      {kLayout, Type::Panel},
      {kResumeButton, Type::Button, kLayout},
      {kMenuButton, Type::Button, kLayout},
  };
  return needs;
}

LayerPause* LayerPause::creatWithLayer(GameScene* scene) { return createPanel<LayerPause>(scene); }

bool LayerPause::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  if (!layout) return true;
  if (Widget* resume = engine::ui::findByTag(layout, kResumeButton)) {
    resume->setTouchHandler([this](Widget* w, TouchPhase type) { callGameResume(w, type); });
  }
  if (Widget* menu = engine::ui::findByTag(layout, kMenuButton)) {
    menu->setTouchHandler([this](Widget* w, TouchPhase type) { callMenu(w, type); });
  }
  return true;
}

void LayerPause::callGameResume(Widget*, TouchPhase type) {
  if (type != TouchPhase::Ended) return;
  scene->setShowPauseLayer(false);
  // The player's pause and a tutorial prompt share one hold: a prompt that came
  // up while the panel was open would otherwise stay on screen over a running
  // track, and the runner would run past what it teaches.
  if (LayerTeach* teach = scene->getTeachLayer()) teach->holdWhileShown();
}

void LayerPause::callMenu(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) scene->backToMenu();
}
