#pragma once
// The track: the node that carries everything the runner meets. It scrolls
// left at 384 points a second through a chain of timed moves, lays the level
// maps one after another at the screen's right edge, adds each item object
// shortly before it scrolls into view and takes it off once it has left or
// been collected. The game scene ticks it every 0.04 s; each tick advances
// the powers, the arrows, the score and the segment.
//
// Positions of the children are in track coordinates: a child's screen x is
// its track x plus the track node's x, which starts at 0 and only decreases.

#include <array>
#include <vector>

#include "engine/base/ref.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/streak.h"
#include "engine/scene/node.h"

namespace engine {
class ArmedMove;
}  // namespace engine

class GameScene;
class ItemObj;

class GameGround : public engine::Node {
 public:
  // The track with its first segment laid; autoreleased, null if it cannot start.
  static GameGround* create();
  ~GameGround() override;
  bool init() override;
  void setCurScene(GameScene* scene) { curScene = scene; }
  // The track tick, called by the game scene (not scheduled by the engine).
  void update(float dt) override;

  // --- scrolling and segments ---
  // Starts the scroll of a run.
  void updateGroundFirstMove();
  // The end of a scroll move: the next one starts.
  void updateGroundMove();
  // A new segment order (the tutorial's, or a shuffle of the regular maps) and its first map.
  void creatFirstItemGround();
  void creatNextItemGround();
  // One of the four transit maps, at random.
  void creatZhongZhuanItemGround();
  // Lays map number map at the screen's right edge. Allocates nothing.
  void creatGround(int map);
  void reSetMap();
  // The pass over the live items: dead, added, coins caught, targets found.
  void updateGround(float dt);
  // Takes every dead item off the track.
  void cleanDead();
  void updateScore();
  // Pauses or resumes the track and everything on it.
  void setPause(bool pause);
  // Back to a fresh track for a new run: node x 0, a new order, nothing moving.
  void setReplay();
  // The runner's position in track coordinates.
  engine::Vec2 getRunnerPostionsInLayer() const;
  // True while the runner runs on top of or under the track.
  bool isRunnerRunning() const;

  // --- powers ---
  // Starts the skill: ten seconds of auto-attack.
  void callSkillLogic();
  bool isSkillIng() const { return autoAtt; }
  void setAutoAtt(bool on, float duration);
  bool getIsAutoAtt() const { return autoAtt; }
  void setAutoMove(bool on, float duration);
  bool getIsAutoMove() const { return autoMove; }
  // A flag and a timer; the factor is accepted and not applied.
  void setAddSpeed(bool on, float factor, float duration);
  bool getIsAddSpeed() const { return addSpeed; }
  // Requests a blast on the next tick; requests before it make one blast.
  void setDoWudiLogic() { wudiPending = true; }
  // False for 0.2 s after a blast.
  bool CanUseWudi() const { return canUseWudi; }
  bool isUseIngWudi() const { return wudiPending; }
  // A bullet at every new target of this tick.
  void doSkillLogic();
  // The blast: every hurting item on the screen blown up.
  void doWUdi();
  // Holds the track node (scroll, ribbon) and the arrows in flight while the
  // skill's hero effect plays; every other child goes on.
  void setPauseBySkill(bool pause);
  void creatStreak();
  void updateStreak(float dt);
  // The ribbon's colour by the run's rank level.
  void updateStreakColor();
  // The ribbon forgets where it has been and starts again from the runner's
  // next place: the runner is put somewhere else (replay, revive).
  void restartStreak();

  // --- arrows ---
  void updateJian(float dt);
  // Prepares and announces a wave of one to three arrows.
  void creatJian();
  // Launches the announced wave.
  void addJianToGround();

  // --- state, for the trace and the tests ---
  bool isPaused() const { return paused; }
  bool isPausedBySkill() const { return pausedBySkill; }
  int getSegmentWidth() const { return segmentWidth; }
  int getSegmentDistance() const { return segmentDistance; }
  int getCurrentMap() const { return currentMap; }
  int getOrderPosition() const { return orderPosition; }
  int getOrderLength() const { return orderLength; }
  const int* getOrder() const { return order; }
  const engine::RefList<ItemObj>& getLiveItems() const { return liveItems; }
  const engine::RefList<ItemObj>& getAttackTargets() const { return attackTargets; }
  const engine::RefList<ItemObj>& getOnScreenHazards() const { return onScreenHazards; }
  const engine::RefList<ItemObj>& getArrows() const { return arrows; }
  // Live items that are children of the track now.
  int countItemsOnTrack() const;
  double getArrowTimer() const { return arrowTimer; }
  bool isArrowPending() const { return arrowPending; }
  int getArrowCount() const { return arrowCount; }
  double getWudiCooldown() const { return wudiCooldown; }
  // Null when its texture could not be loaded.
  engine::Streak* getStreak() const { return streak; }
  engine::Sprite* getGroundTile(int i) const { return tiles[static_cast<size_t>(i)]; }

 private:
  void placeTiles(float lift);
  void startScrollMove();
  // Pauses or resumes a child and everything below it.
  static void pauseTree(engine::Node* node, bool pause);
  void holdArrows(bool hold);
  void removeBullets();
  // Empties a list and keeps its room (a RefList's clear gives the room back).
  static void emptyKeepingRoom(engine::RefList<ItemObj>& list);
  // An arrow of the pool that no wave holds, placed with its picture's corner
  // at (x, y) and ready for a new pass; a new one when every arrow is taken.
  ItemObj* takeArrow(int x, int y);
  // Adds an arrow to the pool; false when none can be made.
  bool makeArrow();

  double wudiCooldown = 0;
  bool canUseWudi = true;
  bool paused = false;
  bool pausedBySkill = false;
  bool autoMove = false;
  bool autoAtt = false;
  bool addSpeed = false;
  bool wudiPending = false;
  // Timers add each tick's dt in double precision, so that 250 ticks of
  // 0.04 s are 10 s and not a hair less.
  double autoMoveTimer = 0, autoMoveDuration = 0;
  double autoAttTimer = 0, autoAttDuration = 0;
  double speedTimer = 0, speedDuration = 0;
  GameScene* curScene = nullptr;
  // One order array for the track's life, with room for the 18 regular maps.
  int* order = nullptr;
  int orderPosition = 0;
  int currentMap = 0;
  int segmentWidth = 0;
  int segmentDistance = 0;
  // The one scroll action of the track's life (retained), armed anew per segment.
  engine::ArmedMove* scrollMove = nullptr;
  engine::Streak* streak = nullptr;
  bool transitToggle = false;
  engine::RefList<ItemObj> liveItems;
  engine::RefList<ItemObj> attackTargets;
  engine::RefList<ItemObj> onScreenHazards;
  engine::RefList<ItemObj> deadItems;
  // The announced or last launched wave.
  engine::RefList<ItemObj> arrows;
  // Every arrow with its one flight (both retained), kept from wave to wave:
  // enough for the biggest wave is made with the track, in the loading step.
  struct PooledArrow {
    ItemObj* arrow;
    engine::ArmedMove* flight;
  };
  std::vector<PooledArrow> arrowPool;
  int arrowCount = 0;
  double arrowDelay = 0;
  double arrowTimer = 0;
  bool arrowPending = false;
  int orderLength = 0;
  std::array<engine::Sprite*, 4> tiles{};
};
