/*
 * Builds the main menu in one pass and turns presses into actions. init() places the sprites in
 * design units, starts their entry and idle actions, and keeps plain pointers to those that are
 * needed later. Input stays off for the first second, until Touch_Enable() runs. After that
 * onTouchBegan() tests the button boxes: sound flips the shared isSound flag and the volumes, more
 * games goes through the parental gate, and play switches input off, fires the particle burst and
 * hands over to ReplaceScene() when its jump ends.
 */
#include "CG_Main_Screen.h"

#include <string>

#include "Globals.h"
#include "LevelScreen.h"
#include "ParentalGate.h"
#include "SoundCues.h"
#include "Vantaro.h"
#include "stage/actions.h"
#include "stage/animate.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

using namespace stage;

namespace {
// Design position of the ad frame; init() adds 200000 to both coordinates, which keeps the frame
// far outside the window.
constexpr Vec2 kAdFrameParked{391.113037f, 601.996643f};
// Waiting place of the particle burst until a press on play moves it to the button.
constexpr Vec2 kParked{100000000, 100000000};

struct CharacterPlace {
  Vec2 position;
};
// Index 0 belongs to Character_1, so the loop in init() reads kCharacters[i - 1]; i = 3 gives
// (1006, 193).
constexpr CharacterPlace kCharacters[3] = {{{637, 262}}, {{744, 210}}, {{1006, 193}}};

// The factors are read at the moment of the call, so a position set in init() does not follow a
// later change of the window size.
Vec2 design(float x, float y) { return {x * POSX, y * POSY}; }

// For ever: delay, three jumps on the spot of height 20 over 1 s, delay.
RefPtr<Action> hopForever(float before, float after) {
  // The closing delay is left out when it is 0. One round of hopForever(1, 2) lasts 1 + 1 + 2 = 4
  // s, and one of hopForever(3, 0) lasts 3 + 1 = 4 s.
  if (after > 0)
    return RepeatForever::create(Sequence::create(DelayTime::create(before), JumpBy::create(1, {0, 0}, 20, 3),
                                                  DelayTime::create(after)));
  return RepeatForever::create(Sequence::create(DelayTime::create(before), JumpBy::create(1, {0, 0}, 20, 3)));
}
}  // namespace

RefPtr<Scene> CG_Main_Screen::createScene() { return Scene::createWithLayer<CG_Main_Screen>(); }

// Keep this list in step with init(): a picture added there but not here is not decoded ahead by
// the loading screen.
std::vector<std::string> CG_Main_Screen::pictureFiles() {
  std::vector<std::string> files{"CG_MS_BG.png", "CG_MS_Title.png", "CG_MS_TitleBack.png", "CG_MS_Wood.png"};
  for (int i = 1; i <= 2; ++i) files.push_back("FV_Wood_Stand_" + std::to_string(i) + ".png");
  for (int i = 1; i <= 3; ++i) files.push_back("Character_" + std::to_string(i) + ".png");
  for (int i = 1; i <= 6; ++i) files.push_back("FV_FireAnimation_" + std::to_string(i) + ".png");
  // Just the sound picture that matches isSound now is listed; the other one is first needed when
  // toggleSound() swaps the texture.
  for (const char* file : {"CG_MS_playback.png", "CG_MS_play.png", "CG_btn_MoreGame.png",
                           isSound ? "CG_MS_sound_on.png" : "CG_MS_sound_off.png", "Particle_Tex_Star.png",
                           "Ad_frame_New.png"})
    files.emplace_back(file);
  return files;
}

