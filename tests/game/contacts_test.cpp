// The contact handler on the real game scene: each item type met by the
// runner, in a normal run and in the tutorial, with and without
// invincibilities, the engine listing either body first.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/gfx/particles.h"
#include "engine/physics/physics.h"
#include "panels/layer_fuhuo.h"
#include "panels/layer_rank.h"
#include "profile/game_data.h"
#include "support/game_told.h"
#include "support/running_game.h"
#include "track/item.h"
#include "track/item_obj.h"
#include "track/particle_effect.h"

namespace {

using engine::testing::GameHarness;
using engine::testing::StoredProfile;

// A run under way, its track held, the handler's and the effects' reports
// collected.
class ContactRun {
 public:
  ContactRun(bool teach, int wudi, int money)
      : game_({.firstGame = teach, .ints = {{"wudiCount", wudi}, {"gamemoney", money}}}) {
    scene = engine::testing::startRunningGame(game_);
    if (scene) engine::testing::holdTrack(scene);
  }

  // A fresh item of that type, as a map would have built it.
  ItemObj* item(ITEM_TYPE type) {
    // The type is set on the record before the object is built from it. The image is the same for
    // every type, so the type alone sets one item apart from another.
    Item* record = Item::create();
    record->setItemType(type);
    record->setImgName("jinbi");
    ItemObj* object = ItemObj::creatObj(record);
    // Kept in items_ for as long as the run lasts, because most tests give the item no parent
    // node; only the physics test adds its items to the track.
    items_.pushBack(object);
    return object;
  }
  // The handler told of the runner and the item beginning to touch.
  bool touch(engine::Node* item, bool runnerFirst = true) {
    // The contact is made by hand and passed straight to the handler, so neither positions nor a
    // physics step matter here. The handler's own answer is returned for the test to check.
    engine::Node* runner = scene->getRunner();
    engine::Contact contact;
    contact.nodeA = runnerFirst ? runner : item;
    contact.nodeB = runnerFirst ? item : runner;
    return scene->onContactBegin(contact);
  }
  // A running total for the whole game, not for one contact: callers read it before and after and
  // compare the difference.
  int sounds(SoundID id) { return engine::testing::countEffect(game_, SOUND_FILES[id]); }
  GameHarness& game() { return game_; }

  // The rules of the contacts met, the effects shown and the death falls begun so far.
  std::vector<std::string> rules() const { return told_.namesOf("contact"); }
  std::vector<EffectType> effects() const {
    std::vector<EffectType> out;
    for (int type : told_.valuesOf("effect")) out.push_back(static_cast<EffectType>(type));
    return out;
  }
  int deaths() const { return told_.count("die"); }

  GameScene* scene = nullptr;

