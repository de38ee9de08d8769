#pragma once
// The list behind the action runner, the scheduler and the input dispatcher:
// passes walk it while the callbacks they call add and remove entries.
// Removing only marks an entry dead; the dead are swept out once no pass is
// running, so an index stays valid for the whole pass. A pass visits the
// entries that were there when it began (walk up to the size it saw then).
//
// Entries name their node as `target`; a pass skips the dead and those whose
// node is not active, and holds the node alive while it is visited.

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/base/ref.h"

namespace engine {

// Entry has a `bool dead` member.
template <typename Entry>
class PassList {
 public:
  // Room for that many entries, and as many swept in one go, before either grows.
  explicit PassList(size_t room = 0) {
    entries_.reserve(room);
    swept_.reserve(room);
  }
  std::vector<Entry>& entries() { return entries_; }
  const std::vector<Entry>& entries() const { return entries_; }
  bool passing() const { return depth_ > 0; }

  void markDead(Entry& entry) {
    entry.dead = true;
    dirty_ = true;
  }

  // Marks the pass; end it with endPass so that the dead are swept after it.
  void beginPass() { ++depth_; }
  // removed(entry) is told of each swept entry, after the list is consistent.
  template <typename Removed>
  void endPass(Removed removed) {
    --depth_;
    sweepWhenIdle(removed);
  }

  // One pass: visit(index) for each live entry of an active target that was
  // there when the pass began, then the sweep (see endPass). By index, not
  // reference: a visit may add entries and so move them all.
  template <typename Visit, typename Removed>
  void pass(Visit visit, Removed removed) {
    beginPass();
    size_t count = entries_.size();  // entries added during the pass wait for the next
    for (size_t i = 0; i < count; ++i) {
      if (entries_[i].dead || !entries_[i].target->isActive()) continue;
      RetainScope keepTarget(entries_[i].target);
      visit(i);
    }
    endPass(removed);
  }

  // Sweeps now unless a pass is running (the pass sweeps when it ends).
  template <typename Removed>
  void sweepWhenIdle(Removed removed) {
    while (dirty_ && depth_ == 0) {
      dirty_ = false;
      size_t kept = 0;
      for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) {
          swept_.push_back(std::move(entries_[i]));
        } else {
          if (kept != i) entries_[kept] = std::move(entries_[i]);
          ++kept;
        }
      }
      entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
      // What the removal callbacks remove in turn waits for the next round:
      // they may destroy objects whose destructors come back to this list.
      ++depth_;
      for (Entry& entry : swept_) removed(entry);
      swept_.clear();
      --depth_;
    }
  }

 private:
  std::vector<Entry> entries_;
  std::vector<Entry> swept_;  // kept for its capacity: a sweep allocates nothing
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
