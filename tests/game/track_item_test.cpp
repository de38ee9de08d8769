// Item objects: what each type looks like and carries, the flip codes, the
// tutorial's tall bodies, the coin flight and the dart's turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/stage/stage.h"
#include "engine/gfx/armature.h"
#include "engine/physics/physics.h"
#include "engine/render/sheet_frame.h"
#include "engine/store/store.h"
#include "scene/contact_categories.h"
#include "support/stage_harness.h"
#include "track_support.h"

namespace {

using namespace track_testing;

// The item sheet and the pickup armature of the fixture tree, and a profile.
class Items : public ::testing::Test {
 protected:
  engine::Stage stage_;  // owns the pool, the frame cache and the armature data
  // Nothing steps a stage here: hand back what the factories gave the pool.
  void TearDown() override { engine::Stage::current()->releasePool().drain(); }
  // Each test calls this before it makes an item. The flag must be stored first because the body's
  // size depends on it, and the root must be set before the sheet and armature are loaded from it.
  void openProfile(bool firstGame) {
    engine::assets::setRoot(kTrackFixtures / "tree");
    engine::KeyValueStore::instance().open(profile_.path());
    engine::KeyValueStore::instance().setBool("isFirstGame", firstGame);
    engine::Stage::current()->frames().addSheet("item/item.plist", "item/item.png");
    engine::Stage::current()->armatures().load("runman/donghua.ExportJson");
  }
  static ItemObj* make(ITEM_TYPE type, const char* image, int fanzhuan = 0,
                       engine::Vec2 at = {100, 200}) {
    // Items are built from a record, whose position is the picture's lower left corner; the object
    // then sits at the centre. The caller does not own the result: the pool does until it is
    // drained, so a test that steps a stage must keep its own reference.
    Item* record = Item::create();
    record->setItemType(type);
    record->setImgName(image);
    record->setFanzhuan(fanzhuan);
    record->setPX(at.x);
    record->setPY(at.y);
    return ItemObj::creatObj(record);
  }
  static engine::Size bodySize(ItemObj* o) {
    engine::PhysicsBody* body = engine::physicsBodyOf(o);
    // An empty size stands for no body, so a comparison fails without touching a null pointer.
    return body ? body->size() : engine::Size{};
  }
  static engine::Armature* armatureOf(ItemObj* o) {
    for (engine::Node* child : o->children()) {
      if (auto* armature = dynamic_cast<engine::Armature*>(child)) return armature;
    }
    return nullptr;
  }