 private:
  GameHarness game_;
  engine::testing::GameTold told_;  // after the harness: it watches the harness's stage
  engine::RefList<ItemObj> items_;
};

// What one contact changes. Counts start at 0 but for the coins and the
// invincibilities each case holds.
struct ContactCase {
  const char* name;
  ITEM_TYPE type;
  bool teach;
  int wudi, money;
  // With null the test expects an empty list, that is, no contact report at all, not a report with
  // an empty name.
  const char* rule;  // null: no rule applies
  // Values held after the contact, not changes: a coin met with 7 in hand gives 8 here.
  int moneyAfter, wudiAfter;
  // The first is the change across the contact, since stamina is read before it; the other two are
  // compared as totals, which works because they start at 0.
  int tili, fuhuo, skill;
  bool itemShown, dies;
  // How often SOUND_ITEM and SOUND_WENZI play during the contact. A shielded hazard plays the
  // second without the first, a coin the first without the second.
  int itemSounds, effectSounds;
  std::optional<EffectType> effect;
  // Defaulted so that rows which start none of these can end at the effect. The last one is true
  // while an invincibility is in use on the track.
  bool autoMove = false, addSpeed = false, blast = false;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures instead of the
// raw bytes of the struct.
void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.name; }

// clang-format off
const ContactCase kCases[] = {
  // name               type                  teach wudi money rule         money wudi tili fuhuo skill shown dies  item fx  effect
  {"Block",             ITEM_ZHANGAI,          false, 0, 0,  "die",        0,  0,   0, 0, 0,  true,  true,  0, 0, {}},
  {"Spikes",            ITEM_ZHANGAI_JIAN,     false, 0, 0,  "die",        0,  0,   0, 0, 0,  true,  true,  0, 0, {}},
  {"Fire",              ITEM_ZHANGAI_HUO,      false, 0, 0,  "die",        0,  0,   0, 0, 0,  true,  true,  0, 0, {}},
  {"Dart",              ITEM_ZHANGAI_FEIBIAO,  false, 0, 0,  "die",        0,  0,   0, 0, 0,  true,  true,  0, 0, {}},
  {"TeachBlock",        ITEM_ZHANGAI,          true,  0, 0,  "die",        0,  0,   0, 0, 0,  true,  true,  0, 0, {}},
  {"ShieldedBlock",     ITEM_ZHANGAI,          false, 2, 0,  "wudi",       0,  1,   0, 0, 0,  true,  false, 0, 1, EFFECT_WUDI, false, false, true},
  {"TeachShieldedDart", ITEM_ZHANGAI_FEIBIAO,  true,  2, 0,  "wudi",       0,  1,   0, 0, 0,  true,  false, 0, 1, EFFECT_WUDI, false, false, true},
  {"Coin",              ITEM_MONEY,            false, 0, 7,  "coin",       8,  0,   0, 0, 0,  false, false, 1, 0, {}},
  {"TeachCoin",         ITEM_MONEY,            true,  0, 0,  "coin",       1,  0,   0, 0, 0,  false, false, 1, 0, {}},
  {"Stamina",           ITEM_ADDHP,            false, 0, 0,  "tili",       0,  0,   1, 0, 0,  false, false, 1, 1, EFFECT_GETTILI},
  {"TeachStamina",      ITEM_ADDHP,            true,  0, 0,  "tili",       0,  0,   1, 0, 0,  false, false, 1, 1, EFFECT_GETTILI},
  {"AutoMoveBought",    ITEM_AUTOMOVE,         false, 0, 150, "automove",  0,  0,   0, 0, 0,  false, false, 1, 1, EFFECT_GETMONEY, true},
  {"AutoMoveTooDear",   ITEM_AUTOMOVE,         false, 0, 149, "nomoney",   149, 0,  0, 0, 0,  false, false, 0, 0, {}},
  {"TeachAutoMoveFree", ITEM_AUTOMOVE,         true,  0, 0,  "automove",   0,  0,   0, 0, 0,  false, false, 1, 1, EFFECT_GETMONEY, true},
  {"SpeedUp",           ITEM_SPEED,            false, 0, 0,  "speed",      0,  0,   0, 0, 0,  false, false, 1, 1, EFFECT_GETSPEED, false, true},
  {"TeachSpeedUpShown", ITEM_SPEED,            true,  0, 0,  "speed",      0,  0,   0, 0, 0,  false, false, 1, 1, EFFECT_GETSPEED},
  {"MoneyLoss",         ITEM_JIANMONEY,        false, 0, 250, "jianmoney", 150, 0,  0, 0, 0,  false, false, 1, 0, {}},
  {"MoneyLossOfAll",    ITEM_JIANMONEY,        false, 0, 99, "jianmoney",  0,  0,   0, 0, 0,  false, false, 1, 0, {}},
  {"MoneyLossOfNone",   ITEM_JIANMONEY,        false, 0, 0,  "jianmoney",  0,  0,   0, 0, 0,  false, false, 1, 0, {}},
  {"TeachMoneyLoss",    ITEM_JIANMONEY,        true,  0, 250, "jianmoney", 150, 0,  0, 0, 0,  false, false, 1, 0, {}},
  {"Revive",            ITEM_ADDFUHUO,         false, 0, 0,  "fuhuo",      0,  0,   0, 1, 0,  false, false, 1, 1, EFFECT_GETFUHUO},
  {"TeachRevive",       ITEM_ADDFUHUO,         true,  0, 0,  "fuhuo",      0,  0,   0, 1, 0,  false, false, 1, 1, EFFECT_GETFUHUO},
  {"Invincibility",     ITEM_ADDWUDI,          false, 0, 0,  "addwudi",    0,  1,   0, 0, 0,  false, false, 1, 1, EFFECT_WUDI},
  {"TeachInvincibility",ITEM_ADDWUDI,          true,  0, 0,  "addwudi",    0,  1,   0, 0, 0,  false, false, 1, 1, EFFECT_WUDI},
  {"Skill",             ITEM_ADDSKILL,         false, 0, 0,  "addskill",   0,  0,   0, 0, 1,  false, false, 1, 1, EFFECT_SKILL},
  {"TeachSkill",        ITEM_ADDSKILL,         true,  0, 0,  "addskill",   0,  0,   0, 0, 1,  false, false, 1, 1, EFFECT_SKILL},
  {"TriggerOutsideTeach", ITEM_TEACH_DOWN,     false, 0, 0,  nullptr,      0,  0,   0, 0, 0,  true,  false, 0, 0, {}},
  {"OverOutsideTeach",  ITEM_TEACH_OVER,       false, 0, 0,  nullptr,      0,  0,   0, 0, 0,  true,  false, 0, 0, {}},
  {"Ground",            ITEM_GROUND,           false, 0, 0,  nullptr,      0,  0,   0, 0, 0,  true,  false, 0, 0, {}},
  {"TeachNull",         ITEM_NULL,             true,  0, 0,  nullptr,      0,  0,   0, 0, 0,  true,  false, 0, 0, {}},
};
// clang-format on

class ContactRule
    : public ::testing::TestWithParam<std::tuple<ContactCase, bool /*runner first*/>> {};

TEST_P(ContactRule, ChangesWhatItsTypeAndTheRunsModeSay) {
  const auto& [c, runnerFirst] = GetParam();
  ContactRun run(c.teach, c.wudi, c.money);
  ASSERT_NE(run.scene, nullptr);
  ASSERT_EQ(run.scene->isTeachMode(), c.teach);
  ItemObj* item = run.item(c.type);
  const int itemSounds = run.sounds(SOUND_ITEM), effectSounds = run.sounds(SOUND_WENZI);
  const int tili = GameData::getInstance()->getTiliCount();

  EXPECT_FALSE(run.touch(item, runnerFirst));

  GameData* data = GameData::getInstance();
  EXPECT_EQ(run.rules(), c.rule ? std::vector<std::string>{c.rule} : std::vector<std::string>{});
  EXPECT_EQ(data->getMoney(), c.moneyAfter);
  EXPECT_EQ(data->getWudiCount(), c.wudiAfter);
  EXPECT_EQ(data->getTiliCount() - tili, c.tili);
  EXPECT_EQ(data->getFuhuoCount(), c.fuhuo);
  EXPECT_EQ(data->getSkillCount(), c.skill);
  EXPECT_EQ(item->isVisible(), c.itemShown);
  Runner* runner = run.scene->getRunner();
  EXPECT_EQ(runner->isDead(), c.dies);
  EXPECT_EQ(run.deaths(), c.dies ? 1 : 0);
  const bool tinted = item->getSprite() && item->getSprite()->color() == engine::Color3{255, 0, 0};
  EXPECT_EQ(tinted, c.dies);
  EXPECT_EQ(run.sounds(SOUND_ITEM) - itemSounds, c.itemSounds);
  EXPECT_EQ(run.sounds(SOUND_WENZI) - effectSounds, c.effectSounds);
  EXPECT_EQ(run.effects(),
            c.effect ? std::vector<EffectType>{*c.effect} : std::vector<EffectType>{});
  GameGround* track = run.scene->getGround();
  EXPECT_EQ(track->getIsAutoMove(), c.autoMove);
  EXPECT_EQ(track->getIsAddSpeed(), c.addSpeed);
  EXPECT_EQ(track->isUseIngWudi(), c.blast);
  // The HUD shows what the profile holds now.
  auto label = [&](int panel, int tag) {
    auto* p = run.game().widget(panel);
    auto* l = p ? engine::ui::findByTag<engine::ui::Label>(p, tag) : nullptr;
    return l ? l->string() : std::string("?");
  };
  EXPECT_EQ(label(23, 24), std::to_string(data->getMoney()));
  EXPECT_EQ(label(27, 28), std::to_string(data->getWudiCount()));
  EXPECT_EQ(label(25, 26), std::to_string(data->getTiliCount()));
  EXPECT_EQ(label(7, 8), std::to_string(data->getFuhuoCount()));
  EXPECT_EQ(label(6, 43), std::to_string(data->getSkillCount()));
}

INSTANTIATE_TEST_SUITE_P(Items, ContactRule,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& p) {
                           // Test names must be unique, so the second order gets a suffix: the
                           // coin row becomes "Coin" and "CoinListedSecond".
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) ? "" : "ListedSecond");
                         });

