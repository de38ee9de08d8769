/*
 * Checks reference counting through a count of live objects. A new object's first reference
 * belongs to the stage's release pool; draining the pool gives it up, and references taken by
 * retain or by a list decide what survives.
 */
#include "engine/base/ref.h"

#include <gtest/gtest.h>

#include "engine/stage/stage.h"

namespace engine {
namespace {

struct Counted : RefCounted {
  static inline int alive = 0;
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  bool init() { return true; }
};

TEST(RefCounted, PoolReleasesUnretainedObjectsAtDrain) {
  Stage stage;
  Counted* kept = makeAutoreleased<Counted>();
  makeAutoreleased<Counted>();
  kept->retain();
  EXPECT_EQ(Counted::alive, 2);
  stage.releasePool().drain();
  EXPECT_EQ(Counted::alive, 1);
  kept->release();
  EXPECT_EQ(Counted::alive, 0);
}

TEST(RefList, HoldsOneReferencePerEntry) {
  Stage stage;
  RefList<Counted> list;
  Counted* a = makeAutoreleased<Counted>();
  list.pushBack(a);
  list.pushBack(a);
  stage.releasePool().drain();
  // The pool's reference is gone; these two are the list's, one for each pushBack.
  EXPECT_EQ(a->refCount(), 2u);
  EXPECT_TRUE(list.eraseObject(a));
  EXPECT_EQ(a->refCount(), 1u);
  RefList<Counted> copy = list;
  EXPECT_EQ(a->refCount(), 2u);
  list.clear();
  copy.clear();
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
}  // namespace engine
