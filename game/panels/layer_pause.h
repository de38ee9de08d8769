#pragma once
// The pause panel: resume, or leave for the menu. The pause itself (and the
// save that comes with it) is the game scene's; this panel only ends it.

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerPause : public engine::Layer {
 public:
  static LayerPause* create() { return engine::makeAutoreleased<LayerPause>(); }
  static LayerPause* creatWithLayer(GameScene* scene);
  // The widgets of the game scene's layout this panel finds by tag.
  static std::span<const engine::ui::WidgetNeed> layoutNeeds();
  bool initWithLayer(GameScene* scene);

  // Touch callbacks; each acts when the touch is released on its button.
  // Hides the panel and lets the run go on.
  void callGameResume(engine::ui::Widget* widget, engine::TouchPhase type);
  // A new menu scene through a one-second fade, the run's score and rank cleared.
  void callMenu(engine::ui::Widget* widget, engine::TouchPhase type);

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
};
