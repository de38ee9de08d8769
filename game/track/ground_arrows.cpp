// The track's arrow waves: every 40 s of run time one to three arrows are
// announced by a countdown and launched 3 s of run time later. The arrows and
// their flights are made once and fly again wave after wave.
#include "engine/action/armed_move.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "profile/sound_manage.h"
#include "profile/tools.h"
#include "scene/game_scene.h"
#include "track/arrow_flight.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/timers.h"

namespace {

constexpr int kArrowZ = 15;
constexpr int kFlightTag = 0xa770;
using arrow_flight::kScreenWidth;

}  // namespace

void GameGround::updateJian(float dt) {
  // The tutorial run has no arrows and its arrow clock stands still.
  bool teaching = curScene ? curScene->isTeachMode() : false;
  if (teaching) return;
  arrowTimer += dt;
  if (arrowPending) {
    if (timers::reached(arrowTimer, arrowDelay)) {
      arrowPending = false;
      arrowTimer = 0;
      addJianToGround();
    }
  } else if (timers::reached(arrowTimer, timers::kArrowInterval)) {
    creatJian();
  }
}

bool GameGround::makeArrow() {
  Item* record = Item::create();
  record->setImgName(arrow_flight::kPicture);
  record->setItemType(ITEM_ZHANGAI_JIAN);
  record->setFanzhuan(0);
  ItemObj* arrow = ItemObj::creatObj(record);
  engine::ArmedMove* flight = engine::ArmedMove::create(nullptr);
  if (!arrow || !flight) return false;
  flight->setTag(kFlightTag);
  arrow->retain();
  flight->retain();
  arrowPool.push_back({arrow, flight});
  return true;
}

ItemObj* GameGround::takeArrow(int x, int y) {
  ItemObj* arrow = nullptr;
  for (const PooledArrow& kept : arrowPool) {
    // A wave's arrow leaves the track once it has flown past the edge, long
    // before the next wave; a replay takes it off sooner.
    if (!kept.arrow->parent() && !arrows.contains(kept.arrow) && !liveItems.contains(kept.arrow)) {
      arrow = kept.arrow;
      break;
    }
  }
  if (!arrow && makeArrow()) arrow = arrowPool.back().arrow;
  if (!arrow) return nullptr;
  // Where a new arrow of this corner would stand: its picture's centre.
  const engine::Size size = arrow->getSize();
  arrow->setPX(static_cast<float>(x) + size.width / 2);
  arrow->setPY(static_cast<float>(y) + size.height / 2);
  arrow->setPosition(arrow->getPX(), arrow->getPY());
  arrow->reSetAddToGround();
  // Taken off while a panel held the track, it would keep that hold.
  pauseTree(arrow, false);
  return arrow;
}

void GameGround::creatJian() {
  emptyKeepingRoom(arrows);
  arrowCount = Tools::getRandomWithTime(1, arrow_flight::kMostPerWave);
  for (int i = 0; i < arrowCount; ++i) {
    int x = Tools::getRandomWithTime(arrow_flight::kNearest, arrow_flight::kFarthest);
    int y = Tools::getRandomWithTime(arrow_flight::kLowest, arrow_flight::kHighest);
    if (ItemObj* arrow = takeArrow(x, y)) arrows.pushBack(arrow);
    if (curScene) curScene->showJianTime({static_cast<float>(x), static_cast<float>(y)});
  }
  arrowTimer = 0;
  arrowDelay = timers::kArrowDelay;
  arrowPending = true;
  GameData::watcher().waveAnnounced(arrowCount);
}

void GameGround::addJianToGround() {
  const float nodeX = position().x;
  for (ItemObj* o : arrows) {
    o->setHasAddToGround(true);
    o->setIsAutoMoving(false);
    o->setVisible(true);
    o->setCurLayerForm(this);
    o->setHasBeAtt(false);
    o->setPosition(o->getPX() + kScreenWidth - nodeX, o->getPY());
    if (!liveItems.contains(o)) liveItems.pushBack(o);
    addChild(o, kArrowZ);
    for (const PooledArrow& kept : arrowPool) {
      if (kept.arrow != o) continue;
      // A flight cut short by the arrow's leaving still waits in the runner:
      // it goes, and the new one starts with the next step as a new move would.
      o->stopTagged(kFlightTag);
      kept.flight->arm(arrow_flight::kFlightSeconds,
                       {o->getPX() - nodeX - arrow_flight::kOvershoot, o->getPY()});
      o->run(kept.flight);
    }
  }
  SoundManage::getInstance()->playEffect(SOUND_JIAN);
  GameData::watcher().waveLaunched();
}
