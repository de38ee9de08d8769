#include "track/game_ground.h"

#include <cmath>
#include <vector>

#include "engine/action/action.h"
#include "engine/action/armed_move.h"
#include "engine/gfx/particles.h"
#include "engine/stage/stage.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "profile/tools.h"
#include "scene/game_scene.h"
#include "track/arrow_flight.h"
#include "track/item_obj.h"
#include "track/map_manager.h"
#include "track/particle_effect.h"
#include "track/timers.h"

namespace {

constexpr float kScreenWidth = 960;
constexpr float kScreenHeight = 540;
// Items join the track this far beyond the right edge and leave it this far
// beyond the left edge.
constexpr int kAddMargin = 200;
constexpr int kDeadMargin = 200;
// A scroll move takes 2.5 s per screen width: 384 points a second.
constexpr float kSecondsPerScreen = 2.5f;
// The ground's underside. A tile's centre sits half a tile above it, 20
// points lower when the track is made and 19 from the first move on.
constexpr float kUnderside = 145;
constexpr float kTileLiftAtCreation = -20;
constexpr float kTileLiftWhenScrolling = -19;
constexpr int kTileZ = 10;
constexpr int kItemZ = 0;
// The first game lays its two maps and then nothing: the next move lasts about 30 days.
constexpr int kNoMoreSegments = 999999999;
constexpr int kRegularMaps = MapManager::kMapCount - MapManager::kFirstRegularMap;
constexpr std::array<int, 4> kTransitMaps = {2, 3, 4, 5};
// Room for the arrows of the waves that can be in flight besides the maps' items.
constexpr size_t kArrowRoom = 16;
// Room among the track's children for what is not an item: tiles, ribbon, bullets, effects.
constexpr size_t kChildRoom = 32;
// A track without a scene (tools, benchmarks) aims at where the runner stands.
constexpr engine::Vec2 kRunnerSpot{230, 200};
constexpr int kScrollTag = 0x7ac;

float visibleWidth() {
  engine::Stage* stage = engine::Stage::current();
  return stage ? stage->visibleSize().width : kScreenWidth;
}

}  // namespace

GameGround* GameGround::create() { return engine::makeAutoreleased<GameGround>(); }

GameGround::~GameGround() {
  DArray::freeArray(order);
  if (scrollMove) scrollMove->release();
  for (PooledArrow& kept : arrowPool) {
    kept.flight->release();
    kept.arrow->release();
  }
}

void GameGround::emptyKeepingRoom(engine::RefList<ItemObj>& list) {
  while (!list.empty()) list.erase(list.size() - 1);
}

bool GameGround::init() {
  if (!Node::init()) return false;
  wudiPending = false;
  canUseWudi = true;
  wudiCooldown = 0;
  arrowTimer = 0;
  arrowPending = false;
  segmentDistance = 0;
  // Every list has room for every object at once, so that no lay or tick grows one.
  size_t room = MapManager::getInstance()->totalItemObjs() + kArrowRoom;
  for (auto* list : {&liveItems, &attackTargets, &onScreenHazards, &deadItems}) list->reserve(room);
  arrows.reserve(arrow_flight::kMostPerWave);
  arrowPool.reserve(kArrowRoom);
  for (int i = 0; i < arrow_flight::kMostPerWave; ++i) makeArrow();
  reserveChildren(room + kChildRoom);
  order = static_cast<int*>(DArray::array_new(sizeof(int), kRegularMaps));
  scrollMove = engine::ArmedMove::create([this] { updateGroundMove(); });
  if (!scrollMove) return false;
  scrollMove->retain();
  scrollMove->setTag(kScrollTag);
  orderPosition = 0;
  transitToggle = false;
  creatFirstItemGround();
  setAutoMove(false, 0);
  setAutoAtt(false, 0);
  creatStreak();
  setPause(false);
  setPauseBySkill(false);
  if (engine::Sprite* first = engine::Sprite::create("diceng.png")) {
    tiles[0] = first;
    for (size_t i = 1; i < tiles.size(); ++i) tiles[i] = engine::Sprite::fromTexture(first->texture());
    for (engine::Sprite* tile : tiles) addChild(tile, kTileZ);
    placeTiles(kTileLiftAtCreation);
  }
  addTimer("streak", [this](float dt) { updateStreak(dt); }, 0.01);
  return true;
}

void GameGround::placeTiles(float lift) {
  if (!tiles[0]) return;
  engine::Size tile = tiles[0]->contentSize();
  float left = visibleWidth() / 2 - position().x;
  for (size_t i = 0; i < tiles.size(); ++i) {
    tiles[i]->setPosition(static_cast<float>(i) * tile.width + left,
                          tile.height / 2 + kUnderside + lift);
  }
}

// --- scrolling ---

void GameGround::startScrollMove() {
  if (!scrollMove) return;
  float seconds = static_cast<float>(segmentWidth) * kSecondsPerScreen / kScreenWidth;
  scrollMove->arm(seconds, {position().x - static_cast<float>(segmentWidth), 0});
  // Armed from its own landing it is still running; after a stop it runs again.
  if (taggedAction(kScrollTag) != scrollMove) run(scrollMove);
  placeTiles(kTileLiftWhenScrolling);
}

