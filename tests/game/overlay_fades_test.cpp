// The overlay's kept fades against fresh ones: fades that overlap (a prompt
// answered at once, a skill fired under a fading panel) give the overlay the
// same opacity, step for step, as new fades run from the same places would.
#include "scene/overlay_fades.h"

#include <gtest/gtest.h>

#include "engine/action/action.h"
#include "engine/scene/node.h"
#include "support/stage_harness.h"

namespace {

TEST(OverlayFades, OverlappingFadesGoAsFreshFadesWould) {
  engine::testing::StageHarness h;
  engine::Node* kept = engine::Node::create();
  engine::Node* fresh = engine::Node::create();
  h.scene()->addChild(kept);
  h.scene()->addChild(fresh);
  constexpr float kSeconds = 0.5f;
  OverlayFades fades(kept, kSeconds, {100, 0});
  struct Start {
    uint8_t from;  // set just before the fade, as the scene does
    uint8_t to;
    int framesAfter;
  };
  // In, out before it ends, in again at once, twice more in than made ahead,
  // then each to its end and once more.
  const Start starts[] = {{0, 100, 10}, {100, 0, 5},  {0, 100, 1},   {0, 100, 2},
                          {0, 100, 3},  {100, 0, 40}, {0, 100, 40}, {100, 0, 40}};
  int frame = 0;
  for (const Start& s : starts) {
    kept->setOpacity(s.from);
    fresh->setOpacity(s.from);
    fades.fadeTo(s.to);
    fresh->run(engine::fadeTo(kSeconds, s.to));
    for (int i = 0; i < s.framesAfter; ++i, ++frame) {
      h.frames(1);
      ASSERT_EQ(kept->opacity(), fresh->opacity()) << "frame " << frame;
    }
  }
  EXPECT_EQ(kept->opacity(), 0);
  EXPECT_EQ(kept->actionCount(), 0u);
}

}  // namespace
