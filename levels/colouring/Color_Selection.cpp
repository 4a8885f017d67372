/*
 * Keeps a single picture on screen by parking the rest far to the left or right, with the global
 * Color_PainSelection saying which one is in the middle. init lays the screen out from that
 * number; from then on onTouchBegan picks at most one step for a touch, and an arrow's step moves
 * two pictures and changes the number. Sprite state doubles as control state here: an arrow's
 * opacity decides whether it answers, and a running action on the background means taps are
 * ignored. Prefetch_Canvas reads the number, so it has to run after the number has changed.
 */
#include "Color_Selection.h"

#include "ColorView.h"
#include "Exit_PopUp_Ad_View.h"
#include "Globals.h"
#include "LevelScreen.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"

using namespace stage;

namespace {
// No hint layer, no panel; input opens at 1 s; the layer keeps scaleX 1.
const LevelFrame kFrame{
    .hands = nullptr,
    .handCount = 0,
    .panel = nullptr,
    .touchEnableAfter = 1.0f,
    .tag = 300,
    .adFrame = true,
    .scaleLayerX = false,
};

// Design points.
constexpr Vec2 kMenuDesign{66, 692};
constexpr float kMenuDrop = 25;  // window points, below the design height
constexpr float kPictureY = 343;
constexpr float kMiddleX = 509;
// The two waiting places are not equally far from the middle: 3018 design points on the left and
// 2000 on the right, so pictures on the left side travel faster in the same slide time.
constexpr float kWaitingLeftX = -2509;
constexpr float kWaitingRightX = 2509;
constexpr Vec2 kNextDesign{918, 353};
constexpr Vec2 kPreviousDesign{109, 353};
constexpr Vec2 kParticleDesign{509, 343};
constexpr int kParticleZ = 10;
constexpr int kPopupZ = 100;

// isActive compares an arrow's opacity with 255, so these values switch taps on and off as well as
// the look.
constexpr uint8_t kActive = 255;
constexpr uint8_t kDimmed = 150;
// The slide and the two halves of the pulse both end after 0.2 s, inside the 0.5 s lock, so a new
// arrow tap cannot start a second move on a picture that is still sliding.
constexpr float kSlideSeconds = 0.2f;
constexpr float kPulseSeconds = 0.1f;
// After an arrow tap every touch is ignored while the background runs this delay.
constexpr float kLockSeconds = 0.5f;

// Stretches x and y separately, whereas the sprites other than the background are scaled by the
// one mean factor in init.
Vec2 design(float x, float y) { return {x * POSX, y * POSY}; }

// The choice's picture files.
constexpr const char* kBackgroundFile = "CGS_BG.png";
constexpr const char* kMenuFile = "CG_btn_menu.png";
constexpr const char* kNextFile = "CGS_next.png";
constexpr const char* kPreviousFile = "CGS_pre.png";
std::string pictureFile(int k) { return "CGS_PainThumb_" + std::to_string(k) + ".png"; }
}  // namespace

// Has to name the same pictures that init creates; one added there but not here is simply not
// decoded ahead.
std::vector<std::string> Color_Selection::pictureFiles() {
  std::vector<std::string> files{kBackgroundFile, kMenuFile};
  for (int k = 1; k <= kPictures; ++k) files.push_back(pictureFile(k));
  files.emplace_back(kNextFile);
  files.emplace_back(kPreviousFile);
  return files;
}

RefPtr<Scene> Color_Selection::createScene() {
  auto scene = Scene::create();
  // If the layer fails to initialise, the caller still gets a scene, but an empty one.
  if (auto layer = Layer::createAndInit<Color_Selection>()) scene->addChild(layer);
  return scene;
}

bool Color_Selection::init() {
  if (!beginFrame(kFrame)) return false;
  // The canvas sets this so that its menu button comes back here; arriving here clears it again.
  ColorLevelSelection = 0;
  const float scale = meanDesignScale();
  const int s = Color_PainSelection;

  auto bg = Sprite::create(kBackgroundFile);
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  // The member borrows the sprite: the layer, as its parent, keeps it alive after the local
  // reference goes. The same holds for the other sprites below.
  background_ = bg.get();

  auto menu = Sprite::create(kMenuFile);
  menu->setPosition(kMenuDesign.x * POSX, kMenuDesign.y * POSY - kMenuDrop);
  menu->setScale(scale);
  addChild(menu, 0);
  menu_ = menu.get();

  // Pictures before the chosen one wait on the left and later ones on the right, which is where
  // the arrow steps expect them. With s = 4, pictures 1 to 3 are on the left, 4 is in the middle
  // and 5 to 11 are on the right.
  for (int k = 1; k <= kPictures; ++k) {
    auto picture = Sprite::create(pictureFile(k));
    const float x = k == s ? kMiddleX : (k < s ? kWaitingLeftX : kWaitingRightX);
    picture->setPosition(design(x, kPictureY));
    picture->setScale(scale);
    addChild(picture, 0);
    pictures_[static_cast<size_t>(k)] = picture.get();
  }

  auto next = Sprite::create(kNextFile);
  next->setPosition(design(kNextDesign.x, kNextDesign.y));
  next->setScale(scale);
  next->setOpacity(kActive);
  addChild(next, 0);
  next_ = next.get();

  auto previous = Sprite::create(kPreviousFile);
  previous->setPosition(design(kPreviousDesign.x, kPreviousDesign.y));
  previous->setScale(scale);
  previous->setOpacity(kActive);
  addChild(previous, 0);
  previous_ = previous.get();
  Dim_Arrows();

  auto particle = ParticleSystem::create("play_particle.plist");
  particle->setPosition(design(kParticleDesign.x, kParticleDesign.y));
  particle->setScale(scale);
  addChild(particle, kParticleZ);
  particle->stopSystem();
  particle_ = particle.get();

  endFrame(kFrame);
  Prefetch_Canvas();
  return true;
}

