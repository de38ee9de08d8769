#include "engine/base/ref.h"

#include <cassert>

#include "engine/base/services.h"

namespace engine {

void RefCounted::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

RefCounted* RefCounted::autorelease() {
  if (haveStage("the release pool")) services().releasePool->add(this);
  return this;
}

void ReleasePool::drain() {
  // Releasing can destroy objects whose destructors autorelease others;
  // keep draining until nothing is left.
  while (!objects_.empty()) {
    draining_.swap(objects_);
    for (RefCounted* object : draining_) object->release();
    draining_.clear();
  }
}

}  // namespace engine
