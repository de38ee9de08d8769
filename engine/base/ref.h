#pragma once
// Intrusive reference counting with a per-frame release pool.
//
// Factories hand out raw pointers that the release pool holds until the end
// of the current frame; whoever wants to keep an object retains it (a parent
// node, a RefList). Objects are never deleted while a callback of theirs runs:
// the dispatchers retain the object for the duration of the call.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/services.h"

namespace engine {

class RefCounted {
 public:
  RefCounted() = default;
  RefCounted(const RefCounted&) = delete;
  RefCounted& operator=(const RefCounted&) = delete;
  virtual ~RefCounted() = default;

  // Adds one owner.
  void retain() { ++refs_; }
  // Drops one owner; deletes the object when none is left. Inline: every
  // pass of the stage holds and lets go of each object it visits.
  void release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
  }
  // Hands one owner to the release pool: released when the frame ends.
  // Without a stage there is no pool: the owner is released at once, after
  // one log line, and the result is null (a new object is then gone).
  RefCounted* autorelease();
  // Number of owners, the pool's included.
  uint32_t refCount() const { return refs_; }

 private:
  uint32_t refs_ = 1;
};

// Holds the objects that factories hand out until the frame ends; one
// belongs to the stage.
class ReleasePool {
 public:
  ReleasePool() = default;
  ~ReleasePool() { drain(); }
  ReleasePool(const ReleasePool&) = delete;
  ReleasePool& operator=(const ReleasePool&) = delete;
  void add(RefCounted* object) { objects_.push_back(object); }
  // Releases every object added so far, including those added while draining.
  void drain();
  size_t size() const { return objects_.size(); }

 private:
  std::vector<RefCounted*> objects_;
  std::vector<RefCounted*> draining_;
};

// Hands a new object's one reference to the release pool; returns it as it
// came, or null when there is no stage (the object is then gone).
template <typename T>
T* autoreleased(T* object) {
  return object->autorelease() ? object : nullptr;
}

// Allocates a T, runs its init(args...) and hands it to the release pool.
// Returns null (and deletes the object) when init fails; null, with one log
// line, when no stage exists.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
  if (!haveStage("a new object")) return nullptr;
  T* object = new T();
  if (!object->init(static_cast<Args&&>(args)...)) {
    delete object;
    return nullptr;
  }
  return autoreleased(object);
}

// An owning list: one reference per entry.
template <typename T>
class RefList {
 public:
  RefList() = default;
  RefList(const RefList& other) : items_(other.items_) {
    for (T* item : items_) item->retain();
  }
  RefList& operator=(const RefList& other) {
    if (this != &other) {
      RefList copy(other);
      swap(copy);
    }
    return *this;
  }
  ~RefList() { clear(); }

  void pushBack(T* item) {
    item->retain();
    items_.push_back(item);
  }
  void insert(size_t index, T* item) {
    item->retain();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), item);
  }
  void erase(size_t index) {
    T* item = items_[index];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    item->release();
  }
  // Removes the first entry equal to item; returns whether there was one.
  bool eraseObject(T* item) {
    for (size_t i = 0; i < items_.size(); ++i) {
      if (items_[i] == item) {
        erase(i);
        return true;
      }
    }
    return false;
  }
  bool contains(const T* item) const {
    for (T* each : items_) {
      if (each == item) return true;
    }
    return false;
  }
  void clear() {
    std::vector<T*> old;
    old.swap(items_);
    for (T* item : old) item->release();
  }
  void reserve(size_t n) { items_.reserve(n); }
  void swap(RefList& other) { items_.swap(other.items_); }

  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* at(size_t index) const { return items_[index]; }
  T* operator[](size_t index) const { return items_[index]; }
  T* back() const { return items_.back(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};

// Keeps an object alive for a scope (a callback's duration).
class RetainScope {
 public:
  explicit RetainScope(RefCounted* object) : object_(object) {
    if (object_) object_->retain();
  }
  RetainScope(const RetainScope&) = delete;
  RetainScope& operator=(const RetainScope&) = delete;
  ~RetainScope() {
    if (object_) object_->release();
  }

 private:
  RefCounted* object_;
};

}  // namespace engine