void GameGround::updateGroundFirstMove() {
  // One chain of moves at a time: a second start would double the speed.
  stopTagged(kScrollTag);
  startScrollMove();
}

void GameGround::updateGroundMove() {
  startScrollMove();
  segmentDistance = segmentWidth;
}

// --- segments ---

void GameGround::creatFirstItemGround() {
  if (GameData::getInstance()->getIsFirstGame()) {
    order[0] = 0;
    order[1] = 1;
    orderLength = 2;
  } else {
    for (int i = 0; i < kRegularMaps; ++i) order[i] = MapManager::kFirstRegularMap + i;
    orderLength = kRegularMaps;
    Tools::getRandomArrayInArray(order, orderLength);
  }
  orderPosition = 0;
  currentMap = order[0];
  creatGround(currentMap);
  orderPosition = 1;
}

void GameGround::creatNextItemGround() {
  if (GameData::getInstance()->getIsFirstGame() && orderPosition > 1) {
    segmentWidth = kNoMoreSegments;
    segmentDistance = 0;
  } else if (orderPosition < orderLength) {
    currentMap = order[orderPosition];
    creatGround(currentMap);
    ++orderPosition;
  } else if (!transitToggle) {
    transitToggle = true;
    creatZhongZhuanItemGround();
  } else {
    transitToggle = false;
    creatFirstItemGround();
  }
}

void GameGround::creatZhongZhuanItemGround() {
  int k = Tools::getRandomWithTime(0, static_cast<int>(kTransitMaps.size()) - 1);
  currentMap = kTransitMaps[static_cast<size_t>(k)];
  creatGround(currentMap);
}

void GameGround::creatGround(int map) {
  MapManager* manager = MapManager::getInstance();
  // A practice run lays its one map as every segment, whatever the order says.
  if (manager->hasPracticeMap()) map = manager->nextPracticeSlot();
  if (!manager->hasMap(map)) return;
  const bool firstGame = GameData::getInstance()->getIsFirstGame();
  const float left = -position().x;
  for (ItemObj* o : manager->getItemObjs(map)) {
    if (o->parent()) {
      // Off without clean-up: a dart keeps its one rotation for the next pass.
      o->stopUpdates();
      o->removeFromParent(false);
    }
    // Until its first contact a tutorial item keeps the body that cannot be passed.
    if (firstGame && ItemObj::isTeachType(o->getItemType())) {
      o->setFirstGameBody();
    } else {
      o->reSetBody();
    }
    o->setVisible(true);
    o->reSetAddToGround();
    o->setIsAutoMoving(false);
    o->setPosition(o->getPX() + left + kScreenWidth, o->getPY());
    // An object still listed from its map's last pass is listed once.
    if (!liveItems.contains(o)) liveItems.pushBack(o);
  }
  segmentWidth = static_cast<int>(manager->getMap(map)->getCurMapContentSize().width);
  segmentDistance = 0;
  GameData::watcher().segmentLaid(map, segmentWidth);
}

void GameGround::reSetMap() { creatNextItemGround(); }

// --- the tick ---

void GameGround::update(float dt) {
  if (paused) return;
  if (!canUseWudi) {
    wudiCooldown += dt;
    if (timers::reached(wudiCooldown, timers::kWudiLock)) canUseWudi = true;
  }
  if (addSpeed) {
    speedTimer += dt;
    if (timers::reached(speedTimer, speedDuration)) addSpeed = false;
  }
  if (autoMove) {
    autoMoveTimer += dt;
    if (timers::reached(autoMoveTimer, autoMoveDuration)) {
      autoMoveTimer = 0;
      setAutoMove(false, 0);
    }
  }
  if (autoAtt) {
    autoAttTimer += dt;
    if (timers::reached(autoAttTimer, autoAttDuration)) {
      autoAttTimer = 0;
      setAutoAtt(false, 0);
      if (curScene) curScene->endSkill();
    }
  }
  updateGround(dt);
  if (autoAtt) doSkillLogic();
  if (wudiPending) {
    doWUdi();
    wudiPending = false;
  }
  cleanDead();
  if (pausedBySkill) return;
  updateScore();
  if (segmentDistance >= segmentWidth) reSetMap();
  updateJian(dt);
}