// --- Steps ------------------------------------------------------------------------

void Color_Selection::Dim_Arrows() {
  // Dims without lighting, so it relies on both arrows having been set to full opacity first. The
  // 10 below is kPictures - 1 written out, as it is in Next_Picture; a change in the number of
  // pictures has to reach both.
  if (Color_PainSelection <= 1) previous_->setOpacity(kDimmed);
  if (Color_PainSelection > 10) next_->setOpacity(kDimmed);
}

void Color_Selection::Arrow_Pulse(Sprite* arrow) {
  arrow->runAction(Sequence::create(ScaleTo::create(kPulseSeconds, 0.9f * POSX, 0.9f * POSY),
                                    ScaleTo::create(kPulseSeconds, POSX, POSY)));
}

void Color_Selection::Slide_Picture(int k, float designX) {
  if (Sprite* p = picture(k)) p->runAction(MoveTo::create(kSlideSeconds, design(designX, kPictureY)));
}

// The delay has no visible effect; onTouchBegan counts the background's actions, so any other
// action run on the background would lock the arrows, menu and pictures too.
void Color_Selection::Start_Lock() { background_->runAction(DelayTime::create(kLockSeconds)); }

void Color_Selection::Prefetch_Canvas() {
  TextureCache::getInstance().prefetch(ColorView::pictureFiles(Color_PainSelection));
}

void Color_Selection::Next_Picture() {
  TAP_SOUND();
  // A step forward leaves a picture behind it, so the previous arrow can be lit without a test.
  previous_->setOpacity(kActive);
  Arrow_Pulse(next_);
  const int s = Color_PainSelection;
  Slide_Picture(s, kWaitingLeftX);
  // Stepping from 10 sends picture 10 left, brings 11 in from the right and dims this arrow.
  // Dimming is what keeps the number from reaching 12, as there is no range check here.
  Color_PainSelection = s + 1;
  Slide_Picture(s + 1, kMiddleX);
  if (Color_PainSelection > 10) next_->setOpacity(kDimmed);
  Start_Lock();
  Prefetch_Canvas();
}

void Color_Selection::Previous_Picture() {
  TAP_SOUND();
  next_->setOpacity(kActive);
  Arrow_Pulse(previous_);
  const int s = Color_PainSelection;
  Slide_Picture(s, kWaitingRightX);
  // The mirror of Next_Picture: from 2, picture 2 leaves to the right, 1 comes back from the left
  // and this arrow dims, which stops the number at 1.
  Color_PainSelection = s - 1;
  Slide_Picture(s - 1, kMiddleX);
  if (Color_PainSelection <= 1) previous_->setOpacity(kDimmed);
  Start_Lock();
  Prefetch_Canvas();
}

void Color_Selection::Open_Popup() {
  // Its yes leads to the level grid, whose pictures decode while the popup
  // waits for the answer; the canvas's stay named for a no.
  std::vector<std::string> next = LevelScreen::pictureFiles();
  for (std::string& file : ColorView::pictureFiles(Color_PainSelection)) next.push_back(std::move(file));
  TextureCache::getInstance().prefetch(next);
  auto& audio = AudioEngine::getInstance();
  audio.pauseAllEffects();
  audio.pauseBackgroundMusic();
  Director::getInstance()->pause();
  addChild(Exit_PopUp_Ad_View::create(), kPopupZ);
}

void Color_Selection::Menu_Tap() {
  // Open_Popup adds a popup on each call, so its callers test open_check first. The tap sound
  // follows it because pauseAllEffects would otherwise hold the sound too.
  if (open_check == 0) Open_Popup();
  TAP_SOUND();
}

void Color_Selection::Open_Picture() {
  AudioEngine::getInstance().playEffect("tap_item.mp3", false, 1.0f, 0.0f, 1.0f);
  Director::getInstance()->replaceScene(ColorView::createScene());
}

// --- Handlers ----------------------------------------------------------------------

bool Color_Selection::onTouchBegan(Touch* touch, Event*) {
  touchPoint_ = convertToNodeSpace(touch->getLocation());
  // The touch is still claimed during the lock, but nothing is tested.
  if (background_->getNumberOfRunningActions() > 0) return true;
  Sprite* middle = picture(Color_PainSelection);
  // The first match wins. A dimmed arrow fails its test and the touch goes on to the menu and the
  // middle picture, should one of them lie under the same point.
  if (next_->getBoundingBox().containsPoint(touchPoint_) && isActive(next_)) Next_Picture();
  else if (previous_->getBoundingBox().containsPoint(touchPoint_) && isActive(previous_)) Previous_Picture();
  else if (menu_->getBoundingBox().containsPoint(touchPoint_)) Menu_Tap();
  else if (middle && middle->getBoundingBox().containsPoint(touchPoint_)) Open_Picture();
  return true;
}

void Color_Selection::onTouchMoved(Touch* touch, Event*) { touchPoint_ = convertToNodeSpace(touch->getLocation()); }

void Color_Selection::onTouchEnded(Touch* touch, Event*) { touchPoint_ = convertToNodeSpace(touch->getLocation()); }

void Color_Selection::onKeyReleased(KeyCode key, Event*) {
  // Works during the arrow lock as well, since the background is not consulted here.
  if (key == KeyCode::KEY_BACK && open_check == 0) Open_Popup();
}
