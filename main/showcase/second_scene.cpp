/*
 * Builds a scene with a pulsing title that gives way to a new first scene after kStaySeconds. As
 * the first scene's button leads here, the showcase can go round without end.
 */
#include "engine/action/action.h"
#include "engine/gfx/text.h"
#include "engine/stage/stage.h"
#include "showcase/showcase.h"

namespace flipside::demo {
namespace {
constexpr float kStaySeconds = 3.0f;
}

engine::Scene* secondScene() {
  engine::Scene* scene = engine::Scene::create();
  scene->addChild(engine::ColorLayer::create({250, 200, 90, 255}));
  if (engine::Text* title = engine::Text::create("demo/font.fnt", "Second scene")) {
    title->setPosition(480, 300);
    title->setScale(1.5f);
    // Swings between 1.5 and 1.7 every 1.2 s, starting from the scale set above.
    title->run(engine::forever(
        engine::sequence({engine::scaleTo(0.6f, 1.7f), engine::scaleTo(0.6f, 1.5f)})));
    scene->addChild(title);
  }
  // Run on the scene, not the title, so the return happens even if the title failed to load.
  scene->run(engine::sequence({engine::delay(kStaySeconds), engine::call([] {
                                 if (engine::Stage* stage = engine::Stage::current()) {
                                   stage->replace(firstScene(), kFadeSeconds);
                                 }
                               })}));
  return scene;
}

}  // namespace flipside::demo
