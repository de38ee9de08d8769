#pragma once
// The controller of a run: builds the layer stack, drives the track from its
// 0.04 s update, hears the screen touches and the contacts, and carries the
// run from start to pause, death, revive and replay.

#include <functional>
#include <memory>

#include "defs/game_defs.h"
#include "engine/gfx/sprite.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

class Runner;
class GameGround;
class LayerBackground;
class LayerButton;
class LayerGameInfo;
class LayerFuhuo;
class LayerRank;
class LayerPause;
class LayerTeach;
class ItemObj;
class EffectPool;
class ArrowCountdown;
class OverlayFades;

namespace engine {
class ArmedMove;
}  // namespace engine

class GameScene : public engine::Layer {
 public:
  // A new scene with a physics world holding a new game scene (also stored in _instance).
  static engine::Scene* creatGameScene();
  static GameScene* getInstance() { return _instance; }
  static GameScene* create();
  ~GameScene() override;

  bool init() override;
  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  void setPhysicsWorld(engine::PhysicsWorld* world) { physicsWorld = world; }
  // The root of "layer/gamescene.csb"; the panels take their sub-layouts from it while created.
  engine::ui::Widget* getUIRoot() const { return uiRoot; }

  bool isTeachMode() const { return teachMode; }
  void setTeachMode(bool teach) { teachMode = teach; }
  // For benchmarks and tests that time a run's busiest moments: hazards are
  // met as if shielded, so the runner never dies and the run goes on.
  void setRunnerUndyingForTests(bool undying) { runnerUndying = undying; }
  bool isPaused() const { return paused; }
  bool isPausedBySkill() const { return pausedBySkill; }
  bool isRunning() const;
  engine::Vec2 getCurRunnerPostions() const;
  engine::Vec2 getCurRunnerPostionsInGround() const;
  engine::Vec2 getGroundPos() const;
  engine::ui::Widget* getButtonSkill() const;
  engine::ui::Widget* getButtonJump() const;
  engine::ui::Widget* getButtonDown() const;

  void refshFuhuoCount();
  void refshMoney();
  void refshSkillCount();
  void refshTiliCount();
  void refshWudiCount();
  void refshScore();

  // Spawns an effect at pos in parent and plays the effect sound.
  void addEffection(engine::Node* parent, engine::Vec2 pos, EffectType type);
  // The three-second arrow countdown at pos (game layer coordinates).
  void showJianTime(engine::Vec2 pos);
  void showTime(engine::Vec2 pos);
  // Skill, jump-up, jump-down and pause buttons.
  void setAllButtonEnable(bool on);
  // Skill, jump-up and jump-down buttons; the pause button stays as it is.
  void setAllButtonVisable(bool on);

  // Run flow.
  void setGameStart();
  void setGamePause(bool pause);
  // The tutorial's hold: the buttons stay live so that the prompted one can end it.
  void setGamePauseByTeach(bool pause);
  // Holds the track while the skill's hero effect plays; the effect's end releases it.
  void setGamePauseBySkill(bool pause);
  // The desktop window lost the focus. The launcher taps the pause button as
  // for any run; while the skill's hold has that button disabled, the pause
  // panel opens as soon as the hold lets the run go on instead.
  void setFocusLost();
  void setShowRankLayer(bool show);
  // The pause panel: saves the profile each time it opens.
  void setShowPauseLayer(bool show);
  // The revive panel, opened at the end of the death fall: saves the profile.
  void setShowFuhuoLayer(bool show);
  void endSkill();
  // A new run from the start panel: score, track and runner reset, counts kept.
  // In the tutorial the run starts again at once, its prompts armed as at the start.
  void doGameReplay();
  // The revive button: spends a revive and goes on, or does nothing without one.
  void callGameFuhuo();
  // The run goes on from where it ended, the runner dropped in and shielded.
  void doGameFuhuo();
  // A new menu scene through the one-second fade, the run's score and rank cleared.
  void backToMenu();
  // The dark overlay dims to 100 or clears, over 0.5 s from a fixed start.
  void setSkillLayerFadeIn();
  void setSkillLayerFadeOut();