bool CG_Main_Screen::init() {
  if (!Layer::init()) return false;
  Vantaro::hideRectangleBanner();
  Vantaro::hideIconAd();
  const Size win = winSize();
  const float mean = meanDesignScale();

  auto background = Sprite::create("CG_MS_BG.png");
  background->setPosition(win.width / 2, win.height / 2);
  background->setScale(POSX, POSY);
  addChild(background, 0);
  // The local RefPtr ends with init(), so this and the other sprite members are plain pointers
  // that hold only while the child stays in the layer.
  background_ = background.get();

  auto title = Sprite::create("CG_MS_Title.png");
  // Starts 1000 design units above its resting height of 577, so that it can drop in.
  title->setPosition(design(325, 1577));
  title->setScale(mean);
  addChild(title, 0);
  title_ = title.get();
  auto titleBack = Sprite::create("CG_MS_TitleBack.png");
  // A child's position is in the title's own unscaled space, so design() is not applied; the
  // title's scale and movement carry over to it.
  titleBack->setPosition(94, 304);
  title->addChild(titleBack, -1);
  title->runAction(EaseBackOut::create(MoveTo::create(1, design(325, 577))));
  // The first delay of 1 s equals the length of the drop, so the hops begin when the title has
  // landed and the two actions do not move it at once.
  title->runAction(hopForever(1, 2));

  for (int i = 1; i <= 2; ++i) {
    auto stand = Sprite::create("FV_Wood_Stand_" + std::to_string(i) + ".png");
    stand->setPosition(i == 1 ? design(633, 350) : design(939, 254));
    stand->setScale(mean);
    addChild(stand, 0);
  }

  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    auto character = SkeletonAnimation::createWithJsonFile("Character_" + n + ".json", "Character_" + n + ".atlas", 1);
    character->setPosition(design(kCharacters[i - 1].position.x, kCharacters[i - 1].position.y));
    character->setScale(POSX, POSY);
    character->setAnimation(0, "Instrument", true);
    addChild(character, 0);
    // Stored under the number in the file name, 1 to 3; slot 0 stays null, and character() refuses
    // it.
    characters_[static_cast<size_t>(i)] = character.get();
  }
  SkeletonAnimation* third = characters_[3];
  // Takes the place of the "Instrument" animation the loop set on the same track 0. The negative x
  // scale below mirrors the figure.
  third->setAnimation(0, "Instrument_Happy", true);
  third->setScaleX(-POSX);
  // Makes the seven bubble slots transparent; a slot the skeleton does not have is skipped.
  for (int b = 1; b <= 7; ++b)
    if (auto* slot = third->findSlot("Bubble_" + std::to_string(b))) slot->color.a = 0;
  characters_[2]->setVisible(false);

  auto wood = Sprite::create("CG_MS_Wood.png");
  wood->setPosition(design(705, 184));
  wood->setScale(mean * 0.7f);
  addChild(wood, 0);

  auto fire = Sprite::create("FV_FireAnimation_1.png");
  fire->setPosition(design(703, 284));
  fire->setScale(mean * 0.4f);
  addChild(fire, 0);
  auto flames = Animation::create(0.1f);
  for (int i = 1; i <= 6; ++i) flames->addSpriteFrameWithFile("FV_FireAnimation_" + std::to_string(i) + ".png");
  fire->runAction(RepeatForever::create(Animate::create(flames)));
  fire_ = fire.get();

  auto playBase = Sprite::create("CG_MS_playback.png");
  playBase->setPosition(design(320, 287));
  // Starts at nothing and pops up to the mean scale in 0.2 s. The icon is a child placed at the
  // centre of the base, so it grows and jumps with it.
  playBase->setScale(0);
  addChild(playBase, 0);
  playBase->runAction(EaseBackOut::create(ScaleTo::create(0.2f, mean)));
  playBase_ = playBase.get();
  auto playIcon = Sprite::create("CG_MS_play.png");
  const Size baseSize = playBase->getContentSize();
  playIcon->setPosition(baseSize.width / 2, baseSize.height / 2);
  playBase->addChild(playIcon, 0);
  // One round lasts 2 + 0.5 + 0.2 + 0.2 = 2.9 s. It ends after two full turns and back at scale 1,
  // so the repeat starts without a visible jerk.
  playIcon->runAction(RepeatForever::create(Sequence::create(DelayTime::create(2), RotateBy::create(0.5f, 720),
                                                             ScaleTo::create(0.2f, 0.9f), ScaleTo::create(0.2f, 1))));
  playIcon_ = playIcon.get();

  auto more = Sprite::create("CG_btn_MoreGame.png");
  more->setPosition(design(150, 204));
  more->setScale(POSX, POSY);
  addChild(more, 0);
  more->runAction(Sequence::create(
      DelayTime::create(0.4f),
      Spawn::create(EaseBackInOut::create(ScaleTo::create(0.2f, mean)), CallFunc::create([this] { Entry_Sound(); }))));
  // Runs beside the entry action: that one changes the scale and is over after 0.6 s, while the
  // hops change the position and start after 2 s.
  more->runAction(hopForever(2, 2));
  moreGames_ = more.get();

  auto sound = Sprite::create(isSound ? "CG_MS_sound_on.png" : "CG_MS_sound_off.png");
  sound->setPosition(design(479, 204));
  sound->setScale(0);
  addChild(sound, 0);
  sound->runAction(Sequence::create(
      DelayTime::create(0.2f),
      Spawn::create(EaseBackInOut::create(ScaleTo::create(0.2f, mean)), CallFunc::create([this] { Entry_Sound(); }))));
  sound->runAction(hopForever(3, 0));
  sound_ = sound.get();
  // The flag alone silences nothing, so a menu opened with sound off sets both volumes to 0. With
  // sound on they are left as they are.
  if (!isSound) {
    AudioEngine::getInstance().setBackgroundMusicVolume(0);
    AudioEngine::getInstance().setEffectsVolume(0);
  }

  auto burst = ParticleSystem::create("play_particle.plist");
  burst->setPosition(kParked);
  // Stopped here so that it does not emit while parked; onTouchBegan() restarts it with
  // resetSystem().
  burst->stopSystem();
  addChild(burst, 10);
  playBurst_ = burst.get();

  auto adFrame = Sprite::create("Ad_frame_New.png");
  adFrame->setPosition(design(kAdFrameParked.x, kAdFrameParked.y) + Vec2(200000, 200000));
  addChild(adFrame, 0);
  adFrame_ = adFrame.get();
  applyIconAdRule(adFrame_);

  scheduleOnce(&CG_Main_Screen::KeyBackON, 2);
  auto listener = EventListenerTouchOneByOne::create();
  // Buttons act when the touch begins; moving and lifting only record the position.
  listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener->onTouchMoved = [this](Touch* t, Event*) { lastTouch_ = convertToNodeSpace(t->getLocation()); };
  listener->onTouchEnded = [this](Touch* t, Event*) { lastTouch_ = convertToNodeSpace(t->getLocation()); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  // This switches off the director's dispatcher, not just this layer's listener. Touch_Enable()
  // must run to bring input back, here after 1 s, when the title has landed.
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
  scheduleOnce(&CG_Main_Screen::Touch_Enable, 1);
  return true;
}

