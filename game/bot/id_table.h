#pragma once
// A number for each of a screenful of hazards, by their ids, kept sorted in
// one block: the bot fills one every frame, and a table that keeps its room
// allocates nothing once it has grown (a hash map allocates for every entry).

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace bot {

class IdTable {
 public:
  void clear() { entries_.clear(); }
  // The value of id, or null.
  const float* find(uintptr_t id) const {
    auto it = lowerBound(id);
    return it != entries_.end() && it->first == id ? &it->second : nullptr;
  }
  bool contains(uintptr_t id) const { return find(id) != nullptr; }
  void set(uintptr_t id, float value) {
    auto it = lowerBound(id);
    if (it != entries_.end() && it->first == id) {
      it->second = value;
    } else {
      entries_.insert(it, {id, value});
    }
  }
  // Forgets every id that other does not hold.
  void keepOnly(const IdTable& other) {
    std::erase_if(entries_, [&](const Entry& e) { return !other.contains(e.first); });
  }
  void swap(IdTable& other) noexcept { entries_.swap(other.entries_); }

 private:
  using Entry = std::pair<uintptr_t, float>;
  std::vector<Entry>::const_iterator lowerBound(uintptr_t id) const {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const Entry& e, uintptr_t key) { return e.first < key; });
  }
  std::vector<Entry>::iterator lowerBound(uintptr_t id) {
    return std::lower_bound(entries_.begin(), entries_.end(), id,
                            [](const Entry& e, uintptr_t key) { return e.first < key; });
  }
  std::vector<Entry> entries_;
};

}  // namespace bot
