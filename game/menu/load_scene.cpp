/*
 * Shows the menu from "layer/menu.csb" and leads from it into the game scene. init finds the
 * widgets by tag and ties them to member functions, which act once a touch has ended. An open page
 * disables the menu panel under it, and closing the page enables the panel again. A tap on start
 * runs from start through addLoadingAni to doLoading, which fills the stage's shared caches and
 * then replaces the scene. The loading flag, set at the start of that path, keeps the key handler
 * from leaving the game meanwhile.
 */
#include "menu/load_scene.h"

#include "defs/host_names.h"
#include "engine/action/action.h"
#include "engine/app/app.h"
#include "engine/base/log.h"
#include "engine/gfx/armature.h"
#include "engine/render/heap_room.h"
#include "engine/render/sheet_frame.h"
#include "engine/stage/stage.h"
#include "panels/panel_layout.h"
#include "profile/game_data.h"
#include "profile/sound_manage.h"
#include "scene/game_scene.h"
#include "track/map_manager.h"

using engine::TouchPhase;
using engine::ui::Widget;

namespace {

// These numbers have to equal the tags stored in the layout, because widgets are looked up by
// nothing else. A new widget needs its tag here, a row in kMenuNeeds and a bind or findByTag in
// init.
enum MenuTag {
  kMenuPanel = 243,
  kStartButton = 246,
  kAboutButton = 1003070,
  kHelpButton = 1003068,
  kExitButton = 1003072,
  kMoreGameButton = 1003074,
  kSoundCheckBox = 1003077,
  kAboutPage = 1003056,
  kAboutClose = 1003079,
  kHelpPage = 1003064,
  kHelpClose = 1003080,
  kSettingsButton = 1003090,
  kSettingsPage = 1003091,
};

// 8 << 20 is 8,388,608 bytes, about twice the growth doLoading expects, which leaves a margin.
constexpr size_t kLoadingHeapRoom = size_t{8} << 20;

// Every widget the menu binds, so that a layout without one is refused
// rather than shown as a menu that cannot be left.
constexpr engine::ui::WidgetNeed kMenuNeeds[] = {
    {kMenuPanel, engine::ui::layout::NodeType::Panel},
    {kStartButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kAboutButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kHelpButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kExitButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kMoreGameButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kSoundCheckBox, engine::ui::layout::NodeType::CheckBox, kMenuPanel},
    {kAboutPage, engine::ui::layout::NodeType::Panel},
    {kAboutClose, engine::ui::layout::NodeType::Button, kAboutPage},
    {kHelpPage, engine::ui::layout::NodeType::Panel},
    {kHelpClose, engine::ui::layout::NodeType::Button, kHelpPage},
    {kSettingsButton, engine::ui::layout::NodeType::Button, kMenuPanel},
    {kSettingsPage, engine::ui::layout::NodeType::Panel},
};

}  // namespace

// When no layer can be made the caller still gets a scene, only an empty one.
engine::Scene* LoadScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (LoadScene* layer = create()) scene->addChild(layer);
  return scene;
}

LoadScene* LoadScene::create() { return engine::makeAutoreleased<LoadScene>(); }

// A null parent gives null instead of a lookup, so init can pass on a page that was not found. The
// handler keeps a plain pointer to this layer and does not own it, so it must not be called after
// the layer is gone.
Widget* LoadScene::bind(engine::Node* parent, int tag, Callback callback) {
  Widget* widget = parent ? engine::ui::findByTag(parent, tag) : nullptr;
  if (widget) {
    widget->setTouchHandler(
        [this, callback](Widget* w, TouchPhase type) { (this->*callback)(w, type); });
  }
  return widget;
}

// The image copies the start button's position once, so startButton must be bound before this is
// called. It starts hidden until addLoadingAni shows it. The result is null when the picture
// cannot be made, and callers test for that.
engine::Sprite* LoadScene::addLoadingImage(int z) {
  engine::Sprite* image = engine::Sprite::create("loading.png");
  if (!image) return nullptr;
  addChild(image, z);
  if (startButton) image->setPosition(startButton->position());
  image->setVisible(false);
  return image;
}

