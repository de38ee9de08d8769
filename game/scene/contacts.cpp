// The runner meeting an item: what it collects, what it pays, what shields it
// and what kills it. The physics only says that two bodies began to touch;
// nothing is ever pushed, so the answer to the engine is always false.
#include <algorithm>

#include "panels/layer_teach.h"
#include "profile/game_data.h"
#include "profile/game_watcher.h"
#include "profile/sound_manage.h"
#include "runner/runner.h"
#include "scene/game_scene.h"
#include "track/game_ground.h"
#include "track/item_obj.h"
#include "track/particle_effect.h"

namespace {

// Where the coin's star bursts, from the runner's centre.
constexpr engine::Vec2 kStarOffset{-40, 0};
// Where the pickups' effects play in the top layer: each its own line, so
// that two taken close together do not cover each other.
constexpr engine::Vec2 kTiliEffectAt{480, 270};
constexpr engine::Vec2 kSkillEffectAt{480, 270};
constexpr engine::Vec2 kAutoMoveEffectAt{480, 320};
constexpr engine::Vec2 kSpeedEffectAt{480, 370};
constexpr engine::Vec2 kFuhuoEffectAt{480, 420};
constexpr int kAutoMovePrice = 150;
constexpr float kAutoMoveSeconds = 10.0f;
constexpr float kSpeedFactor = 2.0f;
constexpr float kSpeedSeconds = 10.0f;
constexpr int kMoneyLoss = 100;

bool isObstacle(int type) {
  return type == ITEM_ZHANGAI || type == ITEM_ZHANGAI_JIAN || type == ITEM_ZHANGAI_HUO ||
         type == ITEM_ZHANGAI_FEIBIAO;
}

void playItemSound() { SoundManage::getInstance()->playEffect(SOUND_ITEM); }

}  // namespace

bool GameScene::onContactBegin(const engine::Contact& contact) {
  engine::Node* a = contact.nodeA;
  engine::Node* b = contact.nodeB;
  if (!a || !b || !a->isVisible() || !b->isVisible()) return false;
  // The engine lists the two bodies in no order that means anything.
  engine::Node* hero = b->tag() == ITEM_HERO ? b : a->tag() == ITEM_HERO ? a : nullptr;
  engine::Node* other = hero == b ? a : b;
  if (!hero || hero != runner || other->tag() == ITEM_HERO) return false;
  auto* item = dynamic_cast<ItemObj*>(other);
  if (!item) return false;
  const bool wasDead = runner->isDead();
  if (const char* rule = resolveContact(item)) {
    GameData::watcher().contactMet(item->tag(), rule);
  }
  if (!wasDead && runner->isDead()) GameData::watcher().died();
  return false;
}

