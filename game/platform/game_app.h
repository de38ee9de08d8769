#pragma once
// The application object the host drives: sets up the view and starts the menu.

#include "engine/app/app.h"

class GameApp : public engine::App {
 public:
  GameApp() = default;
  ~GameApp() override = default;
  bool launched() override;
  void enteredBackground() override;
  void willEnterForeground() override;
  void willQuit() override;
};