  // Controls.
  bool isTeachButtonsDone() const { return teachButtonsDone; }
  // From here on no button press touches the tutorial again.
  void setTeachButtonsDone() { teachButtonsDone = true; }
  void callRunnerJumpUP();
  void callRunnerJumpDown();
  // Fires the skill when one is held and none is under way; ends the tutorial's skill prompt.
  void callSkill();

  // The children, for the panels, the trace and the tests.
  engine::Layer* getGameLayer() const { return gameLayer; }
  engine::Layer* getCountdownLayer() const { return countdownLayer; }
  engine::Layer* getTopLayer() const { return topLayer; }
  engine::ColorLayer* getDarkOverlay() const { return darkOverlay; }
  Runner* getRunner() const { return runner; }
  GameGround* getGround() const { return ground; }
  LayerBackground* getBackground() const { return background; }
  LayerButton* getButtons() const { return buttons; }
  LayerGameInfo* getGameInfo() const { return gameInfo; }
  LayerFuhuo* getFuhuoLayer() const { return fuhuoLayer; }
  LayerRank* getRankLayer() const { return rankLayer; }
  LayerPause* getPauseLayer() const { return pauseLayer; }
  LayerTeach* getTeachLayer() const { return teachLayer; }
  // The run's effects, kept for reuse (built with the scene, in the loading step).
  EffectPool* getEffectPool() const { return effectPool.get(); }

  // The screen-zone handler: the touch-began callback of the scene's listener.
  bool onTouchBegan(const engine::Touch& touch);
  // The contact handler: what the runner meeting an item does. Always false.
  bool onContactBegin(const engine::Contact& contact);
  // The back key: the start panel's menu button while it is up, else the pause button.
  void onKeyReleased(engine::KeyCode key);

 private:
  static GameScene* _instance;
  // The dark overlay dims to this, or clears, over this long.
  static constexpr uint8_t kDimmedOpacity = 100;
  static constexpr float kOverlayFadeSeconds = 0.5f;

  // The prompt of a move button in the tutorial: dismissed, the run resumed,
  // the buttons held back until the next prompt.
  void doTeachMoveButton();
  // Moves the game layer to height y over 0.2 s, replacing a shift under way.
  void shiftView(float y);
  // The rule of the item's type in this run's mode; the rule's name, or null for none.
  const char* resolveContact(ItemObj* item);
  const char* hitObstacle(ItemObj* item);
  const char* takeTeachTrigger(ItemObj* item);
  // A pickup that grants something and shows effect at `at` in parent.
  void takePickup(ItemObj* item, const std::function<void()>& grant, engine::Node* parent,
                  engine::Vec2 at, EffectType effect);
  // Holds or releases the background, the buttons and the runner together.
  void holdChildren(bool hold);

  engine::PhysicsWorld* physicsWorld = nullptr;
  bool teachButtonsDone = false;
  bool teachMode = false;
  bool runnerUndying = false;
  bool paused = false;
  bool pausedBySkill = false;
  // A focus lost during the skill's hold, to be answered by the pause panel at its end.
  bool pauseOwedBySkill = false;
  engine::Layer* gameLayer = nullptr;
  engine::ColorLayer* darkOverlay = nullptr;
  engine::Layer* countdownLayer = nullptr;
  engine::ui::Widget* uiRoot = nullptr;  // retained while the panels are built
  LayerBackground* background = nullptr;
  LayerButton* buttons = nullptr;
  LayerGameInfo* gameInfo = nullptr;
  LayerFuhuo* fuhuoLayer = nullptr;
  LayerRank* rankLayer = nullptr;
  LayerPause* pauseLayer = nullptr;
  engine::Layer* topLayer = nullptr;
  LayerTeach* teachLayer = nullptr;
  std::unique_ptr<EffectPool> effectPool;
  std::unique_ptr<ArrowCountdown> countdown;
  std::unique_ptr<OverlayFades> overlayFades;
  // The view shift's one move (retained), armed anew for each shift.
  engine::ArmedMove* viewShift = nullptr;
  Runner* runner = nullptr;
  GameGround* ground = nullptr;
};