// The coin's star bursts at the runner, where it runs, top side or under.
TEST(ContactCoin, BurstsItsStarBesideTheRunner) {
  ContactRun run(false, 0, 0);
  ASSERT_NE(run.scene, nullptr);
  Runner* runner = run.scene->getRunner();
  // The runner may already have children, so the burst is recognised as the one added by the
  // contact and therefore the last in the list.
  const size_t before = runner->children().size();
  run.touch(run.item(ITEM_MONEY));
  ASSERT_EQ(runner->children().size(), before + 1);
  auto* burst = dynamic_cast<engine::ParticleSystem*>(runner->children().back());
  ASSERT_NE(burst, nullptr);
  // The burst is the runner's child, so this offset is in the runner's own space and the star
  // moves along with it.
  EXPECT_EQ(burst->position(), engine::Vec2(-40, 0));
}

// One invincibility covers every hazard met before its blast in a normal run;
// the tutorial spends one on each while it has one. The last one held shields
// to its blast in both: the hazard met next is about to be blown up.
struct ShieldCase {
  const char* name;
  bool teach;
  int wudiBefore;
  // The count after both hazards. Starting from 3, a normal run spends one and has 2 left, while
  // the tutorial spends two and has 1 left.
  int wudiLeft;
  const char* secondRule;
};

