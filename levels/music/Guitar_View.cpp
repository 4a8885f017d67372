#include "Guitar_View.h"

#include "Brush_View.h"
#include "Music_Child.h"
#include "Sleep_View.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

using namespace stage;

Hand_Indication* GV_Hand = nullptr;
CG_Setting_Panal* GV_Setting = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = &GV_Hand, .handCount = 1, .handZ = 5, .panel = &GV_Setting, .panelZ = 5, .panelFirst = false,
    .touchEnableAfter = 1.0f, .tag = 700, .adFrame = true};

// Design points.
constexpr Vec2 kCentre{512, 384};
constexpr Vec2 kCharacter{207, 161};
constexpr Vec2 kMusicNotes{280, 330};
constexpr Vec2 kArrowOverChild{280, 518};
constexpr Vec2 kBurst{270, 330};
constexpr Vec2 kBathroomDoor{800, 100};

constexpr uint8_t kPlaying = 255;   // the child's opacity before the first tap
// One below fully opaque, so the change of state does not show on screen.
constexpr uint8_t kBackFromBed = 254;

constexpr float kBeforeBed = 1;       // seconds from the first tap to the push
constexpr float kBedtimeFade = 1;
constexpr float kWakeAfterReturn = 1;
constexpr float kWalkSeconds = 3;
// Shorter than kWalkSeconds, so the fade starts with the child still moving, about 72% of the way:
// near x = 207 + 593 * 0.72 = 632. The move is therefore still running when the scene is replaced,
// and the guard in onTouchBegan holds until then.
constexpr float kWalkBeforeReplace = 2.15f;
constexpr float kBrushFade = 1;
// Must stay above kBeforeBed, so that input is still off when the bedtime scene is pushed at 1 s.
// It is below kWalkBeforeReplace, so taps do arrive again during the walk, from 1.3 s to 2.15 s.
constexpr float kStepInputPause = 1.3f;
constexpr float kWalkStepInterval = 0.4f;
// A ceiling that is not reached: footsteps fall at about 0.1, 0.5, 0.9, 1.3, 1.7 and 2.1 s, then
// the walk unschedules them at 2.15 s.
constexpr unsigned kWalkStepRepeats = 100;
constexpr float kFirstWalkStep = 0.1f;
// The bedtime sequence, so that a walk started before the wake-up cancels it.
constexpr int kBedtimeSequenceTag = 1;
}  // namespace

RefPtr<Scene> Guitar_View::createScene() { return Scene::createWithLayer<Guitar_View>(); }

std::vector<std::string> Guitar_View::pictureFiles() {
  return {"GV_BG.png", "GV_BG_Up.png", "Character_3.png", "Particle_Tex_Note.png"};
}

bool Guitar_View::init() {
  if (!beginFrame(kFrame)) return false;

  auto bg = Sprite::create("GV_BG.png");
  bg->setPosition(designPoint(kCentre));
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  auto child = music::createChild(designPoint(kCharacter), 1);
  child->setAnimation(0, "Instrument_Happy", true);
  addChild(child, 0);
  character = child.get();

  auto notes = ParticleSystem::create("Music_Notes_Particle.plist");
  notes->setPosition(designPoint(kMusicNotes));
  notes->setScale(1);
  notes->setPositionType(ParticleSystem::PositionType::GROUPED);
  notes->resetSystem();
  addChild(notes, 0);
  musicNotes = notes.get();

  // Drawn over the child and the notes.
  auto fg = Sprite::create("GV_BG_Up.png");
  fg->setPosition(designPoint(kCentre));
  fg->setScale(POSX, POSY);
  addChild(fg, 0);
  foreground = fg.get();

  AudioEngine::getInstance().playEffect("snd_Gramaphone.mp3", true);
  GV_Hand->Arrow1Indi(designPoint(kArrowOverChild), 0.2f, -1);

  endFrame(kFrame);
  return true;
}

void Guitar_View::WalkSoundMethod(float) { AudioEngine::getInstance().playEffect("walking.mp3"); }

void Guitar_View::Go_To_Bed() {
  character->setOpacity(kBackFromBed);
  musicNotes->stopSystem();
  AudioEngine::getInstance().stopAllEffects();
  TAP_SOUND();
  GV_Hand->HideArrow1();
  GV_Hand->Particle(designPoint(kBurst), 0, false);
  // Bedtime comes after the pause: its pictures decode meanwhile.
  TextureCache::getInstance().prefetch(Sleep_View::pictureFiles());
  auto bedtime = Sequence::create(
      DelayTime::create(kBeforeBed), CallFunc::create([this] {
        Director::getInstance()->pushScene(TransitionFadeUp::create(kBedtimeFade, Sleep_View::createScene()));
      }),
      // Runs only once the bedtime scene has popped: the child wakes a second after coming back.
      DelayTime::create(kWakeAfterReturn), CallFunc::create([this] {
        character->setAnimation(0, "Setting_Happy", false);
        character->addAnimation(0, "Setting_Idal", true);
        GV_Hand->Arrow1Indi(designPoint(kArrowOverChild), 0.2f, -1);
      }));
  bedtime->setTag(kBedtimeSequenceTag);
  runAction(bedtime);
}

void Guitar_View::Walk_To_Bathroom() {
  // Input reopens 0.3 s after the return from bed, before the child wakes:
  // once walking, the child must not wake up mid-walk.
  stopActionByTag(kBedtimeSequenceTag);
  TAP_SOUND();
  schedule(&Guitar_View::WalkSoundMethod, kWalkStepInterval, kWalkStepRepeats, kFirstWalkStep);
  GV_Hand->HideArrow1();
  GV_Hand->Particle(designPoint(kBurst), 0, false);
  character->setAnimation(0, "Bath_Walk", true);
  character->runAction(MoveTo::create(kWalkSeconds, designPoint(kBathroomDoor)));
  // The bathroom comes after the walk: its pictures decode meanwhile.
  TextureCache::getInstance().prefetch(Brush_View::pictureFiles());
  runAction(Sequence::create(DelayTime::create(kWalkBeforeReplace), CallFunc::create([this] {
                               unschedule(&Guitar_View::WalkSoundMethod);
                               AudioEngine::getInstance().stopAllEffects();
                               Director::getInstance()->replaceScene(
                                   TransitionFadeTR::create(kBrushFade, Brush_View::createScene()));
                             })));
}

bool Guitar_View::onTouchBegan(Touch* touch, Event*) {
  // The child's bounding box is in its parent's space, which is this layer, so the touch is
  // converted to that space before the test.
  lastTouch_ = convertToNodeSpace(touch->getLocation());
  if (!character->getBoundingBox().containsPoint(lastTouch_)) return true;
  if (character->getOpacity() == kPlaying) {
    Go_To_Bed();
  } else {
    // Once walking the child no longer listens: a second walk would replace the scene twice.
    if (character->getNumberOfRunningActions() > 0) return true;
    Walk_To_Bathroom();
  }
  // Reached when a step has started; taps beside the child or during the walk return earlier and
  // leave input as it was.
  Touch_Disable();
  scheduleTouchEnable(kStepInputPause);
  return true;
}

void Guitar_View::onTouchMoved(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }

void Guitar_View::onTouchEnded(Touch* touch, Event*) { lastTouch_ = convertToNodeSpace(touch->getLocation()); }
