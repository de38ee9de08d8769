#include "keys/game_keys.h"

#include <algorithm>
#include <span>

#include "engine/ui/ui.h"
#include "panels/button_tags.h"

namespace flipside {
namespace {

// The buttons of the game's layouts that each key stands for. Of a key's
// buttons at most one can be pressed at a time: they sit on screens or
// panels that are never up together.
constexpr int kJumpTags[] = {button_tags::kJump};
constexpr int kDownTags[] = {button_tags::kDown};
constexpr int kSkillTags[] = {button_tags::kSkill};
constexpr int kPauseTags[] = {button_tags::kPause};
// The menu's start, the start panel's start, the revive panel's replay and the
// pause panel's resume.
constexpr int kEnterTags[] = {246, 241, 168, 144};
// The revive panel's revive.
constexpr int kReviveTags[] = {170};

std::span<const int> buttonTagsFor(engine::KeyCode key) {
  switch (key) {
    case engine::KeyCode::Space:
    case engine::KeyCode::Up: return kJumpTags;
    case engine::KeyCode::Down: return kDownTags;
    case engine::KeyCode::S: return kSkillTags;
    case engine::KeyCode::P: return kPauseTags;
    case engine::KeyCode::Enter: return kEnterTags;
    case engine::KeyCode::R: return kReviveTags;
    default: return {};
  }
}

}  // namespace

std::vector<engine::KeyCode> keysOnButton(int tag) {
  using engine::KeyCode;
  std::vector<KeyCode> keys;
  for (KeyCode key : {KeyCode::Space, KeyCode::Up, KeyCode::Down, KeyCode::S, KeyCode::P,
                      KeyCode::Enter, KeyCode::R}) {
    std::span<const int> tags = buttonTagsFor(key);
    if (std::find(tags.begin(), tags.end(), tag) != tags.end()) keys.push_back(key);
  }
  return keys;
}

engine::ui::Widget* liveButton(engine::Stage& stage, int tag) {
  engine::Scene* scene = stage.runningScene();
  auto* button = scene ? engine::ui::findByTag(scene, tag) : nullptr;
  if (!button || button->isInert() || !button->isTouchable()) return nullptr;
  return button;
}

void pressGameKey(engine::Stage& stage, PendingTaps& taps, engine::KeyCode key) {
  if (key == engine::KeyCode::Back) {
    stage.queueKeyReleased(key);
    return;
  }
  for (int tag : buttonTagsFor(key)) {
    auto* button = liveButton(stage, tag);
    if (!button) continue;
    engine::Size size = button->contentSize();
    taps.tap(stage, button->toWorld({size.width / 2, size.height / 2}));
    return;
  }
}

}  // namespace flipside
