#pragma once
// The game's shared enumerations and the name tables they index.

#include <array>

// What a map item (and a live item) is; the value indexes ITEM_TYPE_NAMES,
// and every item node carries its type as its tag.
enum ITEM_TYPE {
  ITEM_NULL = 0,
  ITEM_HERO,
  ITEM_ZHANGAI,
  ITEM_ZHANGAI_JIAN,
  ITEM_ZHANGAI_HUO,
  ITEM_ZHANGAI_FEIBIAO,
  ITEM_MONEY,
  ITEM_SPEED,
  ITEM_AUTOMOVE,
  ITEM_JIANMONEY,
  ITEM_GROUND,
  ITEM_TEACH_DOWN,
  ITEM_TEACH_UP,
  ITEM_TEACH_JUMP,
  ITEM_TEACH_DOUBLEJUMP,
  ITEM_TEACH_SKILL,
  ITEM_TEACH_OVER,
  ITEM_ADDHP,
  ITEM_ADDFUHUO,
  ITEM_ADDWUDI,
  ITEM_ADDSKILL,
};

inline constexpr std::array<const char*, 21> ITEM_TYPE_NAMES = {
    "null",     "hero",       "zhangai",          "zhangai_jian", "zhangai_huo", "zhangai_feibiao",
    "money",    "speed",      "automove",         "jianmoney",    "ground",      "teach-down",
    "teach-up", "teach-jump", "teach-doublejump", "teach-skill",  "teach-over",  "addhp",
    "addfuhuo", "addwudi",    "addskill",
};

// The kind of a visual effect; indexes EFFECT_NAMES.
enum EffectType {
  EFFECT_BULLET = 0,
  EFFECT_DEAD,
  EFFECT_WUDI,
  EFFECT_TIPS,
  EFFECT_SKILL,
  EFFECT_SKILLSHOWHERO,
  EFFECT_SKILLSHOWSCREEN,
  EFFECT_GETMONEY,
  EFFECT_GETSPEED,
  EFFECT_GETFUHUO,
  EFFECT_GETTILI,
  EFFECT_FIRE,
};

inline constexpr std::array<const char*, 11> EFFECT_NAMES = {
    "bullet",          "dead",     "wudi",     "tips",     "skill",   "skillshowhero",
    "skillshowscreen", "getmoney", "getspeed", "getfuhuo", "gettili",
};

// A sound effect; indexes SOUND_FILES, whose last entry is the music.
enum SoundID {
  SOUND_BOMB = 0,
  SOUND_DOWN,
  SOUND_ITEM,
  SOUND_JIAN,
  SOUND_JUMP,
  SOUND_SKILL,
  SOUND_WENZI,
};

inline constexpr int SOUND_MUSIC_INDEX = 7;

inline constexpr std::array<const char*, 8> SOUND_FILES = {
    "music/eff_bomb.mp3", "music/eff_down.wav",  "music/eff_item.mp3",  "music/eff_jian.wav",
    "music/eff_jump.wav", "music/eff_skill.wav", "music/eff_wenzi.mp3", "music/soundbackground.mid",
};

// The runner's state; selects its animation and its body size.
enum runnerState {
  RUNNER_RUN = 0,
  RUNNER_JUMP_UP,
  RUNNER_DOUBLE_JUMP_UP,
  RUNNER_JUMP_DOWN,
  RUNNER_ROTATE_DOWN,
  RUNNER_ROTATE_UP,
  RUNNER_DOWN_RUN,
  RUNNER_DROP_FROM_AIR,
  RUNNER_DROP_TO_LAND,
};

inline constexpr std::array<const char*, 9> RUNNER_ANIMATION_NAMES = {
    "run",      "jumpup", "doublejumpUp", "jumpDown", "rotateDown",
    "rotateUp", "run",    "jumpDown",     "jumpDown",
};

// Scores at which the rank level goes up, compared as threshold <= score.
inline constexpr std::array<int, 8> RANK_SCORES = {100,   1000,  3000,  5000,
                                                   10000, 20000, 49999, 69999};
