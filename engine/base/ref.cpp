#include "engine/base/ref.h"

namespace engine {

RefCounted* RefCounted::autorelease() {
  if (!haveStage("the release pool")) {
    release();
    return nullptr;
  }
  services().releasePool->add(this);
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
