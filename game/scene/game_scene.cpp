/*
 * Builds the scene of a run and links its parts. creatGameScene makes the physics scene and the
 * game layer; init then fills that layer with the runner, the track, the panels and the overlays,
 * and adds the touch and key listeners and the track's timer. Each timer tick goes through update
 * to the track unless a hold is on. The rest hands calls from the track, the controls and the
 * contacts on to the child that answers them.
 */
#include "scene/game_scene.h"

#include <span>
#include <vector>

#include "engine/action/armed_move.h"
#include "engine/base/log.h"
#include "engine/stage/stage.h"
#include "panels/layer_button.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_game_info.h"
#include "panels/layer_pause.h"
#include "panels/layer_rank.h"
#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "profile/sound_manage.h"
#include "runner/runner.h"
#include "runner/runner_tuning.h"
#include "scene/arrow_countdown.h"
#include "scene/overlay_fades.h"
#include "scene/z_orders.h"
#include "track/effect_pool.h"
#include "track/game_ground.h"
#include "track/layer_background.h"
#include "track/particle_effect.h"

GameScene* GameScene::_instance = nullptr;

namespace {
// Seconds between two track ticks.
constexpr double kTickInterval = 0.04;

// Every widget the panels take from the scene's layout.
std::span<const engine::ui::WidgetNeed> panelNeeds() {
  // Gathered on the first call and kept for the whole program, so the returned span never outlives
  // its data.
  static const std::vector<engine::ui::WidgetNeed> needs = [] {
    std::vector<engine::ui::WidgetNeed> all;
    for (std::span<const engine::ui::WidgetNeed> panel :
         {LayerButton::layoutNeeds(), LayerGameInfo::layoutNeeds(), LayerPause::layoutNeeds(),
          LayerFuhuo::layoutNeeds(), LayerRank::layoutNeeds()}) {
      all.insert(all.end(), panel.begin(), panel.end());
    }
    return all;
  }();
  return needs;
}
}  // namespace

engine::Scene* GameScene::creatGameScene() {
  engine::PhysicsScene* scene = engine::PhysicsScene::create();
  GameScene* layer = create();
  // Set only after create() returns: code that runs inside it cannot reach this scene through
  // getInstance() and has to be given the pointer. If creation fails, _instance becomes null and
  // the scene is returned without a game layer.
  _instance = layer;
  if (layer) {
    layer->setPhysicsWorld(scene->physicsWorld());
    // What the track carries scrolls with it: seen from the track, only the
    // runner and what flies move, and only they cost the physics anything.
    scene->physicsWorld()->setFrame(layer->ground);
    scene->addChild(layer);
  }
  return scene;
}

GameScene* GameScene::create() { return engine::makeAutoreleased<GameScene>(); }

// The comparison matters when the next scene is created before this one is freed: _instance then
// points to the new scene already and must be left alone.
GameScene::~GameScene() {
  // The runner and the effects reach the scene through getInstance(); once
  // the scene is replaced they must find none rather than freed memory.
  if (_instance == this) _instance = nullptr;
  if (uiRoot) uiRoot->release();
  if (viewShift) viewShift->release();
}

bool GameScene::init() {
  if (!Layer::init()) return false;
  teachMode = GameData::getInstance()->getIsFirstGame();
  // Outside the tutorial this starts true, so doTeachMoveButton and the tutorial part of callSkill
  // are passed over from the first press.
  teachButtonsDone = !teachMode;
  engine::log::debug("game", "11111111111111111111111111");

  // Before anything that may show an effect.
  effectPool = std::make_unique<EffectPool>();

  // The runner, the track and the countdowns hang on this layer, so shiftView moves them together,
  // while the background and the panels, children of the scene itself, stay in place.
  gameLayer = engine::Layer::create();
  gameLayer->setPosition(0, 0);
  addChild(gameLayer, z_order::kGameLayer);

  darkOverlay = engine::ColorLayer::create({0, 0, 0, 255});
  // Clear from the start, so that the black covers nothing until a fade raises it.
  darkOverlay->setOpacity(0);
  addChild(darkOverlay, z_order::kOverlay);
  overlayFades = std::make_unique<OverlayFades>(darkOverlay, kOverlayFadeSeconds,
                                                std::initializer_list<uint8_t>{kDimmedOpacity, 0});

  runner = Runner::create();
  runner->setCurScene(this);
  // Standing on the track: its centre half its height above the top surface.
  runner->basePosition = {runner_tuning::kRunnerX,
                          runner->getRunJumpSize().height / 2 + runner_tuning::kTrackTop};
  // With a running box 100 points high, the base position is y = 100 / 2 + 155 = 205.
  runner->setPosition(runner->basePosition);
  runner->setDropFromAir();
  gameLayer->addChild(runner, z_order::kRunner);

  ground = GameGround::create();
  gameLayer->addChild(ground, z_order::kTrack);
  ground->setCurScene(this);

  // Must come before the panels, which look for their parts through getUIRoot() while they are
  // created. Our own reference keeps the root alive until the last of them is built.
  uiRoot = engine::ui::loadLayout("layer/gamescene.csb", panelNeeds());
  if (uiRoot) uiRoot->retain();

  background = LayerBackground::create();
  addChild(background, z_order::kBackground);
  // The panels receive this scene half-built: while they are created they can rely only on what
  // stands above, and the layers made further down are still null.
  buttons = LayerButton::createWithLayer(this);
  addChild(buttons, z_order::kButtons);
  gameInfo = LayerGameInfo::createWithLayer(this);
  addChild(gameInfo, z_order::kHud);
  pauseLayer = LayerPause::creatWithLayer(this);
  addChild(pauseLayer, z_order::kPausePanel);
  pauseLayer->setVisible(false);
  fuhuoLayer = LayerFuhuo::creatWithLayer(this);
  addChild(fuhuoLayer, z_order::kRevivePanel);
  fuhuoLayer->setVisible(false);
  rankLayer = LayerRank::creatWithLayer(this);
  addChild(rankLayer, z_order::kStartPanel);
  rankLayer->setVisible(false);
  teachLayer = LayerTeach::creatWithLayer(this);
  addChild(teachLayer, z_order::kTutorial);
  topLayer = engine::Layer::create();
  // It shows the pickups' armature effects: room for all at once, before play.
  topLayer->reserveChildren(EffectPool::kEffectsAtOnce);
  addChild(topLayer, z_order::kTopLayer);
  // The panels have taken their parts; the rest of the layout is not needed.
  if (uiRoot) {
    uiRoot->release();
    uiRoot = nullptr;
  }

  auto* touches = engine::TouchListener::create();
  touches->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
  engine::Stage::current()->input().addListener(touches, this);
  auto* keys = engine::KeyListener::create();
  keys->onReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
  engine::Stage::current()->input().addListener(keys, this);

  countdownLayer = engine::Layer::create();
  // At the origin of the game layer, so a position in game layer coordinates can go to the
  // countdown unchanged.
  countdownLayer->setPosition(0, 0);
  gameLayer->addChild(countdownLayer, z_order::kCountdown);
  countdown = std::make_unique<ArrowCountdown>(countdownLayer);
  // If the move cannot be made, shiftView returns at once and the view stays where it is.
  viewShift = engine::ArmedMove::create(nullptr);
  if (viewShift) viewShift->retain();

  addTimer(
      "update", [this](float dt) { update(dt); }, kTickInterval);
  // Cleared before the run or the start panel begins, so that a hold set by either call below is
  // not wiped out.
  paused = false;
  pausedBySkill = false;
  if (teachMode) {
    setGameStart();
  } else {
    setShowRankLayer(true);
  }
  return true;
}