void GameGround::updateGround(float) {
  emptyKeepingRoom(attackTargets);
  emptyKeepingRoom(onScreenHazards);
  const int left = static_cast<int>(-position().x);
  const bool catching = autoMove && curScene;
  const engine::Vec2 runner = catching ? curScene->getCurRunnerPostions() : engine::Vec2{};
  for (ItemObj* o : liveItems) {
    const int x = static_cast<int>(o->position().x);
    if ((x < left - kDeadMargin && o->getHasAddToGround() && !o->getDead()) || !o->isVisible()) {
      o->setDead(true);
      deadItems.pushBack(o);
      continue;
    }
    if (x <= left + static_cast<int>(kScreenWidth) + kAddMargin && !o->getHasAddToGround() &&
        !o->getDead()) {
      o->setHasAddToGround(true);
      o->setIsAutoMoving(false);
      o->setVisible(true);
      o->setCurLayerForm(this);
      o->setHasBeAtt(false);
      addChild(o, kItemZ);
      // The map manager keeps its objects from game to game: one that was on a
      // paused track (left through the pause panel) would keep that hold.
      pauseTree(o, false);
    }
    // Only a coin flying to the runner does anything in its update: the rest,
    // some ninety items on the track, are not stepped at all.
    if (catching && !o->getDead() && o->getItemType() == ITEM_MONEY && o->getHasAddToGround() &&
        !o->getIsAutoMoving() && std::abs(static_cast<float>(x - left) - runner.x) <= 400) {
      o->setIsAutoMoving(true);
      o->startUpdates();
    }
    if (o->getCanHurtHero() && o->getHasAddToGround() && !o->getHasBeAtt() && o->isVisible() &&
        !o->getDead()) {
      const int y = static_cast<int>(o->position().y);
      const engine::Size s = o->getSize();
      const int x2 = static_cast<int>(static_cast<float>(x) + s.width);
      const int y2 = static_cast<int>(static_cast<float>(y) + s.height);
      const int reach = left + static_cast<int>(kScreenWidth) + kAddMargin;
      if (Tools::isRectIntersect(x, y, x2, y2, left, 0, reach, static_cast<int>(kScreenHeight)) &&
          o->getItemType() != ITEM_ZHANGAI_JIAN) {
        attackTargets.pushBack(o);
      }
      if (Tools::isRectIntersect(x, y, x2, y2, left, 0, left + static_cast<int>(kScreenWidth),
                                 static_cast<int>(kScreenHeight))) {
        onScreenHazards.pushBack(o);
      }
    }
  }
}

void GameGround::cleanDead() {
  while (!deadItems.empty()) {
    ItemObj* o = deadItems[0];
    engine::RetainScope keep(o);
    o->setVisible(false);
    o->setIsAutoMoving(false);
    o->stopUpdates();
    o->setHasAddToGround(false);
    o->setHasBeAtt(false);
    o->setPositionX(o->getPX());
    deadItems.erase(0);
    liveItems.eraseObject(o);
    if (o->parent() == this) removeChild(o, false);
  }
}

void GameGround::updateScore() {
  GameData::getInstance()->addScore(1);
  if (curScene) curScene->refshScore();
}

int GameGround::countItemsOnTrack() const {
  int count = 0;
  for (ItemObj* o : liveItems) count += o->parent() == this;
  return count;
}

// --- pause and replay ---

void GameGround::pauseTree(engine::Node* node, bool pause) {
  node->setPaused(pause);
  for (engine::Node* child : node->children()) pauseTree(child, pause);
}

void GameGround::setPause(bool pause) {
  paused = pause;
  if (streak) streak->setPaused(pause);
  // Whole subtrees: a fire's flames and a pickup's animation stand still too.
  for (engine::Node* child : children()) pauseTree(child, pause);
  setPaused(pause || pausedBySkill);
  if (!pause && pausedBySkill) holdArrows(true);
}

void GameGround::removeBullets() {
  // The last run's shots and bursts would fly on into the new run and hide its items.
  std::vector<engine::Node*> leftovers;
  for (engine::Node* child : children()) {
    if (dynamic_cast<ParticleEffect*>(child) || dynamic_cast<engine::ParticleSystem*>(child)) {
      leftovers.push_back(child);
    }
  }
  for (engine::Node* child : leftovers) child->removeFromParent(true);
}

void GameGround::setReplay() {
  segmentDistance = 0;
  while (!liveItems.empty()) {
    ItemObj* o = liveItems[0];
    engine::RetainScope keep(o);
    o->setVisible(false);
    o->setIsAutoMoving(false);
    o->stopUpdates();
    if (o->parent() == this) removeChild(o, false);
    o->setHasAddToGround(false);
    o->setHasBeAtt(false);
    liveItems.erase(0);
  }
  cleanDead();
  emptyKeepingRoom(liveItems);
  emptyKeepingRoom(attackTargets);
  emptyKeepingRoom(onScreenHazards);
  setAutoMove(false, 0);
  setAutoAtt(false, 0);
  setPositionX(0);
  GameData::getInstance()->resetCurRankLevel();
  updateStreakColor();
  removeBullets();
  // The ribbon's points lie where the old run left them; the track jumps back.
  restartStreak();
  // A new run gets its first wave after 40 s of its own.
  if (arrowPending && curScene && curScene->getCountdownLayer()) {
    curScene->getCountdownLayer()->removeAllChildren(true);
  }
  emptyKeepingRoom(arrows);
  arrowPending = false;
  arrowTimer = 0;
  creatFirstItemGround();
  stopActions();
}

engine::Vec2 GameGround::getRunnerPostionsInLayer() const {
  if (curScene) return curScene->getCurRunnerPostionsInGround();
  return kRunnerSpot - position();
}

bool GameGround::isRunnerRunning() const { return curScene && curScene->isRunning(); }