class ContactShield : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(ContactShield, ASecondHazardBeforeTheBlast) {
  ContactRun run(GetParam().teach, GetParam().wudiBefore, 0);
  ASSERT_NE(run.scene, nullptr);
  run.touch(run.item(ITEM_ZHANGAI));
  run.touch(run.item(ITEM_ZHANGAI_JIAN));
  EXPECT_EQ(GameData::getInstance()->getWudiCount(), GetParam().wudiLeft);
  EXPECT_EQ(run.rules(), (std::vector<std::string>{"wudi", GetParam().secondRule}));
  EXPECT_FALSE(run.scene->getRunner()->isDead());
}

// In the two last-one cases the count is already 0 at the second hazard, yet the rule is
// "shielded" and not "die": the pending blast protects, not the count.
INSTANTIATE_TEST_SUITE_P(Runs, ContactShield,
                         ::testing::Values(ShieldCase{"Normal", false, 3, 2, "shielded"},
                                           ShieldCase{"Tutorial", true, 3, 1, "wudi"},
                                           ShieldCase{"NormalLastOne", false, 1, 0, "shielded"},
                                           ShieldCase{"TutorialLastOne", true, 1, 0, "shielded"}),
                         [](const auto& p) { return p.param.name; });

// The first hazard takes the count from 3 to 2. The second kills although 2 are left, and the
// count stays at 2, so the death does not spend one either.
TEST(ContactShield, RightAfterABlastAHazardKills) {
  ContactRun run(false, 3, 0);
  ASSERT_NE(run.scene, nullptr);
  run.touch(run.item(ITEM_ZHANGAI));
  run.scene->getGround()->update(0.04f);  // the blast, and 0.2 s in which none can follow
  // Guards the premise: if a shield could be used again already, the hazard below would test
  // something else.
  ASSERT_FALSE(run.scene->getGround()->CanUseWudi());
  run.touch(run.item(ITEM_ZHANGAI));
  EXPECT_TRUE(run.scene->getRunner()->isDead());
  EXPECT_EQ(GameData::getInstance()->getWudiCount(), 2);
}

