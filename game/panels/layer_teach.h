#pragma once
// The tutorial's prompts. Each freezes the run and shows one button, with a
// picture beside it that says what to press and why; the button's own press
// dismisses it (the controls do that). The last trigger ends the tutorial.

#include <array>

#include "engine/scene/scene.h"

class GameScene;

class LayerTeach : public engine::Layer {
 public:
  static LayerTeach* create() { return engine::makeAutoreleased<LayerTeach>(); }
  static LayerTeach* creatWithLayer(GameScene* scene);
  ~LayerTeach() override;
  // In the tutorial the prompts' pictures are made here, in the loading step.
  bool initWithLayer(GameScene* scene);

  // One prompt each; a prompt shown replaces the one before. The argument is not used.
  void showDown(bool show);
  void showUP(bool show);
  void showJumpUP(bool show);
  void showDoubleJumpUP(bool show);
  void showSkill(bool show);
  // Ends the tutorial for good, saved, and replays to the start panel. The argument is not used.
  void showTeachOver(bool show);

  // The name of the prompt on screen ("down", "up", "jump", "doubleJump",
  // "skill"), or null when none is.
  const char* shownPrompt() const;
  // Puts the tutorial's hold back on while a prompt is on screen: another
  // pause that ended may have released it.
  void holdWhileShown();

 private:
  static constexpr size_t kPrompts = 5;
  void showPrompt(size_t which);
  // The picture of a prompt (retained), made the first time it is asked for.
  engine::Node* pictureOf(size_t which);

  GameScene* scene = nullptr;
  std::array<engine::Node*, kPrompts> pictures{};
};