  engine::testing::TempFolder profile_;
};

TEST_F(Items, EachTypeGetsItsPictureBodyHurtAndCentre) {
  openProfile(false);
  struct Row {
    ITEM_TYPE type;
    const char* image;
    bool pictureShown;
    bool hurts;
    engine::Size body;
    engine::Vec2 centre;  // the record sits at (100, 200)
  };
  const Row rows[] = {
      {ITEM_ZHANGAI, "block", true, true, {80, 60}, {140, 230}},
      // Half the picture's height: the centre is a quarter of it above the record.
      {ITEM_ZHANGAI_JIAN, "jiantou", true, true, {100, 20}, {150, 210}},
      {ITEM_ZHANGAI_HUO, "fire", false, true, {80, 60}, {140, 230}},
      {ITEM_ZHANGAI_FEIBIAO, "dart", true, true, {50, 50}, {125, 225}},
      {ITEM_MONEY, "coin", true, false, {40, 40}, {120, 220}},
      // A quarter of the width, centred where the whole picture is.
      {ITEM_SPEED, "boots", true, false, {16, 48}, {132, 224}},
      {ITEM_AUTOMOVE, "magnet", true, false, {16, 48}, {132, 224}},
      {ITEM_JIANMONEY, "minus", true, false, {16, 48}, {132, 224}},
      {ITEM_ADDHP, "tili", false, false, {60, 60}, {130, 230}},
      {ITEM_ADDFUHUO, "fuhuo", false, false, {60, 60}, {130, 230}},
      {ITEM_ADDWUDI, "shield", true, false, {60, 60}, {130, 230}},
      {ITEM_ADDSKILL, "star", true, false, {60, 60}, {130, 230}},
      {ITEM_TEACH_DOWN, "teach", true, false, {40, 80}, {120, 240}},
      {ITEM_GROUND, "ground", true, false, {96, 20}, {148, 210}},
      {ITEM_NULL, "coin", true, false, {40, 40}, {120, 220}},
  };
  for (const Row& row : rows) {
    ItemObj* o = make(row.type, row.image);
    ASSERT_NE(o, nullptr) << row.image;
    ASSERT_NE(o->getSprite(), nullptr) << row.image;
    EXPECT_EQ(o->tag(), row.type) << row.image;
    EXPECT_EQ(o->getSprite()->isVisible(), row.pictureShown) << row.image;
    EXPECT_EQ(o->getCanHurtHero(), row.hurts) << row.image;
    EXPECT_EQ(o->getSize(), row.body) << row.image;
    EXPECT_EQ(bodySize(o), row.body) << row.image;
    EXPECT_EQ(o->position(), row.centre) << row.image;
    EXPECT_EQ(o->getPX(), row.centre.x) << row.image;
    EXPECT_EQ(o->getPY(), row.centre.y) << row.image;
    engine::PhysicsBody* body = engine::physicsBodyOf(o);
    EXPECT_EQ(body->categories(), contact_categories::kItem);
    EXPECT_EQ(body->collidesWith(), contact_categories::kRunner);
    EXPECT_EQ(body->reportsWith(), contact_categories::kRunner);
    // Two items never make a pair, however many of them overlap.
    EXPECT_EQ(body->categories() & body->collidesWith(), 0u) << row.image;
    EXPECT_EQ(body->border(), 1);
    // Re-armed at once: ready for its first pass.
    EXPECT_TRUE(o->isVisible());
    EXPECT_FALSE(o->getDead() || o->getHasAddToGround() || o->getIsAutoMoving() || o->getHasBeAtt());
  }
}

TEST_F(Items, PickupsOfStaminaAndReviveShowTheirAnimationAndFireShowsFlames) {
  openProfile(false);
  for (auto [type, image] : {std::pair{ITEM_ADDHP, "tili"}, std::pair{ITEM_ADDFUHUO, "fuhuo"}}) {
    engine::Armature* armature = armatureOf(make(type, image));
    ASSERT_NE(armature, nullptr) << image;
    // The animation is chosen by the record's image name.
    EXPECT_EQ(armature->animation().currentName(), image);
    EXPECT_TRUE(armature->animation().isLooping());
  }
  ItemObj* fire = make(ITEM_ZHANGAI_HUO, "fire");
  ASSERT_NE(fire->getFire(), nullptr);
  EXPECT_EQ(fire->getFire()->parent(), fire);
  EXPECT_TRUE(fire->getFire()->isVisible());
  EXPECT_EQ(fire->getFire()->motion(), engine::ParticleMotion::Grouped);
  // Only a fire has flames, so users of getFire must expect null from other types.
  EXPECT_EQ(make(ITEM_ZHANGAI, "block")->getFire(), nullptr);
}

TEST_F(Items, WhatMustNotPassForTheRunnerOrCannotBeDrawnGetsNoBody) {
  openProfile(false);
  // The coin picture does exist, so it is the type that prevents the body here and not a failed
  // load.
  ItemObj* hero = make(ITEM_HERO, "coin");
  EXPECT_EQ(engine::physicsBodyOf(hero), nullptr);
  EXPECT_EQ(hero->tag(), ITEM_HERO);
  for (const char* image : {"", "no-such-picture"}) {
    // An object comes back even when its picture cannot be found, so callers cannot take a
    // non-null object as proof of a sprite or body.
    ItemObj* o = make(ITEM_ZHANGAI, image);
    ASSERT_NE(o, nullptr) << image;
    EXPECT_EQ(o->getSprite(), nullptr) << image;
    EXPECT_EQ(engine::physicsBodyOf(o), nullptr) << image;
    o->setHurt();  // nothing to tint, and no crash
    o->reSetBody();
  }
}

// The map keeps its records for the whole process, and an arrow's record is
// made on the spot: the object works on a copy, and neither side sees the
// other's changes.
TEST_F(Items, TheObjectKeepsItsOwnCopyOfTheRecord) {
  openProfile(false);
  Item* record = Item::create();
  record->setItemType(ITEM_MONEY);
  record->setImgName("coin");
  record->setFanzhuan(4);
  record->setPX(100);
  record->setPY(200);
  ItemObj* o = ItemObj::creatObj(record);
  ASSERT_NE(o, nullptr);

  record->setItemType(ITEM_ZHANGAI);
  record->setImgName("block");
  record->setFanzhuan(0);
  record->setPX(5);
  record->setPY(6);
  EXPECT_EQ(o->getItemType(), ITEM_MONEY);
  EXPECT_EQ(o->getImgName(), "coin");
  EXPECT_EQ(o->getFanzhuan(), 4);
  EXPECT_EQ(o->getPX(), 120);
  EXPECT_EQ(o->getPY(), 220);

  o->setPX(300);
  o->setImgName("star");
  EXPECT_EQ(o->getPX(), 300);
  EXPECT_EQ(o->getImgName(), "star");
  EXPECT_EQ(record->getPX(), 5);
  EXPECT_EQ(record->getImgName(), "block");
}

TEST_F(Items, FlipCodesMirrorTheNode) {
  openProfile(false);
  struct Case {
    int code;
    float x, y;
  };
  // 2 and 3 mirror both axes, 4 and 7 only y, 5 and 6 only x. Codes outside 2..7, negative ones
  // included, leave the node as it is.
  const Case cases[] = {{0, 1, 1},  {1, 1, 1},  {2, -1, -1}, {3, -1, -1}, {4, 1, -1},
                        {5, -1, 1}, {6, -1, 1}, {7, 1, -1},  {8, 1, 1},   {-1, 1, 1}};
  for (const Case& c : cases) {
    ItemObj* o = make(ITEM_ZHANGAI, "block", c.code);
    EXPECT_EQ(o->scaleX(), c.x) << c.code;
    EXPECT_EQ(o->scaleY(), c.y) << c.code;
    // The code is kept as given, even one that has no effect.
    EXPECT_EQ(o->getFanzhuan(), c.code);
  }
}

// The parameter is the stored first-game flag, so every row is checked with both kinds of profile.
class FirstGameBodies : public Items, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstGameBodies, TutorialItemsReachAcrossTheScreenOnlyInTheFirstGame) {
  const bool firstGame = GetParam();
  openProfile(firstGame);
  struct Row {
    ITEM_TYPE type;
    const char* image;
    engine::Size picture;
  };
  const Row rows[] = {{ITEM_TEACH_DOWN, "teach", {40, 80}},   {ITEM_TEACH_OVER, "teach", {40, 80}},
                      {ITEM_ADDHP, "tili", {60, 60}},         {ITEM_ADDSKILL, "star", {60, 60}},
                      {ITEM_ZHANGAI, "block", {80, 60}},      {ITEM_MONEY, "coin", {40, 40}}};
  for (const Row& row : rows) {
    ItemObj* o = make(row.type, row.image);
    // Both conditions are needed. Only the height changes: the 40 x 80 teach picture gets a body
    // of 40 x 540.
    bool tall = firstGame && ItemObj::isTeachType(row.type);
    engine::Size body = tall ? engine::Size{row.picture.width, 540} : row.picture;
    EXPECT_EQ(bodySize(o), body) << row.image;
    EXPECT_EQ(o->getHasChangeSize(), tall) << row.image;
    // Centred on the picture: the body grows above and below it.
    EXPECT_EQ(o->position().y, 200 + row.picture.height / 2) << row.image;
    engine::PhysicsBody* before = engine::physicsBodyOf(o);
    // For a body that is not tall this changes nothing, so it may be called without asking first.
    o->reSetBody();
    EXPECT_EQ(bodySize(o), row.picture) << row.image;
    EXPECT_FALSE(o->getHasChangeSize());
    // The body is changed in place, so a pointer to it taken earlier stays good.
    EXPECT_EQ(engine::physicsBodyOf(o), before) << "the one body, reshaped: " << row.image;
  }
}