void GameScene::onEnter() {
  Layer::onEnter();
  auto* contacts = engine::ContactListener::create();
  contacts->onBegin = [this](const engine::Contact& contact) { return onContactBegin(contact); };
  engine::Stage::current()->input().addListener(contacts, this);
}

void GameScene::onExit() {
  Layer::onExit();
  // The touch, key and contact listeners were all added under this scene, so one call removes
  // them. Their call-backs hold a bare pointer to it and must not outlive it.
  engine::Stage::current()->input().removeListenersFor(this);
}

void GameScene::update(float dt) {
  // The two holds are separate flags, and the track moves only when both are off: ending the
  // skill's hold does not undo a pause. A tick that falls in a hold is dropped, not made up for
  // later.
  if (paused || pausedBySkill) return;
  if (ground) ground->update(dt);
}

bool GameScene::isRunning() const { return runner && runner->isRunning(); }
// Unlike isRunning, the getters from here on use their child without a check, so they may be
// called only once init has built it.
engine::Vec2 GameScene::getCurRunnerPostions() const { return runner->position(); }
engine::Vec2 GameScene::getCurRunnerPostionsInGround() const {
  return runner->getPostionInGround();
}
engine::Vec2 GameScene::getGroundPos() const { return ground->position(); }
engine::ui::Widget* GameScene::getButtonSkill() const { return buttons->getSkillButton(); }
engine::ui::Widget* GameScene::getButtonJump() const { return buttons->getJumButton(); }
engine::ui::Widget* GameScene::getButtonDown() const { return buttons->getDownButton(); }

// The refsh calls pass on no value. Callers change GameData first and refresh afterwards, as a
// coin does with addMoney(1) and then refshMoney().
void GameScene::refshFuhuoCount() { gameInfo->refshFuhuoCount(); }
void GameScene::refshMoney() { gameInfo->refshMoney(); }
void GameScene::refshSkillCount() { gameInfo->refshSkillCount(); }
void GameScene::refshTiliCount() { gameInfo->refshTiliCount(); }
void GameScene::refshWudiCount() { gameInfo->refshWudiCount(); }
void GameScene::refshScore() { gameInfo->refshScore(); }

// A pickup taken through takePickup plays SOUND_WENZI here and SOUND_ITEM after it. The coin's
// star goes to ParticleEffect directly and does not pass through here.
void GameScene::addEffection(engine::Node* parent, engine::Vec2 pos, EffectType type) {
  ParticleEffect::creatEffectWithLayer(parent, pos, type);
  SoundManage::getInstance()->playEffect(SOUND_WENZI);
}

void GameScene::showJianTime(engine::Vec2 pos) { showTime(pos); }

// Each call starts a countdown of its own, so several can show at once at different heights.
void GameScene::showTime(engine::Vec2 pos) { countdown->start(pos); }

// Used together with setAllButtonVisable: a move button's prompt turns both off, and the
// tutorial's first skill press turns both on. A button that is null is passed over.
void GameScene::setAllButtonEnable(bool on) {
  for (engine::ui::Widget* b : {buttons->getSkillButton(), buttons->getJumButton(),
                                buttons->getDownButton(), buttons->getPauseButton()}) {
    if (b) b->setEnabled(on);
  }
}

void GameScene::setAllButtonVisable(bool on) {
  for (engine::ui::Widget* b :
       {buttons->getSkillButton(), buttons->getJumButton(), buttons->getDownButton()}) {
    if (b) b->setVisible(on);
  }
}
