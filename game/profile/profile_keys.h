#pragma once
// The keys under which the profile lives in the store, and the kind of value
// each holds. The launcher's --set checks against this table.

#include <array>
#include <string_view>

namespace profile_keys {

enum class Kind { Flag, Integer };

// Every integer the profile keeps counts something (coins, items, points,
// minutes): none is below this.
inline constexpr int kLeastInteger = 0;

struct Key {
  std::string_view name;
  Kind kind;
};

inline constexpr const char* kFirstGame = "isFirstGame";
inline constexpr const char* kSound = "isSoundOn";
inline constexpr const char* kMoney = "gamemoney";
inline constexpr const char* kTili = "tiliCount";
inline constexpr const char* kFuhuo = "fuhuocount";
inline constexpr const char* kWudi = "wudiCount";
inline constexpr const char* kSkill = "skillCount";
inline constexpr const char* kHistory = "historyScore";
// The whole minute of Unix time from which the next stamina is counted.
inline constexpr const char* kTiliTime = "tiliTime";

inline constexpr std::array<Key, 9> kAll = {{
    {kFirstGame, Kind::Flag},
    {kSound, Kind::Flag},
    {kMoney, Kind::Integer},
    {kTili, Kind::Integer},
    {kFuhuo, Kind::Integer},
    {kWudi, Kind::Integer},
    {kSkill, Kind::Integer},
    {kHistory, Kind::Integer},
    {kTiliTime, Kind::Integer},
}};

// The key of that name, or null.
constexpr const Key* find(std::string_view name) {
  for (const Key& key : kAll) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

}  // namespace profile_keys