const char* GameScene::resolveContact(ItemObj* item) {
  GameData* data = GameData::getInstance();
  const int type = item->tag();
  if (isObstacle(type)) return hitObstacle(item);
  switch (type) {
    case ITEM_MONEY:
      item->setVisible(false);
      data->addMoney(1);
      refshMoney();
      ParticleEffect::showStarParticleEffect(runner, kStarOffset, EFFECT_TIPS);
      playItemSound();
      return "coin";
    case ITEM_ADDHP:
      takePickup(
          item,
          [this, data] {
            data->addTiliCount(1);
            refshTiliCount();
          },
          topLayer, kTiliEffectAt, EFFECT_GETTILI);
      return "tili";
    case ITEM_AUTOMOVE:
      // A falling runner has no use for it: it stays for the next run past it.
      if (runner->isDead()) return "passed";
      if (teachMode) {
        item->reSetBody();
      } else {
        item->setVisible(false);
        if (data->getMoney() < kAutoMovePrice) return "nomoney";
        data->addMoney(-kAutoMovePrice);
        refshMoney();
      }
      ground->setAutoMove(true, kAutoMoveSeconds);
      addEffection(topLayer, kAutoMoveEffectAt, EFFECT_GETMONEY);
      playItemSound();
      item->setVisible(false);
      return "automove";
    case ITEM_SPEED:
      item->setVisible(false);
      playItemSound();
      addEffection(topLayer, kSpeedEffectAt, EFFECT_GETSPEED);
      // The tutorial's track keeps its pace, so its prompts come where they should.
      if (!teachMode) ground->setAddSpeed(true, kSpeedFactor, kSpeedSeconds);
      return "speed";
    case ITEM_JIANMONEY:
      if (runner->isDead()) return "passed";
      item->setVisible(false);
      data->addMoney(-std::min(data->getMoney(), kMoneyLoss));
      playItemSound();
      refshMoney();
      return "jianmoney";
    case ITEM_ADDFUHUO:
      takePickup(
          item,
          [this, data] {
            data->addFuhuoCount(1);
            refshFuhuoCount();
          },
          topLayer, kFuhuoEffectAt, EFFECT_GETFUHUO);
      return "fuhuo";
    case ITEM_ADDWUDI:
      takePickup(
          item,
          [this, data] {
            data->addWudiCount(1);
            refshWudiCount();
          },
          runner, {0, 0}, EFFECT_WUDI);
      return "addwudi";
    case ITEM_ADDSKILL:
      takePickup(
          item,
          [this, data] {
            data->addSkillCount(1);
            refshSkillCount();
          },
          topLayer, kSkillEffectAt, EFFECT_SKILL);
      return "addskill";
    default:
      return teachMode ? takeTeachTrigger(item) : nullptr;
  }
}

const char* GameScene::hitObstacle(ItemObj* item) {
  GameData* data = GameData::getInstance();
  // The fall passes through whatever it meets: each is marked, nothing is spent.
  if (runner->isDead()) {
    item->setHurt();
    return "hurt";
  }
  // In a normal run one invincibility covers every hazard met before its
  // blast; the tutorial spends one on each while it has one, to show what
  // they do. The last one spent still covers the runner until its blast goes
  // off: the count is already 0 then, and that must not kill.
  if (ground->isUseIngWudi() && (!teachMode || data->getWudiCount() == 0)) return "shielded";
  if (runnerUndying) return "shielded";
  if (data->getWudiCount() > 0 && ground->CanUseWudi()) {
    addEffection(runner, {0, 0}, EFFECT_WUDI);
    ground->setDoWudiLogic();
    data->addWudiCount(-1);
    refshWudiCount();
    return "wudi";
  }
  item->setHurt();
  runner->setDropToLand();
  return "die";
}

const char* GameScene::takeTeachTrigger(ItemObj* item) {
  const int type = item->tag();
  if (type < ITEM_TEACH_DOWN || type > ITEM_TEACH_OVER) return nullptr;
  // A prompt would freeze the fall half-way, with nothing on screen to end it.
  if (runner->isDead()) return "passed";
  switch (type) {
    case ITEM_TEACH_DOWN:
      item->setVisible(false);
      teachLayer->showDown(true);
      return "prompt";
    case ITEM_TEACH_UP:
      item->setVisible(false);
      teachLayer->showUP(true);
      return "prompt";
    case ITEM_TEACH_JUMP:
      item->setVisible(false);
      teachLayer->showJumpUP(true);
      return "prompt";
    case ITEM_TEACH_DOUBLEJUMP:
      item->setVisible(false);
      item->reSetBody();
      teachLayer->showDoubleJumpUP(true);
      return "prompt";
    case ITEM_TEACH_SKILL:
      item->reSetBody();
      teachLayer->showSkill(true);
      item->setVisible(false);
      return "prompt";
    default:
      item->setVisible(false);
      teachLayer->showTeachOver(true);
      return "teachover";
  }
}

void GameScene::takePickup(ItemObj* item, const std::function<void()>& grant, engine::Node* parent,
                           engine::Vec2 at, EffectType effect) {
  // The tutorial's pickups carry a screen-high body until they are taken.
  if (teachMode) {
    item->reSetBody();
  } else {
    item->setVisible(false);
  }
  grant();
  addEffection(parent, at, effect);
  playItemSound();
  item->setVisible(false);
}
