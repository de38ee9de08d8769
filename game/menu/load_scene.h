#pragma once
// The first screen: the menu, its settings, about and help pages, the sound switch,
// exit and more games, and the loading of what the game scene shares.

#include <memory>

#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui.h"
#include "menu/settings_page.h"

class LoadScene : public engine::Layer {
 public:
  // A new scene holding a new menu layer.
  static engine::Scene* scene();
  static LoadScene* create();
  bool init() override;

  // Widget callbacks: the touched widget (unused) and the touch phase.
  void start(engine::ui::Widget* widget, engine::TouchPhase type);
  void doAbout(engine::ui::Widget* widget, engine::TouchPhase type);
  void doHelp(engine::ui::Widget* widget, engine::TouchPhase type);
  void doAboutLayerClose(engine::ui::Widget* widget, engine::TouchPhase type);
  void doHelpLayerClose(engine::ui::Widget* widget, engine::TouchPhase type);
  void doOptionSound(engine::ui::Widget* widget, engine::TouchPhase type);
  void doExit(engine::ui::Widget* widget, engine::TouchPhase type);
  void doMoreGame(engine::ui::Widget* widget, engine::TouchPhase type);
  void doSettings(engine::ui::Widget* widget, engine::TouchPhase type);
  // Any key released while the menu is on screen (the phone's back key): closes
  // an open page, does nothing while loading, and leaves the game from the menu.
  void onKeyReleased(engine::KeyCode code);

  void addLoadingAni();
  void doLoading();
  void showAbout(bool show);
  void showHelp(bool show);
  void showSettings(bool show);

 private:
  using Callback = void (LoadScene::*)(engine::ui::Widget*, engine::TouchPhase);
  // The widget with that tag below parent, with callback registered; null when absent.
  engine::ui::Widget* bind(engine::Node* parent, int tag, Callback callback);
  engine::Sprite* addLoadingImage(int z);
  void showPage(engine::ui::Widget* page, bool show);
  static bool isOpen(const engine::ui::Widget* page);

  engine::ui::Widget* menuPanel = nullptr;
  engine::ui::Widget* menuLayout = nullptr;
  engine::Sprite* loadingFront = nullptr;
  engine::Sprite* loadingBack = nullptr;
  engine::ui::Widget* startButton = nullptr;
  engine::ui::Widget* helpButton = nullptr;
  engine::ui::Widget* aboutButton = nullptr;
  engine::ui::Widget* moreGameButton = nullptr;
  engine::ui::Widget* exitButton = nullptr;
  engine::ui::CheckBox* soundCheckBox = nullptr;
  engine::ui::Widget* aboutPage = nullptr;
  engine::ui::Widget* helpPage = nullptr;
  engine::ui::Widget* settingsButton = nullptr;
  std::unique_ptr<SettingsPage> settingsPage;
  bool loading = false;  // from the start tap on; the menu is on its way out
};
