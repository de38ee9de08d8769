#pragma once
// The menu's settings page: the music and effects volumes in steps of ten,
// the full screen, and a box per action with its keys. A click on a box
// waits for the next key, which becomes that action's (Escape gives up);
// every change is written to the settings file at once and heard or seen at
// once. The widgets belong to the menu's layout.

#include <memory>
#include <optional>
#include <string>

#include "engine/settings/settings.h"
#include "engine/ui/ui.h"

class SettingsPage {
 public:
  // The page with that widget, its own widgets found by tag below it.
  explicit SettingsPage(engine::ui::Widget* page);
  ~SettingsPage();
  SettingsPage(const SettingsPage&) = delete;
  SettingsPage& operator=(const SettingsPage&) = delete;

  // Opens the page as the settings are now, or closes it (a key being
  // waited for is given up).
  void show(bool show);
  bool isOpen() const;
  engine::ui::Widget* widget() const { return page; }
  // Called when the page's close button is released; by its owner's choice.
  void setCloseHandler(std::function<void()> close) { closeHandler = std::move(close); }

 private:
  void bindButton(int tag, std::function<void()> pressed);
  void stepVolume(int engine::settings::Settings::*volume, int step);
  void switchFullscreen();
  void waitForKey(engine::settings::Action action);
  void keyCaught(engine::settings::Action action, const std::optional<std::string>& key);
  void refresh();

  engine::ui::Widget* page = nullptr;
  engine::ui::CheckBox* fullscreenBox = nullptr;
  std::function<void()> closeHandler;
  std::optional<engine::settings::Action> waitingFor;
  // A catch told after the page is gone finds it expired.
  std::shared_ptr<SettingsPage*> self;
};
