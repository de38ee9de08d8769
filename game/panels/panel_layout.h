#pragma once
// What every panel does with the game scene's layout: take its own part of it.

#include <string>
#include <vector>

#include "engine/ui/ui.h"

class GameScene;

// A panel made and built with the scene; null when either step fails.
template <typename T>
T* createPanel(GameScene* scene) {
  T* layer = T::create();
  if (layer && !layer->initWithLayer(scene)) return nullptr;
  return layer;
}

// Moves the sub-layout with that tag from the scene's UI root under owner,
// enabled and visible; null when the root or the tag is missing.
engine::ui::Widget* takeSubLayout(GameScene* scene, engine::Node* owner, int tag);

// Shows and enables a widget, or hides and disables it; null is left alone.
void setShown(engine::ui::Widget* widget, bool show);

// Enables a button while it can act, and disables it (so that it is drawn
// dimmed) while it cannot; null is left alone.
void setLive(engine::ui::Widget* button, bool live);

// The widget with that tag below root, shown and enabled; null when absent.
engine::ui::Widget* findShown(engine::Node* root, int tag);

// Shows value with "%d" on a label; a missing label is left alone.
void setNumber(engine::ui::Label* label, int value);

// The label with labelTag inside the panel with panelTag inside root.
engine::ui::Label* findLabelIn(engine::Node* root, int panelTag, int labelTag);

// Of the eight rank images tagged firstTag + 2 * i below root, shows only the
// last one whose RANK_SCORES threshold value has reached; below the first
// threshold, image belowFirst (-1 for none).
void showRankImage(engine::Node* root, int firstTag, int value, int belowFirst);
// needs and, after them, the eight rank images showRankImage looks for inside within.
std::vector<engine::ui::WidgetNeed> withRankImages(std::vector<engine::ui::WidgetNeed> needs,
                                                   int within, int firstTag);
