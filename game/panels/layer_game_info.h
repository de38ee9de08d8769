#pragma once
// The heads-up display: six numbers read from the profile on each refresh.

#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class GameScene;

class LayerGameInfo : public engine::Layer {
 public:
  static LayerGameInfo* create() { return engine::makeAutoreleased<LayerGameInfo>(); }
  static LayerGameInfo* createWithLayer(GameScene* scene);
  // The widgets of the game scene's layout this panel finds by tag.
  static std::span<const engine::ui::WidgetNeed> layoutNeeds();
  bool initWithLayer(GameScene* scene);

  void refshFuhuoCount();
  void refshMoney();
  void refshTiliCount();
  void refshWudiCount();
  void refshScore();
  // Also hides the skill label during the tutorial run.
  void refshSkillCount();

 private:
  GameScene* scene = nullptr;
  engine::ui::Widget* layout = nullptr;
  engine::ui::Label* fuhuoLabel = nullptr;
  engine::ui::Label* moneyLabel = nullptr;
  engine::ui::Label* tiliLabel = nullptr;
  engine::ui::Label* wudiLabel = nullptr;
  engine::ui::Label* scoreLabel = nullptr;
  engine::ui::Label* skillLabel = nullptr;
};
