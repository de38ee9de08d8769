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

// A destructor may hand a new object to the pool while the pool drains: that
// one goes in the same drain, and so does the one its own destructor hands
// over; none is left for the next frame, none is destroyed twice.
struct Parting : Counted {
  static inline int destroyed = 0;
  explicit Parting(int heirs) : heirs_(heirs) {}
  ~Parting() override {
    ++destroyed;
    if (heirs_ > 0) autoreleased(new Parting(heirs_ - 1));
  }
  int heirs_;
};

TEST(RefCounted, ObjectsAutoreleasedWhileThePoolDrainsGoInThatDrain) {
  Stage stage;
  Parting::destroyed = 0;
  autoreleased(new Parting(3));
  EXPECT_EQ(Counted::alive, 1);
  stage.releasePool().drain();
  EXPECT_EQ(Parting::destroyed, 4);
  EXPECT_EQ(Counted::alive, 0);
  EXPECT_EQ(stage.releasePool().size(), 0u);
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
