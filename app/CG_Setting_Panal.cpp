/*
 * Supplies the buttons laid over a level and the routes out of it. init() builds three one-item
 * menus and holds input back for a second; the level scene then reveals the next button through
 * Level_Complatestn(). Leaving goes either through the quit popup, which pauses the director and
 * is guarded by the shared open_check flag, or straight to the picture choice while the colouring
 * canvas is open. isSelectedLevel carries the chosen level over to the scene that follows.
 */
#include "CG_Setting_Panal.h"

#include "Exit_PopUp_Ad_View.h"
#include "Globals.h"
#include "LevelRouting.h"
#include "Loading_AD.h"
#include "ParentalGate.h"
#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"

using namespace stage;

RefPtr<Scene> CG_Setting_Panal::createScene() { return Scene::createWithLayer<CG_Setting_Panal>(); }

RefPtr<CG_Setting_Panal> CG_Setting_Panal::create() { return Layer::createAndInit<CG_Setting_Panal>(); }

namespace {
// One image item in its own menu, at a window position.
std::pair<RefPtr<Menu>, RefPtr<MenuItemImage>> oneItemMenu(const char* picture, Vec2 position,
                                                           MenuItem::Callback callback) {
  // The same picture serves for the normal and the pressed state. The position is set on the menu,
  // not the item, so a scene can move a button by moving its menu.
  auto item = MenuItemImage::create(picture, picture, std::move(callback));
  item->setScale(POSX, POSY);
  auto menu = Menu::createWithItem(item);
  menu->setPosition(position);
  return {menu, item};
}
}  // namespace

bool CG_Setting_Panal::init() {
  if (!Layer::init()) return false;
  StoreiconadX = 0;
  // The 40 is in window points and is not scaled: with POSY at 1 the row lies at 702 - 40 = 662.
  const float top = POSY * 702 - 40;

  // IPHONEHEIGHT pushes the buttons outwards: the menu button to the left (80 minus it), the next
  // button to the right (964 plus it).
  auto [menu, menuItemImage] =
      oneItemMenu("CG_btn_menu.png", {POSX * (80 - IPHONEHEIGHT), top}, [this](Ref*) { levelAction(); });
  addChild(menu, 0);
  menuButton = menu.get();
  menuItem = menuItemImage.get();

  // Built complete but placed ten million points away; it cannot be seen or pressed unless a scene
  // moves moreGamesButton into view.
  auto [more, moreItem] = oneItemMenu("CG_btn_MoreGame.png",
                                      {POSX * (210 - IPHONEHEIGHT) + 10000000, top + 10000000},
                                      [this](Ref*) { MoreAction(); });
  addChild(more, 0);
  moreGamesButton = more.get();

  auto [next, nextItemImage] =
      oneItemMenu("CG_btn_Next.png", {POSX * (964 + IPHONEHEIGHT), top}, [this](Ref*) { NextAction(); });
  next->setVisible(false);
  addChild(next, 0);
  nextButton = next.get();
  nextItem = nextItemImage.get();
  // It pulses from the start, so it is already pulsing when it is shown.
  nextItem->runAction(RepeatForever::create(
      Sequence::create(ScaleTo::create(0.5f, 0.9f * POSX, 0.9f * POSY), ScaleTo::create(0.5f, POSX, POSY))));

  scheduleOnce(&CG_Setting_Panal::KeyBackON, 2);
  auto listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [this](Touch* t, Event*) {
    lastTouch_ = t->getLocation();
    return true;
  };
  listener->onTouchMoved = [this](Touch* t, Event*) { lastTouch_ = t->getLocation(); };
  listener->onTouchEnded = [this](Touch* t, Event*) { lastTouch_ = t->getLocation(); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  // Switches off input for the director as a whole, the level's own listeners included, until
  // Touch_Enable() runs after 1 s.
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
  scheduleOnce(&CG_Setting_Panal::Touch_Enable, 1);
  return true;
}

void CG_Setting_Panal::KeyBackON(float) { setKeyboardEnabled(true); }

void CG_Setting_Panal::Touch_Enable(float) {
  setKeyboardEnabled(true);
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

void CG_Setting_Panal::Touch_Disable() {
  setKeyboardEnabled(false);
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
}

void CG_Setting_Panal::MoreCall() { Touch_Enable(); }

// Level 9 still offers a next level; level 10 is the last, so the button stays hidden. An item
// shows only if its menu is visible too, hence both calls.
void CG_Setting_Panal::Level_Complatestn() {
  if (isSelectedLevel > 9) return;
  nextItem->setVisible(true);
  nextButton->setVisible(true);
}

// Effects are stopped before the tap sound, which would otherwise be cut off too. The level goes
// from 9 to 10 but not beyond.
void CG_Setting_Panal::NextAction() {
  AudioEngine::getInstance().stopAllEffects();
  BUTTON_TAPSOUND();
  if (isSelectedLevel <= 9) ++isSelectedLevel;
  Director::getInstance()->replaceScene(Loading_AD::createScene());
}

// Does not test open_check itself, so callers must. The popup's init() sets the flag to 1, and its
// yes and no handlers clear it and resume the director.
void CG_Setting_Panal::openQuitPopup() {
  auto& audio = AudioEngine::getInstance();
  audio.pauseAllEffects();
  audio.pauseBackgroundMusic();
  Director::getInstance()->pause();
  addChild(Exit_PopUp_Ad_View::create(), 100);
}

// The colouring canvas skips the popup here. With the back key it does get the popup, whose yes
// button then opens the same picture choice.
void CG_Setting_Panal::levelAction() {
  if (ColorLevelSelection) openPictureChoice();
  else if (open_check == 0) openQuitPopup();
  BUTTON_TAPSOUND();
}

void CG_Setting_Panal::MoreAction() {
  BUTTON_TAPSOUND();
  ParentalGate::ask(this, [] { Vantaro::showMoreApps(); });
}

// Starts the current level again from its first scene, without changing isSelectedLevel.
void CG_Setting_Panal::replace_PlayeAre() {
  AudioEngine::getInstance().stopAllEffects();
  openLevelFirstScene(isSelectedLevel, 0.5f);
}

// The open_check test keeps a second back press from stacking another popup on the open one.
void CG_Setting_Panal::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::KEY_BACK && open_check == 0) openQuitPopup();
}