// The names replace the bare parameter values in the test output.
INSTANTIATE_TEST_SUITE_P(Profiles, FirstGameBodies, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "FirstGame" : "LaterGame"; });

TEST_F(Items, AHurtObstacleTurnsRedUntilReArmed) {
  openProfile(false);
  ItemObj* o = make(ITEM_ZHANGAI, "block");
  o->setHurt();
  EXPECT_EQ(o->getSprite()->color(), engine::Color3(255, 0, 0));
  // Objects are used again on later passes, so without this a block once hit would come back red.
  o->reSetAddToGround();
  EXPECT_EQ(o->getSprite()->color(), engine::Color3::white());
}

TEST_F(Items, ADartTurnsAtOneSpeedHoweverOftenItIsReArmed) {
  openProfile(false);
  engine::testing::StageHarness stage;
  ItemObj* dart = make(ITEM_ZHANGAI_FEIBIAO, "dart");
  engine::RetainScope keep(dart);  // the map manager's part
  // Built (armed once), then laid twice before it first runs.
  dart->reSetAddToGround();
  // With the building this is the third arming. Were a turn added each time, the dart would spin
  // three times as fast.
  dart->reSetAddToGround();
  stage.scene()->addChild(dart);
  stage.seconds(1.5);
  // 1.5 s for half a turn is 120 degrees per second.
  EXPECT_NEAR(dart->rotation(), 180, 1);
  EXPECT_EQ(dart->actionCount(), 1u);
  // Off the track and back on, as a later pass does.
  dart->removeFromParent(false);
  dart->reSetAddToGround();
  stage.scene()->addChild(dart);
  stage.seconds(1.5);
  // The turn goes on from the 180 degrees reached: 180 + 1.5 * 120 = 360.
  EXPECT_NEAR(dart->rotation(), 360, 1);
  EXPECT_EQ(make(ITEM_ZHANGAI, "block")->actionCount(), 0u);
}

