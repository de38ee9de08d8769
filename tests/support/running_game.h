#pragma once
// A normal run under way on the real game: the menu's start, the loading, the
// fade, the run started as the start panel starts it, and the drop-in landed.

#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item.h"
#include "track/item_obj.h"
#include "support/game_harness.h"

namespace engine::testing {

// The profile of a player past the tutorial.
inline StoredProfile pastTheTutorial() { return {.firstGame = false}; }

// The game scene of a run whose runner is running on top of the track; null
// when the game did not get there.
inline GameScene* startRunningGame(GameHarness& game) {
  game.frames(1);
  if (!game.tapWidget(246)) return nullptr;
  game.seconds(3);
  GameScene* scene = GameScene::getInstance();
  if (!scene) return nullptr;
  if (!scene->isTeachMode()) scene->setGameStart();
  game.seconds(0.6);  // the drop-in takes 0.5 s
  return scene->getRunner()->getState() == RUNNER_RUN ? scene : nullptr;
}

// Takes the track out of the run: no ticks, no scroll, so nothing comes to
// the runner but what a test brings.
inline void holdTrack(GameScene* scene) {
  scene->removeTimer("update");
  scene->getGround()->stopActions();
}

// Kills the runner as a hazard would: through the contact handler.
inline void hitHazard(GameScene* scene) {
  Item* record = Item::create();
  record->setItemType(ITEM_ZHANGAI);
  record->setImgName("dici");
  engine::Contact contact;
  contact.nodeA = scene->getRunner();
  contact.nodeB = ItemObj::creatObj(record);
  scene->onContactBegin(contact);
}

// Effects played with that file so far.
inline int countEffect(GameHarness& game, const char* file) {
  int n = 0;
  for (const auto& call : game.audio().calls()) n += call.op == AudioOp::PlayEffect && call.path == file;
  return n;
}

}  // namespace engine::testing
