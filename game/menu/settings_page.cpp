/*
 * Edits the live settings through the widgets of one page. Each change follows the same path: copy
 * the live settings, alter the copy, hand it to engine::settings::change, then let refresh write
 * the live values back into the widgets. Binding a key is split in two, waitForKey asking for it
 * and keyCaught receiving it later, with waitingFor as the state between them.
 */
#include "menu/settings_page.h"

#include <algorithm>

#include "engine/settings/live_settings.h"
#include "panels/panel_layout.h"

using engine::settings::Action;
using engine::settings::Settings;
using engine::ui::Widget;

namespace {

// Box and label tags are a base plus the action's index: index 2 has box 1003102 and label
// 1003112. The bases lie ten apart, so more than ten actions would make the two ranges overlap.
enum SettingsTag {
  kClose = 1003092,
  kMusicDown = 1003093,
  kMusicUp = 1003094,
  kMusicVolume = 1003095,
  kEffectsDown = 1003096,
  kEffectsUp = 1003097,
  kEffectsVolume = 1003098,
  kFullscreen = 1003099,
  kFirstKeyBox = 1003100,    // one per action, in the actions' order
  kFirstKeyNames = 1003110,  // the label inside each box
};

constexpr int kVolumeStep = 10;

// A tag that is missing or belongs to something other than a label is passed over silently.
void setLabel(Widget* page, int tag, const std::string& text) {
  if (auto* label = dynamic_cast<engine::ui::Label*>(engine::ui::findByTag(page, tag)))
    label->setString(text);
}

int indexOf(Action action) { return static_cast<int>(action); }

}  // namespace

// Only the page owns self, so weak pointers to it expire when the page is destroyed. With a null
// widget nothing is bound. closeHandler is tested at press time because it is set after
// construction.
SettingsPage::SettingsPage(Widget* pageWidget)
    : page(pageWidget), self(std::make_shared<SettingsPage*>(this)) {
  if (!page) return;
  page->setVisible(false);
  bindButton(kClose, [this] {
    if (closeHandler) closeHandler();
  });
  bindButton(kMusicDown, [this] { stepVolume(&Settings::music, -kVolumeStep); });
  bindButton(kMusicUp, [this] { stepVolume(&Settings::music, kVolumeStep); });
  bindButton(kEffectsDown, [this] { stepVolume(&Settings::effects, -kVolumeStep); });
  bindButton(kEffectsUp, [this] { stepVolume(&Settings::effects, kVolumeStep); });
  fullscreenBox = dynamic_cast<engine::ui::CheckBox*>(engine::ui::findByTag(page, kFullscreen));
  bindButton(kFullscreen, [this] { switchFullscreen(); });
  for (Action action : engine::settings::kActions) {
    bindButton(kFirstKeyBox + indexOf(action), [this, action] { waitForKey(action); });
  }
}

SettingsPage::~SettingsPage() {
  if (waitingFor) engine::settings::stopCatching();
}

void SettingsPage::bindButton(int tag, std::function<void()> pressed) {
  Widget* widget = engine::ui::findByTag(page, tag);
  if (!widget) return;
  widget->setTouchHandler([pressed = std::move(pressed)](Widget*, engine::TouchPhase type) {
    if (type == engine::TouchPhase::Ended) pressed();
  });
}

// waitingFor is cleared before the catch is stopped, so a report that still arrives finds no match
// in keyCaught and changes nothing.
void SettingsPage::show(bool show) {
  if (!show && waitingFor) {
    waitingFor.reset();
    engine::settings::stopCatching();
  }
  if (show) refresh();
  setShown(page, show);
}

bool SettingsPage::isOpen() const { return page && page->isVisible(); }

// The member pointer lets one function serve both volumes. The clamp handles the ends: 5 with a
// step of -10 gives -5, which is stored as 0.
void SettingsPage::stepVolume(int Settings::*volume, int step) {
  Settings settings = engine::settings::live();
  settings.*volume = std::clamp(settings.*volume + step, 0, engine::settings::kMaxVolume);
  engine::settings::change(settings);
  refresh();
}

void SettingsPage::switchFullscreen() {
  Settings settings = engine::settings::live();
  // The box has already turned itself over.
  settings.fullscreen = fullscreenBox ? fullscreenBox->isSelected() : !settings.fullscreen;
  engine::settings::change(settings);
  refresh();
}

// waitingFor is set before refresh so that this action's label turns into the prompt. The callback
// holds a weak pointer rather than this, since the key may come after the page is gone.
void SettingsPage::waitForKey(Action action) {
  waitingFor = action;
  refresh();
  std::weak_ptr<SettingsPage*> alive = self;
  engine::settings::catchKey([alive, action](const std::optional<std::string>& key) {
    if (auto owner = alive.lock()) (*owner)->keyCaught(action, key);
  });
}

// A report for an action no longer waited for is dropped, as when another box was clicked
// meanwhile. An empty key leaves the bindings alone, but refresh still runs to take the prompt
// away.
void SettingsPage::keyCaught(Action action, const std::optional<std::string>& key) {
  if (waitingFor != action) return;
  waitingFor.reset();
  if (key) {
    Settings settings = engine::settings::live();
    engine::settings::bindKey(settings, action, *key);
    engine::settings::change(settings);
  }
  refresh();
}

// Keys are joined with commas, so "A" and "D" read "A, D", and an action without keys reads
// "none". The prompt replaces the names only for the action being waited for.
void SettingsPage::refresh() {
  const Settings& settings = engine::settings::live();
  setLabel(page, kMusicVolume, std::to_string(settings.music));
  setLabel(page, kEffectsVolume, std::to_string(settings.effects));
  if (fullscreenBox) fullscreenBox->setSelected(settings.fullscreen);
  for (Action action : engine::settings::kActions) {
    std::string names;
    for (const std::string& key : settings.keysOf(action)) names += (names.empty() ? "" : ", ") + key;
    if (waitingFor == action) names = "Press a key";
    setLabel(page, kFirstKeyNames + indexOf(action), names.empty() ? "none" : names);
  }
}
