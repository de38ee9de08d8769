// The track's powers: the skill's auto-attack, the invincibility blast, the
// auto-move, the speed-up, and the ribbon that trails the runner.
#include <array>

#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "profile/sound_manage.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/particle_effect.h"
#include "track/timers.h"

namespace {

constexpr int kBulletZ = 2;
constexpr int kStreakZ = 20;
constexpr float kStreakFade = 0.99f;
constexpr float kStreakMinSegment = 1;
constexpr float kStreakWidth = 60;
constexpr const char* kStreakTexture = "piaodai.png";
// While the runner runs the ribbon trails from ahead of and above it.
constexpr engine::Vec2 kStreakLead{40, 10};

// The ribbon's colour by rank level 0 to 8.
constexpr std::array<engine::Color3, 9> kRankColors = {{
    {255, 255, 255},
    {255, 0, 0},
    {255, 127, 0},
    {255, 255, 0},
    {0, 255, 0},
    {166, 166, 166},
    {0, 0, 255},
    {255, 0, 255},
    {0, 0, 0},
}};

}  // namespace

void GameGround::callSkillLogic() { setAutoAtt(true, timers::kPowerSeconds); }

void GameGround::setAutoAtt(bool on, float duration) {
  autoAtt = on;
  autoAttTimer = 0;
  autoAttDuration = duration;
}

void GameGround::setAutoMove(bool on, float duration) {
  autoMove = on;
  autoMoveTimer = 0;
  autoMoveDuration = duration;
}

void GameGround::setAddSpeed(bool on, float, float duration) {
  addSpeed = on;
  speedTimer = 0;
  speedDuration = duration;
}

void GameGround::doSkillLogic() {
  for (ItemObj* o : attackTargets) {
    o->setPositionX(static_cast<float>(static_cast<int>(o->position().x)));
    o->setHasBeAtt(true);
    engine::Vec2 from = getRunnerPostionsInLayer();
    if (ParticleEffect* bullet = ParticleEffect::creatAutoAttWithLayer(this, o, from)) {
      bullet->setPosition(from);
      addChild(bullet, kBulletZ);
    }
    SoundManage::getInstance()->playEffect(SOUND_SKILL);
    GameData::watcher().bulletFired(o->getItemType());
  }
}

void GameGround::doWUdi() {
  // An item a bullet took this tick is the bullet's: it blows up once.
  int hit = 0;
  for (ItemObj* h : onScreenHazards) hit += !h->getHasBeAtt();
  if (hit > 0) SoundManage::getInstance()->playEffect(SOUND_BOMB);
  for (ItemObj* h : onScreenHazards) {
    if (h->getHasBeAtt()) continue;
    ParticleEffect::showStarParticleEffect(this, h->position(), EFFECT_DEAD);
    h->setVisible(false);
    deadItems.pushBack(h);
    liveItems.eraseObject(h);
  }
  canUseWudi = false;
  wudiCooldown = 0;
  GameData::watcher().blasted(hit);
}

void GameGround::holdArrows(bool hold) {
  for (ItemObj* arrow : arrows) {
    if (arrow->parent() == this) pauseTree(arrow, hold);
  }
}

void GameGround::setPauseBySkill(bool pause) {
  pausedBySkill = pause;
  setPaused(pause || paused);
  // An arrow flies by its own move; left alone it would kill a runner the game holds still.
  if (!paused) holdArrows(pause);
}

void GameGround::creatStreak() {
  // Without its picture the run goes on without a ribbon (the texture loader said why).
  streak = engine::Streak::create(kStreakFade, kStreakMinSegment, kStreakWidth,
                                  engine::Color3::white(), kStreakTexture);
  updateStreakColor();
  if (streak) addChild(streak, kStreakZ);
}

void GameGround::updateStreakColor() {
  int level = GameData::getInstance()->getCurRankLevel();
  if (streak && level >= 0 && level < static_cast<int>(kRankColors.size())) {
    streak->setColor(kRankColors[static_cast<size_t>(level)]);
  }
}

void GameGround::restartStreak() {
  if (streak) streak->reset();
}

void GameGround::updateStreak(float) {
  if (paused || pausedBySkill || !streak) return;
  engine::Vec2 p = getRunnerPostionsInLayer();
  if (!isRunnerRunning()) {
    streak->setPosition(p);
    return;
  }
  GameData* data = GameData::getInstance();
  if (data->rankLevelChanged) {
    data->rankLevelChanged = false;
    updateStreakColor();
  }
  streak->setPosition(p + kStreakLead);
}
