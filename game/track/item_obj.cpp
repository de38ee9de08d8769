#include "track/item_obj.h"

#include <cmath>

#include "engine/action/action.h"
#include "engine/gfx/armature.h"
#include "engine/physics/physics.h"
#include "profile/game_data.h"
#include "scene/contact_categories.h"
#include "track/game_ground.h"

namespace {

// A flying coin covers this many points a frame, whatever the frame time.
constexpr float kCoinStep = 22;
// A dart turns 180 degrees in this many seconds, forever.
constexpr float kDartTurnSeconds = 1.5f;
constexpr float kDartTurnDegrees = 180;
// Tag of the dart's rotation, so that re-arming never adds a second one.
constexpr int kDartTurnTag = 0x5417;
// The first game's tutorial items reach from the bottom of the screen to its top.
constexpr float kTeachBodyHeight = 540;
constexpr const char* kFirePath = "particle/fire.plist";
constexpr const char* kPickupArmature = "donghua";

struct Flip {
  float x, y;
};

// The record's flip code as the node's scale.
Flip flipOf(int code) {
  switch (code) {
    case 2:
    case 3: return {-1, -1};
    case 4:
    case 7: return {1, -1};
    case 5:
    case 6: return {-1, 1};
    default: return {1, 1};
  }
}

bool isObstacle(ITEM_TYPE type) {
  return type == ITEM_ZHANGAI || type == ITEM_ZHANGAI_JIAN || type == ITEM_ZHANGAI_HUO ||
         type == ITEM_ZHANGAI_FEIBIAO;
}

// Pickups whose body is a quarter of their picture's width.
bool hasNarrowBody(ITEM_TYPE type) {
  return type == ITEM_SPEED || type == ITEM_AUTOMOVE || type == ITEM_JIANMONEY;
}

}  // namespace

ItemObj* ItemObj::creatObj(Item* item) {
  auto* object = new ItemObj();
  if (!object->init() || !object->initWithItem(item)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

bool ItemObj::initWithItem(Item* item) {
  setPX(item->getPX());
  setPY(item->getPY());
  setItemType(item->getItemType());
  setImgName(item->getImgName());
  setFanzhuan(item->getFanzhuan());
  const ITEM_TYPE type = record.getItemType();
  setTag(type);

  buildPicture();
  size = sprite ? sprite->contentSize() : engine::Size{};
  setHurtHero(isObstacle(type));
  if (type == ITEM_ZHANGAI_JIAN) size.height /= 2;
  Flip flip = flipOf(record.getFanzhuan());
  setScaleX(flip.x);
  setScaleY(flip.y);
  setPX(item->getPX() + size.width / 2);
  setPY(item->getPY() + size.height / 2);
  setPosition(record.getPX(), record.getPY());
  setHasChangeSize(false);
  if (isTeachType(type) && GameData::getInstance()->getIsFirstGame()) {
    size.height = kTeachBodyHeight;
    setHasChangeSize(true);
  }
  // Narrowed after the position was taken, so the body stays centred.
  if (hasNarrowBody(type)) size.width /= 4;
  initBody();
  reSetAddToGround();
  return true;
}

void ItemObj::buildPicture() {
  // A cell whose tile names no picture was logged by the map load.
  const std::string imgName = record.getImgName();
  if (imgName.empty()) return;
  sprite = engine::Sprite::fromFrameName(imgName + ".png");
  if (!sprite) return;
  addChild(sprite);
  const ITEM_TYPE type = record.getItemType();
  if (type == ITEM_ZHANGAI_HUO) {
    // The obstacle's own picture stays hidden; its flames show where it burns.
    sprite->setVisible(false);
    fire = engine::ParticleSystem::create(kFirePath);
    if (fire) {
      fire->setMotion(engine::ParticleMotion::Grouped);
      addChild(fire);
    }
  } else if (type == ITEM_ADDHP || type == ITEM_ADDFUHUO) {
    sprite->setVisible(false);
    if (engine::Armature* armature = engine::Armature::create(kPickupArmature)) {
      addChild(armature);
      armature->animation().play(imgName, -1, -1);
    }
  }
}

void ItemObj::initBody() {
  if (record.getItemType() == ITEM_HERO || !(size.width > 0 && size.height > 0)) {
    engine::setPhysicsBody(this, nullptr);
    return;
  }
  // A tutorial item's box grows and shrinks back as its prompt comes and
  // goes: the one body takes the new size.
  if (engine::PhysicsBody* kept = engine::physicsBodyOf(this)) {
    kept->reshape(size);
    return;
  }
  engine::PhysicsBody* body = engine::PhysicsBody::outline(size, 1);
  if (!body) return;
  body->setCategories(contact_categories::kItem);
  body->setCollidesWith(contact_categories::kRunner);
  body->setReportsWith(contact_categories::kRunner);
  engine::setPhysicsBody(this, body);
}

void ItemObj::reSetBody() {
  if (!hasChangeSize) return;
  size = sprite ? sprite->contentSize() : engine::Size{};
  initBody();
  setHasChangeSize(false);
}

void ItemObj::setFirstGameBody() {
  if (hasChangeSize) return;
  size.height = kTeachBodyHeight;
  setHasChangeSize(true);
  initBody();
}

void ItemObj::reSetAddToGround() {
  setDead(false);
  setVisible(true);
  setHasAddToGround(false);
  setIsAutoMoving(false);
  setHasBeAtt(false);
  reSetHurt();
  reSetAction();
}

void ItemObj::reSetAction() {
  if (record.getItemType() != ITEM_ZHANGAI_FEIBIAO) return;
  // One rotation at one speed: a dart keeps the turn it already has (the track
  // takes objects off without clean-up), so re-arming neither stacks a second
  // one nor allocates.
  if (taggedAction(kDartTurnTag)) return;
  engine::Action* turn = engine::forever(engine::rotateBy(kDartTurnSeconds, kDartTurnDegrees));
  turn->setTag(kDartTurnTag);
  run(turn);
}

void ItemObj::setHurt() {
  if (sprite) sprite->setColor({255, 0, 0});
}

void ItemObj::reSetHurt() {
  if (sprite) sprite->setColor(engine::Color3::white());
}

void ItemObj::update(float) {
  if (!hasAddToGround || !isVisible() || !isAutoMoving || !parent()) return;
  if (curLayer) target = curLayer->getRunnerPostionsInLayer();
  engine::Vec2 at = position();
  float angle = std::atan2(target.y - at.y, target.x - at.x);
  setPosition(at.x + std::cos(angle) * kCoinStep, at.y + std::sin(angle) * kCoinStep);
}