// A falling runner passes through: hazards are marked, nothing is charged or
// spent, the tutorial prompts stay away; what it still takes, it takes.
struct FallCase {
  const char* name;
  ITEM_TYPE type;
  bool teach;
  // The rule reported second; the first is the "die" that starts the fall.
  const char* rule;
  bool itemShown;
  // Every case begins its second contact with 500 coins and one invincibility, so anything other
  // than 500 and 1 is the work of that contact.
  int moneyAfter, wudiAfter;
};

void PrintTo(const FallCase& c, std::ostream* out) { *out << c.name; }

class ContactInFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(ContactInFall, PassesThroughWhatCostsAndTakesWhatGives) {
  const FallCase& c = GetParam();
  ContactRun run(c.teach, 0, 500);
  ASSERT_NE(run.scene, nullptr);
  run.touch(run.item(ITEM_ZHANGAI));
  ASSERT_TRUE(run.scene->getRunner()->isDead());
  GameData::getInstance()->addWudiCount(1);  // as a pickup met in the fall would give
  ItemObj* item = run.item(c.type);
  run.touch(item);
  ASSERT_EQ(run.rules().size(), 2u);
  EXPECT_EQ(run.rules()[1], c.rule);
  EXPECT_EQ(item->isVisible(), c.itemShown);
  EXPECT_EQ(GameData::getInstance()->getMoney(), c.moneyAfter);
  EXPECT_EQ(GameData::getInstance()->getWudiCount(), c.wudiAfter);
  EXPECT_FALSE(run.scene->isPaused()) << "no prompt holds the fall";
  EXPECT_EQ(run.deaths(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ContactInFall,
    ::testing::Values(FallCase{"Hazard", ITEM_ZHANGAI_HUO, false, "hurt", true, 500, 1},
                      FallCase{"AutoMove", ITEM_AUTOMOVE, false, "passed", true, 500, 1},
                      FallCase{"MoneyLoss", ITEM_JIANMONEY, false, "passed", true, 500, 1},
                      FallCase{"TeachAutoMove", ITEM_AUTOMOVE, true, "passed", true, 500, 1},
                      FallCase{"Coin", ITEM_MONEY, false, "coin", false, 501, 1},
                      FallCase{"TeachPrompt", ITEM_TEACH_JUMP, true, "passed", true, 500, 1},
                      FallCase{"TeachOver", ITEM_TEACH_OVER, true, "passed", true, 500, 1}),
    [](const auto& p) { return p.param.name; });

TEST(ContactIgnored, HiddenNodesMissingNodesAndTwoItemsChangeNothing) {
  ContactRun run(false, 0, 0);
  ASSERT_NE(run.scene, nullptr);
  ItemObj* hidden = run.item(ITEM_ZHANGAI);
  hidden->setVisible(false);
  run.touch(hidden);
  run.touch(hidden, false);
  run.scene->getRunner()->setVisible(false);
  run.touch(run.item(ITEM_MONEY));
  run.scene->getRunner()->setVisible(true);
  engine::Contact twoItems;
  twoItems.nodeA = run.item(ITEM_ZHANGAI);
  twoItems.nodeB = run.item(ITEM_MONEY);
  EXPECT_FALSE(run.scene->onContactBegin(twoItems));
  engine::Contact oneMissing;
  oneMissing.nodeA = run.scene->getRunner();
  EXPECT_FALSE(run.scene->onContactBegin(oneMissing));
  EXPECT_TRUE(run.rules().empty());
  EXPECT_FALSE(run.scene->getRunner()->isDead());
  EXPECT_EQ(GameData::getInstance()->getMoney(), 0);
}

// Tutorial triggers: each hides itself and holds the run on its prompt; the
// last one ends the tutorial and leaves the run on the start panel.
struct TriggerCase {
  ITEM_TYPE type;
  const char* name;
};

class ContactTrigger : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(ContactTrigger, HidesAndHoldsTheRunOnItsPrompt) {
  ContactRun run(true, 0, 0);
  ASSERT_NE(run.scene, nullptr);
  ItemObj* trigger = run.item(GetParam().type);
  ASSERT_EQ(engine::physicsBodyOf(trigger)->size().height, 540) << "screen-high until met";
  run.touch(trigger);
  EXPECT_FALSE(trigger->isVisible());
  EXPECT_TRUE(run.scene->isPaused());
  EXPECT_EQ(run.rules(), std::vector<std::string>{"prompt"});
  EXPECT_EQ(engine::physicsBodyOf(trigger)->size().height < 540,
            GetParam().type == ITEM_TEACH_DOUBLEJUMP || GetParam().type == ITEM_TEACH_SKILL);
}

INSTANTIATE_TEST_SUITE_P(Triggers, ContactTrigger,
                         ::testing::Values(TriggerCase{ITEM_TEACH_DOWN, "Down"},
                                           TriggerCase{ITEM_TEACH_UP, "Up"},
                                           TriggerCase{ITEM_TEACH_JUMP, "Jump"},
                                           TriggerCase{ITEM_TEACH_DOUBLEJUMP, "DoubleJump"},
                                           TriggerCase{ITEM_TEACH_SKILL, "Skill"}),
                         [](const auto& p) { return p.param.name; });

TEST(ContactTrigger, TheLastEndsTheTutorialOnTheStartPanel) {
  ContactRun run(true, 0, 0);
  ASSERT_NE(run.scene, nullptr);
  GameData::getInstance()->addScore(500);
  run.touch(run.item(ITEM_TEACH_OVER));
  EXPECT_EQ(run.rules(), std::vector<std::string>{"teachover"});
  EXPECT_FALSE(run.scene->isTeachMode());
  EXPECT_FALSE(GameData::getInstance()->getIsFirstGame());
  EXPECT_TRUE(run.scene->getRankLayer()->isVisible());
  EXPECT_TRUE(run.scene->isPaused());
  EXPECT_EQ(GameData::getInstance()->getScore(), 0);
}

// The bodies the rules reshape (the runner's on its death, a tutorial item's
// on its pickup) change inside the physics pass; the sanitizer build runs
// this too.
TEST(ContactPhysics, BodiesReshapedInsideTheContactPassAreSafe) {
  ContactRun run(true, 0, 0);
  ASSERT_NE(run.scene, nullptr);
  Runner* runner = run.scene->getRunner();
  GameGround* track = run.scene->getGround();
  engine::Vec2 at = runner->getPostionInGround();
  ItemObj* pickup = run.item(ITEM_ADDHP);
  ItemObj* hazard = run.item(ITEM_ZHANGAI);
  ItemObj* coin = run.item(ITEM_MONEY);
  for (ItemObj* o : {pickup, hazard, coin}) {
    // The pickup's screen-high outline crosses the runner with its side.
    o->setPosition(o == pickup ? at + engine::Vec2(o->getSize().width / 2, 0) : at);
    track->addChild(o);
  }
  engine::PhysicsBody* runnerBody = engine::physicsBodyOf(runner);
  run.game().frames(3);
  const std::vector<std::string> rules = run.rules();
  for (const char* rule : {"tili", "die", "coin"}) {
    EXPECT_NE(std::find(rules.begin(), rules.end(), rule), rules.end()) << rule;
  }
  EXPECT_TRUE(runner->isDead());
  EXPECT_EQ(engine::physicsBodyOf(runner), runnerBody);
  EXPECT_EQ(runnerBody->size(), runner->getJumpSize()) << "the fall has the jump box";
  // The fall's box begins afresh: the hazard it still overlaps is met again.
  const std::vector<std::string> after = run.rules();
  auto died = std::find(after.begin(), after.end(), "die");
  EXPECT_NE(std::find(died, after.end(), "hurt"), after.end());
  EXPECT_LT(engine::physicsBodyOf(pickup)->size().height, 540);
  EXPECT_FALSE(pickup->isVisible());
  EXPECT_FALSE(coin->isVisible());
  run.game().seconds(1);
  EXPECT_TRUE(run.scene->getFuhuoLayer()->isVisible());
}

}  // namespace
