#pragma once
// The physics categories of a run's bodies. Only the runner meeting an item
// means anything, so items are never paired with one another: with a map of
// hundreds of coins the physics then costs what the runner touches.

#include <cstdint>

namespace contact_categories {

inline constexpr uint32_t kRunner = 1u << 0;
inline constexpr uint32_t kItem = 1u << 1;

}  // namespace contact_categories
