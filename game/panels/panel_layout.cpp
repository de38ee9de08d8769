/*
 * Helpers with which the panels take their part out of the scene's shared UI root and fill it.
 * Lookups give null for a missing root or widget and the setters skip null, so a panel can chain
 * them without checks and simply goes without the missing piece.
 */
#include "panels/panel_layout.h"

#include <charconv>
#include <string>

#include "defs/game_defs.h"
#include "scene/game_scene.h"

engine::ui::Widget* takeSubLayout(GameScene* scene, engine::Node* owner, int tag) {
  engine::ui::Widget* root = scene ? scene->getUIRoot() : nullptr;
  engine::ui::Widget* part = root ? engine::ui::findByTag(root, tag) : nullptr;
  if (!part) return nullptr;
  // Leaving the old parent may drop the last reference; this one keeps the part alive until owner
  // holds it.
  engine::RetainScope keep(part);
  part->removeFromParent(false);
  owner->addChild(part);
  setShown(part, true);
  return part;
}

void setShown(engine::ui::Widget* widget, bool show) {
  if (!widget) return;
  widget->setVisible(show);
  widget->setEnabled(show);
}

void setLive(engine::ui::Widget* button, bool live) {
  if (button) button->setEnabled(live);
}

engine::ui::Widget* findShown(engine::Node* root, int tag) {
  engine::ui::Widget* widget = root ? engine::ui::findByTag(root, tag) : nullptr;
  setShown(widget, true);
  return widget;
}

void setNumber(engine::ui::Label* label, int value) {
  if (!label) return;
  // The score's label is set on every tick of the track: printf's parsing of "%d" was most of it.
  char text[16];
  // to_chars writes no terminator, so the end pointer gives the length. The longest int,
  // -2147483648, takes 11 of the 16 characters.
  char* end = std::to_chars(text, text + sizeof text, value).ptr;
  label->setString(std::string(text, end));
}

engine::ui::Label* findLabelIn(engine::Node* root, int panelTag, int labelTag) {
  engine::ui::Widget* panel = root ? engine::ui::findByTag(root, panelTag) : nullptr;
  return panel ? engine::ui::findByTag<engine::ui::Label>(panel, labelTag) : nullptr;
}

std::vector<engine::ui::WidgetNeed> withRankImages(std::vector<engine::ui::WidgetNeed> needs,
                                                   int within, int firstTag) {
  // Rank images use every second tag: from 222 they are 222, 224, 226 and so on. showRankImage
  // must step the same way.
  for (int i = 0; i < static_cast<int>(RANK_SCORES.size()); ++i) {
    needs.push_back({firstTag + 2 * i, engine::ui::layout::NodeType::Image, within});
  }
  return needs;
}

void showRankImage(engine::Node* root, int firstTag, int value, int belowFirst) {
  if (!root) return;
  int chosen = belowFirst;
  // One pass hides every image, so none stays from an earlier call, and finds the last threshold
  // reached. With entries 0 to 2 reached and firstTag 222, chosen is 2 and image 226 is shown.
  for (int i = 0; i < static_cast<int>(RANK_SCORES.size()); ++i) {
    if (engine::ui::Widget* image = engine::ui::findByTag(root, firstTag + 2 * i)) {
      image->setVisible(false);
    }
    if (RANK_SCORES[static_cast<size_t>(i)] <= value) chosen = i;
  }
  if (chosen < 0) return;
  if (engine::ui::Widget* image = engine::ui::findByTag(root, firstTag + 2 * chosen)) {
    image->setVisible(true);
  }
}
