/*
 * Holds the player's profile in memory and moves it to and from the key-value store. getInstance
 * loads everything once; the counts then live in memory until saveData or saveChanges writes them,
 * while the sound switch and the first-game flag are stored and flushed as they are set. Stamina
 * comes back by the wall clock: tiliMillis marks the start of the current wait, and updateTili
 * turns the time since then into stamina.
 */
#include "profile/game_data.h"

#include <algorithm>

#include "defs/game_defs.h"
#include "engine/store/store.h"
#include "profile/game_watcher.h"
#include "profile/profile_keys.h"
#include "profile/profile_read.h"
#include "profile/wall_clock.h"

namespace {

using namespace profile_keys;

engine::KeyValueStore& store() { return engine::KeyValueStore::instance(); }

constexpr int64_t kMillisPerMinute = 60'000;

constexpr int64_t kTiliRegainMillis = GameData::kTiliRegainMinutes * kMillisPerMinute;

// The store keeps whole minutes, rounded down.
int toStoredMinutes(int64_t millis) { return static_cast<int>(millis / kMillisPerMinute); }

}  // namespace

// Built on first use and never deleted. The order matters: the store must be open before anything
// is read, and updateTili needs both the count and the time loaded to add what came back while the
// game was closed.
GameData* GameData::getInstance() {
  static GameData* instance = [] {
    // A host that loads the game without our launcher has opened no store.
    if (store().folder().empty()) store().open(engine::store::defaultFolder("flipside"));
    auto* data = new GameData();
    data->resetData();
    data->readData();
    data->firstGame = readFlag(store(), kFirstGame, true);
    data->readTiliTime();
    data->updateTili();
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

void GameData::readFuchuoCount() { fuhuoCount = readInteger(store(), kFuhuo, 0); }
void GameData::readMoney() { money = readInteger(store(), kMoney, 0); }
void GameData::readSkillCount() { skillCount = readInteger(store(), kSkill, 0); }
void GameData::readTileCount() { tiliCount = readInteger(store(), kTili, 0); }
void GameData::readWudiCount() { wudiCount = readInteger(store(), kWudi, 0); }
void GameData::readSound() { soundOn.store(readFlag(store(), kSound, true)); }
void GameData::readHistroyScore() { historyScore = readInteger(store(), kHistory, 0); }

// Without a stored time the wait starts now. Saving drops the part of a minute: a wait begun at
// 90,000 ms is stored as 1 and read back as 60,000, so after a restart the next stamina can come
// up to a minute sooner, not later.
void GameData::readTiliTime() {
  const std::optional<int> minutes = readStoredInteger(store(), kTiliTime);
  tiliMillis = minutes ? *minutes * kMillisPerMinute : wall_clock::nowMillis();
}

void GameData::saveData() {
  saveFuhuoCount();
  saveMoney();
  saveTiliCount();
  saveSkillCount();
  saveWudiCount();
  saveTiliTime();
  storeHistoryScore();
  flushStore();
}

// Counts are compared with the same default of 0 the readers use, so a missing key and a count of
// 0 are no change. The sound and first-game flags are left out because their setters write them at
// once.
bool GameData::hasUnsavedChanges() const {
  const std::pair<const char*, int> counts[] = {
      {kFuhuo, fuhuoCount}, {kMoney, money}, {kTili, tiliCount},
      {kSkill, skillCount}, {kWudi, wudiCount},
  };
  for (auto [key, value] : counts) {
    if (store().getInt(key, 0) != value) return true;
  }
  // The regain's clock runs while the game is closed only once it is stored.
  if (!store().has(kTiliTime) || store().getInt(kTiliTime, 0) != getTiliTime()) return true;
  // The best score is raised only on saving, so a run that has beaten it counts as unsaved.
  return score > historyScore;
}

void GameData::saveChanges() {
  if (hasUnsavedChanges()) saveData();
}

void GameData::saveFuhuoCount() { store().setInt(kFuhuo, fuhuoCount); }
void GameData::saveMoney() { store().setInt(kMoney, money); }
void GameData::saveTiliCount() { store().setInt(kTili, tiliCount); }
void GameData::saveSkillCount() { store().setInt(kSkill, skillCount); }
void GameData::saveWudiCount() { store().setInt(kWudi, wudiCount); }
void GameData::saveTiliTime() { store().setInt(kTiliTime, getTiliTime()); }

int GameData::getTiliTime() const { return toStoredMinutes(tiliMillis); }

// The fallback object spares callers a null check when no watcher is set.
GameWatcher& GameData::watcher() {
  static GameWatcher none;
  return watcher_ ? *watcher_ : none;
}

void GameData::flushStore() {
  if (store().flush()) watcher().saved();
}

void GameData::addTiliCount(int amount) {
  // Brings in the stamina already due before the change; otherwise wasFull would be judged on an
  // old count. Below the cap the running wait is kept, so spending a second stamina does not start
  // it over.
  updateTili();
  const bool wasFull = tiliCount >= kTiliRegainCap;
  tiliCount += amount;
  // A full count waits for nothing; the wait for the next one starts when it drops.
  if (wasFull && tiliCount < kTiliRegainCap) tiliMillis = wall_clock::nowMillis();
  if (amount != 0) watcher().staminaChanged(tiliCount);
}

bool GameData::updateTili() {
  if (tiliCount >= kTiliRegainCap) return false;
  const int64_t now = wall_clock::nowMillis();
  // A clock set back would otherwise hold the next stamina back for as long.
  if (now < tiliMillis) {
    tiliMillis = now;
    return false;
  }
  const int64_t steps = (now - tiliMillis) / kTiliRegainMillis;
  if (steps == 0) return false;
  // Only the room up to the cap is filled: with 5 steps due and room for 2, the count rises by 2.
  tiliCount += static_cast<int>(std::min<int64_t>(steps, kTiliRegainCap - tiliCount));
  // Moves on by whole steps instead of to now, so the time already waited towards the next one is
  // kept: after two and a half periods, two are paid out and half a period still counts.
  tiliMillis += steps * kTiliRegainMillis;
  watcher().staminaChanged(tiliCount);
  return true;
}

// Zero means the next stamina is due but updateTili has not added it yet. A full count is not
// checked here, so the result has meaning only below the cap.
int64_t GameData::millisToNextTili() const {
  return std::max<int64_t>(0, tiliMillis + kTiliRegainMillis - wall_clock::nowMillis());
}

// Sets the value without flushing, so that saveData can write everything with one flush;
// saveHistroyScore flushes by itself.
bool GameData::storeHistoryScore() {
  if (score <= historyScore) return false;
  historyScore = score;
  store().setInt(kHistory, historyScore);
  return true;
}

void GameData::saveHistroyScore() {
  if (storeHistoryScore()) flushStore();
}

// The level is one more than the index of the last threshold reached, and 0 below them all:
// reaching entries 0 to 2 gives level 3. The changed flag is only raised here, so it stays set
// through later calls that keep the level.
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
  store().setBool(kFirstGame, first);
  flushStore();
}

void GameData::setSoundOn(bool on) {
  soundOn.store(on, std::memory_order_release);
  store().setBool(kSound, on);
  flushStore();
}