bool LoadScene::init() {
  if (!Layer::init()) return false;
  SoundManage::getInstance()->playBackground(true);

  // Without a layout init still succeeds: menuPanel and the pages stay null, each bind returns
  // null, and the key listener is still added.
  menuLayout = engine::ui::loadLayout("layer/menu.csb", kMenuNeeds);
  if (menuLayout) addChild(menuLayout);
  menuPanel = menuLayout ? engine::ui::findByTag(menuLayout, kMenuPanel) : nullptr;
  setShown(menuPanel, true);

  startButton = bind(menuPanel, kStartButton, &LoadScene::start);
  loadingFront = addLoadingImage(5);
  loadingBack = addLoadingImage(4);
  // Both images move 50 to the left of the start button's position: a button at x 400 puts them at
  // 350. They share one place, and the z values 5 and 4 keep loadingFront on top.
  for (engine::Sprite* image : {loadingFront, loadingBack}) {
    if (image) image->setPositionX(image->position().x - 50);
  }

  aboutButton = bind(menuPanel, kAboutButton, &LoadScene::doAbout);
  helpButton = bind(menuPanel, kHelpButton, &LoadScene::doHelp);
  exitButton = bind(menuPanel, kExitButton, &LoadScene::doExit);
  moreGameButton = bind(menuPanel, kMoreGameButton, &LoadScene::doMoreGame);
  // The cast gives null both for a missing widget and for one that is no check box, so the next
  // line needs only one test.
  soundCheckBox = dynamic_cast<engine::ui::CheckBox*>(
      bind(menuPanel, kSoundCheckBox, &LoadScene::doOptionSound));
  // The box is inverted: a tick means the sound is off. With getSoundOn() true it starts unticked.
  if (soundCheckBox) soundCheckBox->setSelected(!GameData::getInstance()->getSoundOn());

  aboutPage = menuLayout ? engine::ui::findByTag(menuLayout, kAboutPage) : nullptr;
  if (aboutPage) aboutPage->setVisible(false);
  bind(aboutPage, kAboutClose, &LoadScene::doAboutLayerClose);
  helpPage = menuLayout ? engine::ui::findByTag(menuLayout, kHelpPage) : nullptr;
  if (helpPage) helpPage->setVisible(false);
  bind(helpPage, kHelpClose, &LoadScene::doHelpLayerClose);
  settingsButton = bind(menuPanel, kSettingsButton, &LoadScene::doSettings);
  // The object is made even when the widget is missing, so showSettings and onKeyReleased can use
  // settingsPage without a null test. Keep it that way if this step moves.
  settingsPage = std::make_unique<SettingsPage>(
      menuLayout ? engine::ui::findByTag(menuLayout, kSettingsPage) : nullptr);
  // Closing goes through showSettings, not straight to the page's show, because the menu panel has
  // to be enabled again as well.
  settingsPage->setCloseHandler([this] { showSettings(false); });

  auto* keys = engine::KeyListener::create();
  keys->onReleased = [this](engine::KeyCode code) { onKeyReleased(code); };
  engine::Stage::current()->input().addListener(keys, this);
  return true;
}

void LoadScene::start(Widget*, TouchPhase type) {
  engine::log::debug("menu", "game is start !");
  if (type == TouchPhase::Ended) addLoadingAni();
}

// The flag is set first and is not cleared again in this class, as the layer is about to be
// replaced. Disabling the button keeps a second tap from starting a second load.
void LoadScene::addLoadingAni() {
  loading = true;
  if (startButton) {
    startButton->setEnabled(false);
    startButton->setVisible(false);
  }
  if (loadingBack) loadingBack->setVisible(true);
  // With no front image there is nothing to run the animation on, and its closing call would never
  // come, so loading begins at once.
  if (!loadingFront) {
    doLoading();
    return;
  }
  loadingFront->setVisible(true);
  // The call comes after the pair in the sequence, so doLoading starts only when both the scaling
  // and the fade have finished, whichever takes longer.
  loadingFront->run(
      engine::sequence({engine::together(engine::scaleTo(1.3f, 2.0f), engine::fadeOut(1.2f)),
                        engine::call([this] { doLoading(); })}));
}

