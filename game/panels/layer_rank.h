#pragma once
// The start panel: stamina, best score and its rank, the start button (one
// stamina per run started) and the way back to the menu. While no stamina
// is left it counts down to the next one the clock brings back.

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerRank : public engine::Layer {
 public:
  static LayerRank* create() { return engine::makeAutoreleased<LayerRank>(); }
  static LayerRank* creatWithLayer(GameScene* scene);
  // The widgets of the game scene's layout this panel finds by tag.
  static std::span<const engine::ui::WidgetNeed> layoutNeeds();
  bool initWithLayer(GameScene* scene);
  // Rewrites the stamina and best score, shows the best score's rank image
  // and, at no stamina, the countdown.
  void refshTiliCount();

  // Touch callbacks; each acts when the touch is released on its button.
  // A start with stamina left: the tip swells, one stamina goes, the run starts.
  void callGameStart(engine::ui::Widget* widget, engine::TouchPhase type);
  // Back to the menu, as the pause panel's menu button goes.
  void callMenu(engine::ui::Widget* widget, engine::TouchPhase type);
  // The start animation's three steps: swell (0.7 s), spend and shrink (0.5 s), start.
  void setTipsScale();
  void doTipsSacleSmall();
  void doGameStart();

  engine::ui::Widget* getStartButton() const { return startButton; }
  engine::ui::Widget* getMenuButton() const { return menuButton; }
  // From a taken start until the run is under way.
  bool isStarting() const { return starting; }

 private:
  // Brings in what the clock has given and keeps the countdown current.
  void tickTili();

  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
  engine::ui::Widget* startButton = nullptr;
  engine::ui::Widget* menuButton = nullptr;
  engine::ui::Label* tiliLabel = nullptr;
  engine::ui::Label* bestLabel = nullptr;
  engine::ui::Label* countdownLabel = nullptr;
  engine::ui::Widget* tiliTip = nullptr;
  bool starting = false;
};