TEST_F(Items, AFlyingCoinSteers22PointsAFrameTowardTheRunnerAndTurnsBackPastIt) {
  openProfile(false);
  engine::testing::StageHarness stage;
  GameGround* track = GameGround::create();  // no scene: it aims where the runner stands
  stage.scene()->addChild(track);
  // The runner's place is given in the track's coordinates, which are the coin's as well, since it
  // is a child of the track.
  const engine::Vec2 runner = track->getRunnerPostionsInLayer();
  ItemObj* coin = make(ITEM_MONEY, "coin");
  track->addChild(coin);
  // The coin finds the runner through this layer. Everything but the flying flag is set up here,
  // so the first update shows that the flag alone holds it back.
  coin->setCurLayerForm(track);
  coin->setHasAddToGround(true);
  coin->setPosition(runner.x + 12, runner.y);
  coin->update(1.0f / 60);
  EXPECT_EQ(coin->position(), engine::Vec2(runner.x + 12, runner.y)) << "not flying yet";
  coin->setIsAutoMoving(true);
  coin->update(1.0f / 60);
  // The step is a full 22 points even when less is left: 12 - 22 = -10.
  EXPECT_NEAR(coin->position().x, runner.x - 10, 1e-3);
  coin->update(1.0f / 60);  // past the runner: back again
  // From -10 the next step leads to +12 again. A coin that is not collected swings about the
  // runner and does not come to rest on it.
  EXPECT_NEAR(coin->position().x, runner.x + 12, 1e-3);
  coin->setPosition(runner.x, runner.y + 100);
  coin->update(1.0f / 60);
  // From straight above, the whole step goes into y, 100 - 22 = 78, and x stays the runner's.
  EXPECT_NEAR(coin->position().y, runner.y + 78, 1e-3);
  EXPECT_NEAR(coin->position().x, runner.x, 1e-3);
  // The flying flag is still set; being invisible is enough to stop the coin.
  coin->setVisible(false);  // collected: it stops
  coin->update(1.0f / 60);
  EXPECT_NEAR(coin->position().y, runner.y + 78, 1e-3);
}

}  // namespace
