#pragma once
// One item record read from an occupied cell of a level map.

#include <string>

#include "defs/game_defs.h"
#include "engine/base/ref.h"

class Item : public engine::RefCounted {
 public:
  // A blank record (0, 0, ITEM_NULL, no picture, no flip), autoreleased.
  static Item* create();

  // x of the cell's left edge, points from the map's left edge.
  virtual float getPX() const { return px; }
  virtual void setPX(float x) { px = x; }
  // 540 minus the cell row's offset from the map's top: the row's top edge on screen.
  virtual float getPY() const { return py; }
  virtual void setPY(float y) { py = y; }
  virtual ITEM_TYPE getItemType() const { return itemType; }
  virtual void setItemType(ITEM_TYPE type) { itemType = type; }
  // The picture's frame name without ".png".
  virtual std::string getImgName() const { return imgName; }
  virtual void setImgName(std::string name) { imgName = std::move(name); }
  // The flip code; ItemObj turns it into the node's scale.
  virtual int getFanzhuan() const { return fanzhuan; }
  virtual void setFanzhuan(int code) { fanzhuan = code; }

 private:
  float px = 0;
  float py = 0;
  ITEM_TYPE itemType = ITEM_NULL;
  std::string imgName;
  int fanzhuan = 0;
};
