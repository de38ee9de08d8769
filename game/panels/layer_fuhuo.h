#pragma once
// The revive panel, shown when the runner's death fall ends: the run's score,
// the best score, the revives left and a rank image by the run's score; a
// revive goes on with the run, a replay starts a new one.

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerFuhuo : public engine::Layer {
 public:
  static LayerFuhuo* create() { return engine::makeAutoreleased<LayerFuhuo>(); }
  static LayerFuhuo* creatWithLayer(GameScene* scene);
  // The widgets of the game scene's layout this panel finds by tag.
  static std::span<const engine::ui::WidgetNeed> layoutNeeds();
  bool initWithLayer(GameScene* scene);
  // Rewrites the three numbers from the profile and shows the one rank image
  // the run's score has reached (the first one below every threshold).
  void refshFuhuoTips();

  // Touch callbacks; each acts when the touch is released on its button.
  void callGameFuhuo(engine::ui::Widget* widget, engine::TouchPhase type);
  void callGameReplay(engine::ui::Widget* widget, engine::TouchPhase type);

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
  engine::ui::Widget* fuhuoButton = nullptr;
  engine::ui::Widget* replayButton = nullptr;
  engine::ui::Label* fuhuoLabel = nullptr;
  engine::ui::Label* scoreLabel = nullptr;
  engine::ui::Label* bestLabel = nullptr;
};
