#pragma once
// A live item on the track: the picture of one map item (or of a flying
// arrow), its contact body, and the flags through which the track, the
// powers and the contact handler manage it. Built once during loading and
// re-armed each time its segment is laid again.

#include <string>

#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/scene/node.h"
#include "track/item.h"

class GameGround;

class ItemObj : public engine::Node {
 public:
  // The object of a record, autoreleased; it copies the record and keeps no pointer to it.
  static ItemObj* creatObj(Item* item);
  bool initWithItem(Item* item);

  // An edge box of the size field (the body it has, reshaped); none while the size is
  // empty (no picture) or for a "hero" cell, which must never pass for the runner.
  void initBody();
  // Back to the picture-sized body after a tutorial enlargement; else nothing.
  void reSetBody();
  // While the first-game flag is set, tutorial items (types 11 to 20) carry a
  // body as high as the screen, so a trigger cannot be jumped over or passed
  // below; reSetBody undoes it.
  void setFirstGameBody();
  // Ready for a new pass: visible, not dead, not on the track, not flying,
  // not targeted, untinted, its own action running.
  void reSetAddToGround();
  void reSetAction();
  void setCurLayerForm(GameGround* layer) { curLayer = layer; }
  GameGround* getCurLayer() const { return curLayer; }
  // The body's size, points.
  engine::Size getSize() const { return size; }
  bool getCanHurtHero() const { return hurtHero; }
  // Red tint: the obstacle that killed the runner.
  void setHurt();
  void reSetHurt();
  // The coin flight: 22 points a frame toward the runner while auto moving.
  void update(float dt) override;

  // The picture, or null when the record names none that the sheets hold.
  engine::Sprite* getSprite() const { return sprite; }
  // The flames of a fire obstacle (its own picture stays hidden), else null.
  engine::ParticleSystem* getFire() const { return fire; }

  // The record's values, PX and PY at the picture's centre.
  virtual float getPX() const { return record.getPX(); }
  virtual void setPX(float x) { record.setPX(x); }
  virtual float getPY() const { return record.getPY(); }
  virtual void setPY(float y) { record.setPY(y); }
  virtual ITEM_TYPE getItemType() const { return record.getItemType(); }
  virtual void setItemType(ITEM_TYPE type) { record.setItemType(type); }
  virtual std::string getImgName() const { return record.getImgName(); }
  virtual void setImgName(std::string name) { record.setImgName(std::move(name)); }
  virtual int getFanzhuan() const { return record.getFanzhuan(); }
  virtual void setFanzhuan(int code) { record.setFanzhuan(code); }
  virtual bool getHurtHero() const { return hurtHero; }
  virtual void setHurtHero(bool hurt) { hurtHero = hurt; }
  virtual bool getIsAutoMoving() const { return isAutoMoving; }
  virtual void setIsAutoMoving(bool moving) { isAutoMoving = moving; }
  virtual bool getHasAddToGround() const { return hasAddToGround; }
  virtual void setHasAddToGround(bool added) { hasAddToGround = added; }
  virtual bool getHasBeAtt() const { return hasBeAtt; }
  virtual void setHasBeAtt(bool attacked) { hasBeAtt = attacked; }
  virtual bool getDead() const { return dead; }
  virtual void setDead(bool isDead) { dead = isDead; }
  virtual bool getHasChangeSize() const { return hasChangeSize; }
  virtual void setHasChangeSize(bool changed) { hasChangeSize = changed; }

  // Tutorial items: the types whose body the first game enlarges.
  static bool isTeachType(ITEM_TYPE type) {
    return type >= ITEM_TEACH_DOWN && type <= ITEM_ADDSKILL;
  }

 private:
  void buildPicture();

  // The object's own copy of the record it was built from (the map keeps the
  // original); never shared, so never retained or released.
  Item record;
  bool hurtHero = false;
  bool isAutoMoving = false;
  bool hasAddToGround = false;
  bool hasBeAtt = false;
  bool dead = false;
  bool hasChangeSize = false;
  engine::Vec2 target;
  GameGround* curLayer = nullptr;
  engine::Sprite* sprite = nullptr;
  engine::ParticleSystem* fire = nullptr;
  engine::Size size;
};
