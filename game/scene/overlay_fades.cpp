/*
 * Keeps retained fade actions and, for each request, runs the first idle one with the wanted
 * opacity, making another only when those are all busy.
 */
#include "scene/overlay_fades.h"

#include "engine/action/action.h"

namespace {
constexpr int kFirstTag = 0x0fad0;
// A fade in and out under way at once, and one of each more.
constexpr size_t kMadeAhead = 2;
// Space reserved, not a limit; growth beyond it moves the entries, so a reference from make()
// lasts only until the next make().
constexpr size_t kRoom = 8;
}  // namespace

OverlayFades::OverlayFades(engine::Node* node, float fadeSeconds,
                           std::initializer_list<uint8_t> opacities)
    : overlay(node), seconds(fadeSeconds) {
  kept.reserve(kRoom);
  for (uint8_t opacity : opacities) {
    for (size_t i = 0; i < kMadeAhead; ++i) make(opacity);
  }
}

OverlayFades::~OverlayFades() {
  for (Kept& k : kept) k.fade->release();
}

OverlayFades::Kept& OverlayFades::make(uint8_t opacity) {
  engine::Action* fade = engine::fadeTo(seconds, opacity);
  // The index makes each tag unique: the third fade gets 0x0fad2. fadeTo() relies on this to ask
  // the overlay whether that very fade is running.
  fade->setTag(kFirstTag + static_cast<int>(kept.size()));
  fade->retain();
  kept.push_back({fade, opacity});
  return kept.back();
}

void OverlayFades::fadeTo(uint8_t opacity) {
  Kept* free = nullptr;
  for (Kept& k : kept) {
    if (k.opacity == opacity && overlay->taggedAction(k.fade->tag()) != k.fade) {
      free = &k;
      break;
    }
  }
  if (!free) free = &make(opacity);
  overlay->run(free->fade);
}
