/*
 * Fills the number labels of the heads-up display from the profile. initWithLayer moves the
 * sub-layout under this layer and writes each number once; after that a label changes only when
 * its own refresh is called, since nothing here listens to the profile.
 */
#include "panels/layer_game_info.h"

#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "scene/game_scene.h"

namespace {
enum HudTag {
  kLayout = 6,
  kFuhuoPanel = 7,
  kFuhuoLabel = 8,
  kMoneyPanel = 23,
  kMoneyLabel = 24,
  kTiliPanel = 25,
  kTiliLabel = 26,
  kWudiPanel = 27,
  kWudiLabel = 28,
  kScorePanel = 29,
  kScoreLabel = 30,
  kSkillLabel = 43,
};
}  // namespace

std::span<const engine::ui::WidgetNeed> LayerGameInfo::layoutNeeds() {
  using Type = engine::ui::layout::NodeType;
  // Static, because the returned span still points into this array after the call has ended.
  static constexpr engine::ui::WidgetNeed needs[] = {
      {kLayout, Type::Panel},
      {kFuhuoPanel, Type::Panel, kLayout},
      {kFuhuoLabel, Type::Label, kFuhuoPanel},
      {kMoneyPanel, Type::Panel, kLayout},
      {kMoneyLabel, Type::Label, kMoneyPanel},
      {kTiliPanel, Type::Panel, kLayout},
      {kTiliLabel, Type::Label, kTiliPanel},
      {kWudiPanel, Type::Panel, kLayout},
      {kWudiLabel, Type::Label, kWudiPanel},
      {kScorePanel, Type::Panel, kLayout},
      {kScoreLabel, Type::Label, kScorePanel},
      {kSkillLabel, Type::Label, kLayout},
  };
  return needs;
}

LayerGameInfo* LayerGameInfo::createWithLayer(GameScene* scene) {
  return createPanel<LayerGameInfo>(scene);
}

// Each label is looked up before its refresh: setNumber skips a null label, and the number would
// stay as the layout has it. A missing layout still returns true, because createPanel answers
// false with a null panel.
bool LayerGameInfo::initWithLayer(GameScene* gameScene) {
  scene = gameScene;
  layout = takeSubLayout(scene, this, kLayout);
  fuhuoLabel = findLabelIn(layout, kFuhuoPanel, kFuhuoLabel);
  refshFuhuoCount();
  moneyLabel = findLabelIn(layout, kMoneyPanel, kMoneyLabel);
  refshMoney();
  tiliLabel = findLabelIn(layout, kTiliPanel, kTiliLabel);
  refshTiliCount();
  wudiLabel = findLabelIn(layout, kWudiPanel, kWudiLabel);
  refshWudiCount();
  scoreLabel = findLabelIn(layout, kScorePanel, kScoreLabel);
  refshScore();
  // This label lies directly in the layout, so findLabelIn, which goes through a panel, does not
  // fit and the null check is made here.
  skillLabel = layout ? engine::ui::findByTag<engine::ui::Label>(layout, kSkillLabel) : nullptr;
  refshSkillCount();
  return true;
}

void LayerGameInfo::refshFuhuoCount() {
  setNumber(fuhuoLabel, GameData::getInstance()->getFuhuoCount());
}
void LayerGameInfo::refshMoney() { setNumber(moneyLabel, GameData::getInstance()->getMoney()); }
void LayerGameInfo::refshTiliCount() {
  setNumber(tiliLabel, GameData::getInstance()->getTiliCount());
}
void LayerGameInfo::refshWudiCount() {
  setNumber(wudiLabel, GameData::getInstance()->getWudiCount());
}
void LayerGameInfo::refshScore() { setNumber(scoreLabel, GameData::getInstance()->getScore()); }

void LayerGameInfo::refshSkillCount() {
  setNumber(skillLabel, GameData::getInstance()->getSkillCount());
  // Decided only on a refresh, so ending the tutorial takes a call here after setTeachMode(false),
  // as LayerTeach::showTeachOver makes.
  if (skillLabel) skillLabel->setVisible(!scene->isTeachMode());
}
