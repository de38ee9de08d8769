/*
 * Makes blank item records for callers to fill.
 */
#include "track/item.h"

// A caller keeping the record must retain it.
Item* Item::create() {
  auto* item = new Item();
  item->autorelease();
  return item;
}
