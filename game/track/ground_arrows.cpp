// The track's arrow waves: every 40 s of run time one to three arrows are
// announced by a countdown and launched 3 s of run time later.
#include "engine/action/action.h"
#include "profile/sound_manage.h"
#include "profile/tools.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/timers.h"
#include "track/track_events.h"

namespace {

constexpr int kArrowZ = 15;
constexpr float kScreenWidth = 960;
// An arrow flies this far past the screen's left edge, in track points, in this long.
constexpr float kArrowOvershoot = 1000;
constexpr float kArrowFlightSeconds = 2.3f;
constexpr const char* kArrowPicture = "jiantou";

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

void GameGround::creatJian() {
  arrows.clear();
  arrowCount = Tools::getRandomWithTime(1, 3);
  for (int i = 0; i < arrowCount; ++i) {
    int x = Tools::getRandomWithTime(300, 700);
    int y = Tools::getRandomWithTime(200, 400);
    Item* record = Item::create();
    record->setImgName(kArrowPicture);
    record->setItemType(ITEM_ZHANGAI_JIAN);
    record->setFanzhuan(0);
    record->setPX(static_cast<float>(x));
    record->setPY(static_cast<float>(y));
    if (ItemObj* arrow = ItemObj::creatObj(record)) {
      arrow->reSetAddToGround();
      arrows.pushBack(arrow);
    }
    if (curScene) curScene->showJianTime({static_cast<float>(x), static_cast<float>(y)});
  }
  arrowTimer = 0;
  arrowDelay = timers::kArrowDelay;
  arrowPending = true;
  track_events::tell({TrackEvent::Kind::Wave, arrowCount});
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
    o->run(engine::moveTo(kArrowFlightSeconds,
                                {o->getPX() - nodeX - kArrowOvershoot, o->getPY()}));
  }
  SoundManage::getInstance()->playEffect(SOUND_JIAN);
  track_events::tell({TrackEvent::Kind::Launch});
}