// Sheets, armatures and the two managers are fetched before the game scene is created, so that it
// finds them ready. Keep creatGameScene after them.
void LoadScene::doLoading() {
  // The step grows the heap by about 4 MB in small allocations: the room is
  // taken at once.
  engine::heap_room::make(kLoadingHeapRoom);
  engine::Stage::current()->frames().addSheet("teach/teach.plist", "teach/teach.png");
  engine::Stage::current()->armatures().load("effection/Effection.ExportJson");
  engine::Stage::current()->armatures().load("runman/hero.ExportJson");
  engine::Stage::current()->armatures().load("runman/donghua.ExportJson");
  engine::Stage::current()->frames().addSheet("item/item.plist", "item/item.png");
  MapManager::getInstance();
  GameData::getInstance();
  engine::Scene* game = GameScene::creatGameScene();
  if (engine::Stage* stage = engine::Stage::current()) stage->replace(game, 1.0f);
}

void LoadScene::showPage(Widget* page, bool show) {
  setShown(page, show);
  // The panel stays in sight under the page but no button of it reacts.
  if (menuPanel) menuPanel->setEnabled(!show);
}

// A page that was not found counts as closed, so the key handler passes over it.
bool LoadScene::isOpen(const Widget* page) { return page && page->isVisible(); }

void LoadScene::showAbout(bool show) { showPage(aboutPage, show); }
void LoadScene::showHelp(bool show) { showPage(helpPage, show); }
// This does not use showPage, because SettingsPage::show also refreshes the values and gives up a
// pending key. The early return matters: disabling the panel with no page to close would leave the
// menu stuck.
void LoadScene::showSettings(bool show) {
  if (!settingsPage->widget()) return;
  settingsPage->show(show);
  if (menuPanel) menuPanel->setEnabled(!show);
}

// The handlers are called for each touch phase. Acting on Ended alone gives one action per tap and
// none while the finger is still down.
void LoadScene::doAbout(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) showAbout(true);
}
void LoadScene::doHelp(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) showHelp(true);
}
void LoadScene::doAboutLayerClose(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) showAbout(false);
}
void LoadScene::doHelpLayerClose(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) showHelp(false);
}

void LoadScene::doSettings(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) showSettings(true);
}

// The new state comes from the stored setting, not from the box: a stored true becomes false, and
// playBackground is then given false.
void LoadScene::doOptionSound(Widget*, TouchPhase type) {
  if (type != TouchPhase::Ended) return;
  GameData* data = GameData::getInstance();
  data->setSoundOn(!data->getSoundOn());
  SoundManage::getInstance()->playBackground(data->getSoundOn());
}

// Leaving is left to the host through a static method, and "()V" says that it takes no arguments
// and returns nothing.
void LoadScene::doExit(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) {
    engine::host::callStaticMethod(kHostActivityClass, "callGameExit", kHostVoidSignature);
  }
}

void LoadScene::doMoreGame(Widget*, TouchPhase type) {
  if (type == TouchPhase::Ended) {
    engine::host::callStaticMethod(kHostMoreGamesClass, "showMoreGame", kHostVoidSignature);
  }
}

// The key code is ignored, and each release takes at most one branch. With the help page open, the
// first release closes it and only a second one asks the host to exit.
void LoadScene::onKeyReleased(engine::KeyCode) {
  // The back key steps back one screen: out of an open page, never out of a
  // loading already under way, and off the bare menu out of the game.
  if (isOpen(aboutPage)) {
    showAbout(false);
  } else if (isOpen(helpPage)) {
    showHelp(false);
  } else if (settingsPage->isOpen()) {
    showSettings(false);
  } else if (!loading) {
    engine::host::callStaticMethod(kHostActivityClass, "callGameExit", kHostVoidSignature);
  }
}
