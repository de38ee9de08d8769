#pragma once
// The player's profile: what persists between runs (coins, the consumable
// counts, the best score, the sound switch, whether the tutorial is due) and
// the current run's score and rank level.
//
// Everything runs on the main thread except setSoundOn, which the host may
// call from its own thread; the sound flag is atomic and the store is safe
// for a second thread.

#include <atomic>
#include <cstdint>

class GameWatcher;

class GameData {
 public:
  // The single profile, read from the store on the first call; never destroyed.
  static GameData* getInstance();

  void resetData();
  void readData();
  void saveData();
  // saveData when memory holds anything the store does not (the app going to
  // the background or quitting); nothing is written otherwise.
  void saveChanges();
  bool hasUnsavedChanges() const;

  int getMoney() const { return money; }
  void addMoney(int amount) { money += amount; }
  int getTiliCount() const { return tiliCount; }
  // Counts in the stamina regained since it was last looked at first.
  void addTiliCount(int amount);
  int getFuhuoCount() const { return fuhuoCount; }
  void addFuhuoCount(int amount) { fuhuoCount += amount; }
  int getWudiCount() const { return wudiCount; }
  void addWudiCount(int amount) { wudiCount += amount; }
  int getSkillCount() const { return skillCount; }
  void addSkillCount(int amount) { skillCount += amount; }

  int getScore() const { return score; }
  void reSetScore() { score = 0; }
  void addScore(int amount);
  int getHistroyScore() const { return historyScore; }
  // Writes the best score when the run's score beats it.
  void saveHistroyScore();
  int getCurRankLevel() const { return rankLevel; }
  void resetCurRankLevel() { rankLevel = 0; }

  bool getIsFirstGame() const { return firstGame; }
  void setIsFirstGame(bool first);
  bool getSoundOn() const { return soundOn.load(std::memory_order_acquire); }
  void setSoundOn(bool on);

  // Stamina comes back by itself, one every kTiliRegainMinutes of the game's
  // wall clock while the count is below kTiliRegainCap, also while the game
  // is closed: nobody is ever left unable to start a run.
  static constexpr int kTiliRegainCap = 5;
  static constexpr int kTiliRegainMinutes = 5;
  // Adds what the clock has brought since; true when the count changed.
  bool updateTili();
  // Milliseconds until the next stamina comes back (while below the cap).
  int64_t millisToNextTili() const;
  // The whole minute of Unix time from which the next stamina is counted, as
  // the store keeps it; the wait itself runs from the millisecond.
  int getTiliTime() const;
  // The one watcher of the game (see watchGame), told of each save and each
  // change of the stamina among the rest; one that hears nothing while none
  // is set. Held before the profile is first read: that read may regain stamina.
  static GameWatcher& watcher();
  static void setWatcher(GameWatcher* next) { watcher_ = next; }

  // Set when the rank level changes; the track's ribbon clears it.
  bool rankLevelChanged = false;

 private:
  GameData() = default;

  void readFuchuoCount();
  void readMoney();
  void readSkillCount();
  void readTileCount();
  void readWudiCount();
  void readSound();
  void readHistroyScore();
  // A profile from before the regain starts its clock now.
  void readTiliTime();
  void saveFuhuoCount();
  void saveMoney();
  void saveTiliCount();
  void saveSkillCount();
  void saveWudiCount();
  void saveTiliTime();
  // Writes the store's memory to disk, and tells the watcher when it did.
  void flushStore();
  // Writes the best score into the store's memory; true when it changed.
  bool storeHistoryScore();

  int rankLevel = 0;
  std::atomic<bool> soundOn{false};
  int money = 0;
  int tiliCount = 0;
  // Unix milliseconds from which the next stamina is counted: a stamina spent
  // at 37 s past a minute comes back five whole minutes later, not 263 s.
  int64_t tiliMillis = 0;
  int fuhuoCount = 0;
  int wudiCount = 0;
  int skillCount = 0;
  int score = 0;
  int historyScore = 0;
  bool firstGame = false;
  static inline GameWatcher* watcher_ = nullptr;
};