void CG_Main_Screen::Entry_Sound() { AudioEngine::getInstance().playEffect("Button_Scale.mp3"); }

void CG_Main_Screen::KeyBackON(float) { setKeyboardEnabled(true); }

void CG_Main_Screen::Touch_Enable(float) {
  setKeyboardEnabled(true);
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
}

// The dispatcher outlives this scene, so it stays off after play is pressed until some code
// enables it again.
void CG_Main_Screen::Touch_Disable() {
  setKeyboardEnabled(false);
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
}

// Called at the end of the play button's jump; the level grid fades in over 1 s.
void CG_Main_Screen::ReplaceScene() {
  Director::getInstance()->replaceScene(TransitionFade::create(1, LevelScreen::createScene()));
}

void CG_Main_Screen::onKeyReleased(KeyCode key, Event*) {
  if (key == KeyCode::KEY_BACK) Director::getInstance()->end();
}

// Flag, picture and both volumes change together. Music returns at 0.2, not at the 0.4 set at
// launch.
void CG_Main_Screen::toggleSound() {
  auto& audio = AudioEngine::getInstance();
  if (isSound) {
    isSound = 0;
    sound_->setTexture("CG_MS_sound_off.png");
    audio.setBackgroundMusicVolume(0);
    audio.setEffectsVolume(0);
  } else {
    isSound = 1;
    sound_->setTexture("CG_MS_sound_on.png");
    audio.setBackgroundMusicVolume(0.2f);
    audio.setEffectsVolume(1.0f);
  }
}

// Works in the layer's own space, where the buttons' bounding boxes lie. The first box that holds
// the point wins, in the order sound, more games, play.
bool CG_Main_Screen::onTouchBegan(Touch* touch, Event*) {
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  if (sound_->getBoundingBox().containsPoint(lastTouch_)) {
    if (sound_->getOpacity() == 255) {
      BUTTON_TAPSOUND();
      // The opacity below 255 blocks a second press until the bounce is over.
      sound_->setOpacity(250);
      sound_->runAction(Sequence::create(ScaleTo::create(0.1f, 0.9f * POSX, 0.9f * POSY),
                                         ScaleTo::create(0.1f, POSX, POSY), FadeTo::create(0, 255)));
      toggleSound();
    }
  } else if (moreGames_->getBoundingBox().containsPoint(lastTouch_)) {
    if (moreGames_->getOpacity() == 255) {
      BUTTON_TAPSOUND();
      ParentalGate::ask(this, [] { Vantaro::showMoreApps(); });
    }
  } else if (playBase_->getBoundingBox().containsPoint(lastTouch_)) {
    BUTTON_TAPSOUND();
    // Input goes off before the jump starts, so a second press within that second cannot queue
    // another scene change.
    Touch_Disable();
    AudioEngine::getInstance().playEffect("tap_item.mp3");
    playBurst_->setPosition(playBase_->getPosition());
    playBurst_->resetSystem();
    // The grid comes after the jump: its pictures decode meanwhile.
    TextureCache::getInstance().prefetch(LevelScreen::pictureFiles());
    // The scene is replaced from the callback, after the 1 s jump, which gives the prefetch that
    // time to work.
    playBase_->runAction(
        Sequence::create(JumpBy::create(1, {0, 0}, 10, 2), CallFunc::create([this] { ReplaceScene(); })));
  }
  return true;
}
