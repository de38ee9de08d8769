/*
 * Connects the action buttons of the game scene's layout to GameScene. initWithLayer takes the
 * panel out of the scene's layout and binds each button to a callback that only forwards to the
 * scene, so no game rule is decided here. Disabling the panel as a whole is how a pause stops the
 * buttons.
 */
#include "panels/layer_button.h"

#include "panels/button_tags.h"
#include "panels/panel_layout.h"
#include "scene/game_scene.h"

using engine::TouchPhase;
using engine::ui::Widget;
using namespace button_tags;

std::span<const engine::ui::WidgetNeed> LayerButton::layoutNeeds() {
  using Type = engine::ui::layout::NodeType;
  // Static storage is required: the function returns a span, which only points at this array and
  // would dangle if the array were local.
  static constexpr engine::ui::WidgetNeed needs[] = {
      {kPanel, Type::Panel},         {kPause, Type::Button, kPanel}, {kSkill, Type::Button, kPanel},
      {kJump, Type::Button, kPanel}, {kDown, Type::Button, kPanel},
  };
  return needs;
}

LayerButton* LayerButton::createWithLayer(GameScene* scene) {
  return createPanel<LayerButton>(scene);
}

Widget* LayerButton::bind(int tag, Callback callback) {
  Widget* button = engine::ui::findByTag(panel, tag);
  if (button) {
    button->setTouchHandler([this, callback](Widget* w, TouchPhase type) {
      (this->*callback)(w, type);
    });
  }
  return button;
}

// A missing panel is not a failure: the layer is still made, its button pointers stay null, and
// setPause does nothing.
bool LayerButton::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  panel = takeSubLayout(scene, this, kPanel);
  if (!panel) return true;
  pauseButton = bind(kPause, &LayerButton::callGamePause);
  skillButton = bind(kSkill, &LayerButton::callSkill);
  jumpButton = bind(kJump, &LayerButton::callJumpUP);
  downButton = bind(kDown, &LayerButton::callJumpDown);
  // In teach mode the three move and skill buttons start hidden and inert, while pause stays
  // usable. Other code can reach them through the getters.
  if (scene->isTeachMode()) {
    for (Widget* b : {skillButton, jumpButton, downButton}) {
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

void LayerButton::callJumpUP(Widget*, TouchPhase type) {
  if (type == TouchPhase::Began) scene->callRunnerJumpUP();
}

void LayerButton::callJumpDown(Widget*, TouchPhase type) {
  if (type == TouchPhase::Began) scene->callRunnerJumpDown();
}

void LayerButton::callSkill(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) scene->callSkill();
}

void LayerButton::callGamePause(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) scene->setShowPauseLayer(true);
}
