#pragma once
// The four action buttons: jump up, jump down, skill and pause.

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerButton : public engine::Layer {
 public:
  static LayerButton* create() { return engine::makeAutoreleased<LayerButton>(); }
  static LayerButton* createWithLayer(GameScene* scene);
  // The widgets of the game scene's layout this panel finds by tag.
  static std::span<const engine::ui::WidgetNeed> layoutNeeds();
  bool initWithLayer(GameScene* scene);

  engine::ui::Widget* getJumButton() const { return jumpButton; }
  engine::ui::Widget* getDownButton() const { return downButton; }
  engine::ui::Widget* getSkillButton() const { return skillButton; }
  engine::ui::Widget* getPauseButton() const { return pauseButton; }
  // A paused panel makes all four buttons inert.
  void setPause(bool pause);

  // The buttons' touch callbacks: the move buttons act as the finger lands,
  // the skill and pause buttons when it is released on them.
  void callJumpUP(engine::ui::Widget* widget, engine::TouchPhase type);
  void callJumpDown(engine::ui::Widget* widget, engine::TouchPhase type);
  void callSkill(engine::ui::Widget* widget, engine::TouchPhase type);
  void callGamePause(engine::ui::Widget* widget, engine::TouchPhase type);

 private:
  using Callback = void (LayerButton::*)(engine::ui::Widget*, engine::TouchPhase);
  // The button with that tag in the panel, calling back on every touch phase.
  engine::ui::Widget* bind(int tag, Callback callback);

  GameScene* scene = nullptr;
  engine::ui::Widget* panel = nullptr;
  engine::ui::Widget* jumpButton = nullptr;
  engine::ui::Widget* downButton = nullptr;
  engine::ui::Widget* skillButton = nullptr;
  engine::ui::Widget* pauseButton = nullptr;
};
