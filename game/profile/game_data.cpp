#include "profile/game_data.h"

#include "engine/store/store.h"
#include "track/game_defs.h"

namespace {

constexpr const char* kFirstGameKey = "isFirstGame";
constexpr const char* kSoundKey = "isSoundOn";
constexpr const char* kMoneyKey = "gamemoney";
constexpr const char* kTiliKey = "tiliCount";
constexpr const char* kFuhuoKey = "fuhuocount";
constexpr const char* kWudiKey = "wudiCount";
constexpr const char* kSkillKey = "skillCount";
constexpr const char* kHistoryKey = "historyScore";

engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }

}  // namespace

GameData* GameData::getInstance() {
  static GameData* instance = [] {
    // A host that loads the game without our launcher has opened no store.
    if (store().folder().empty()) store().open(engine::store::defaultFolder("flipside"));
    auto* data = new GameData();
    data->resetData();
    data->readData();
    data->firstGame = store().getBool(kFirstGameKey, true);
    return data;
  }();
  return instance;
}

void GameData::resetData() {
  score = 0;
  rankLevelChanged = false;
  resetCurRankLevel();
}

void GameData::readData() {
  readFuchuoCount();
  readMoney();
  readSkillCount();
  readTileCount();
  readWudiCount();
  readSound();
  readHistroyScore();
}

void GameData::readFuchuoCount() { fuhuoCount = store().getInt(kFuhuoKey, 0); }
void GameData::readMoney() { money = store().getInt(kMoneyKey, 0); }
void GameData::readSkillCount() { skillCount = store().getInt(kSkillKey, 0); }
void GameData::readTileCount() { tiliCount = store().getInt(kTiliKey, 0); }
void GameData::readWudiCount() { wudiCount = store().getInt(kWudiKey, 0); }
void GameData::readSound() { soundOn.store(store().getBool(kSoundKey, true)); }
void GameData::readHistroyScore() { historyScore = store().getInt(kHistoryKey, 0); }

void GameData::saveData() {
  saveFuhuoCount();
  saveMoney();
  saveTiliCount();
  saveSkillCount();
  saveWudiCount();
  storeHistoryScore();
  store().flush();
}

void GameData::saveFuhuoCount() { store().setInt(kFuhuoKey, fuhuoCount); }
void GameData::saveMoney() { store().setInt(kMoneyKey, money); }
void GameData::saveTiliCount() { store().setInt(kTiliKey, tiliCount); }
void GameData::saveSkillCount() { store().setInt(kSkillKey, skillCount); }
void GameData::saveWudiCount() { store().setInt(kWudiKey, wudiCount); }

bool GameData::storeHistoryScore() {
  if (score <= historyScore) return false;
  historyScore = score;
  store().setInt(kHistoryKey, historyScore);
  return true;
}

void GameData::saveHistroyScore() {
  if (storeHistoryScore()) store().flush();
}

void GameData::addScore(int amount) {
  score += amount;
  int level = 0;
  for (size_t i = 0; i < RANK_SCORES.size(); ++i) {
    if (score >= RANK_SCORES[i]) level = static_cast<int>(i) + 1;
  }
  if (level != rankLevel) {
    rankLevel = level;
    rankLevelChanged = true;
  }
}

void GameData::setIsFirstGame(bool first) {
  firstGame = first;
  store().setBool(kFirstGameKey, first);
  store().flush();
}

void GameData::setSoundOn(bool on) {
  soundOn.store(on, std::memory_order_release);
  store().setBool(kSoundKey, on);
  store().flush();
}
