#pragma once
// The tutorial's prompts, shown beside the button to press.

#include "engine/scene/scene.h"

class GameScene;

class LayerTeach : public engine::Layer {
 public:
  static LayerTeach* create() { return engine::makeAutoreleased<LayerTeach>(); }
  static LayerTeach* creatWithLayer(GameScene* scene);
  bool initWithLayer(GameScene* scene);

  // One prompt each; a prompt shown replaces the one before. The argument is not used.
  void showDown(bool show);
  void showUP(bool show);
  void showJumpUP(bool show);
  void showDoubleJumpUP(bool show);
  void showSkill(bool show);
  // Ends the tutorial for good, saved, and replays to the start panel. The argument is not used.
  void showTeachOver(bool show);

 private:
  GameScene* scene = nullptr;
};
