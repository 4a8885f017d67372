/*
 * Drives the camp site as a chain of steps kept in the tent sprite's tag. A new touch goes to the
 * chosen thumbnail, the tent or the backpack; the tent's tag then picks the step, which swaps the
 * picture, moves the tag on and sets up the hint for what follows. Running actions double as
 * locks, so a step's delay also decides when the next touch counts. The flag following_ serves
 * both the swipes and the backpack drag, and isSwipeStep tells which of them is meant. Pegging
 * happens in a pushed scene, and a timed action on the tent resumes the chain.
 */
#include "Tent_Making_View.h"

#include <cstdio>

#include "Globals.h"
#include "SoundCues.h"
#include "Tent_Inner_View.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/texture_cache.h"
#include "stage/transition.h"

using namespace stage;

Hand_Indication* TM_Hand = nullptr;
// Null until beginFrame has run in init, which is why the button positions are set after that
// call.
CG_Setting_Panal* TM_Setting = nullptr;

namespace {
const LevelFrame kFrame{
    .hands = &TM_Hand, .handCount = 1, .handZ = 5, .panel = &TM_Setting, .panelZ = 5, .panelFirst = false,
    .touchEnableAfter = 1.0f, .tag = 1900, .adFrame = true};

// Points (the same as design points on the exact-fit window) unless said.
constexpr Vec2 kMoreGamesAway{2000, 2000};
constexpr float kNextButtonX = 300;     // design, before IPHONEHEIGHT is added
constexpr float kNextButtonY = 702;     // design, before the 40 points are taken off
constexpr float kNextButtonDrop = 40;
constexpr Vec2 kTentStart{-229, 180};
constexpr Vec2 kTentSlide{700, 0};      // it comes to rest at x 471
constexpr Vec2 kBagStart{1750, 180};
// Ends at 1750 - 800 = 950, which is kBagHome. Change the three together, or a dropped backpack
// returns to a different place from where it first stopped.
constexpr Vec2 kBagSlide{-800, 0};
constexpr Vec2 kBagHome{950, 180};
constexpr Vec2 kThumbnails[Tent_Making_View::kTents] = {{140, 118}, {340, 118}, {540, 118}};  // design, board space

// Where the hand shows each step, and where the bursts go off.
constexpr Vec2 kUnrollHint{250, 180};
constexpr Vec2 kFrameHint{370, 170};
constexpr Vec2 kPeggingHint{470, 120};
constexpr float kPeggingHintRotation = 50;
constexpr Vec2 kPeggedBurst{470, 80};
constexpr Vec2 kSwipeFrom{470, 80};
constexpr Vec2 kFirstSwipeTo{470, 180};
constexpr Vec2 kSecondSwipeTo{470, 280};
constexpr Vec2 kStandingHint{470, 180};
constexpr float kStandingHintRotation = 50;
constexpr Vec2 kBagEntryBurst{478, 126};  // design
constexpr Vec2 kBagHintTo{470, 180};
constexpr float kBagHintRotation = 60;
constexpr Vec2 kTentMiddle{470, 180};
// The doorway: the backpack is in once its box reaches this rectangle.
constexpr Rect kDoorway{405, 100, 40, 120};
constexpr Vec2 kBagInside{477, 140};      // design

// The board enters a second after the scene opens and leaves half a second after the choice.
constexpr float kBoardEntryDelay = 1;
constexpr float kBoardEntrySeconds = 0.5f;
constexpr float kBoardEntryRate = 0.5f;
constexpr float kBoardExitDelay = 0.5f;
constexpr float kBoardExitSpin = 0.45f;
constexpr float kBoardExitSeconds = 0.5f;
constexpr float kThumbPress = 0.09f;
constexpr float kTentSlideDelay = 1.2f;
constexpr float kTentSlideSeconds = 1;
constexpr float kTentSettle = 1;
// The slide ends 1.2 + 1 = 2.2 s after the choice, so the hint comes just after it. The tent
// itself takes taps from 3.2 s, when kTentSettle has also passed.
constexpr float kUnrollHintDelay = 2.3f;
// After a step the tent rests this long before it takes the next tap.
constexpr float kUnrollRest = 1;
constexpr float kFrameStageSeconds = 0.2f;
constexpr float kFrameRest = 0.7f;
constexpr float kPeggingFade = 1;
// Counted only while the tent scene is on top: the steps go on just after the pegging scene pops.
constexpr float kAfterPegging = 1.15f;
constexpr float kRaiseRest = 1.5f;
constexpr float kBagSlideSeconds = 1;
constexpr float kBagHintDelay = 1;
constexpr float kBagBackSeconds = 0.2f;
constexpr float kBagBackHintDelay = 0.3f;
constexpr float kBagInSeconds = 0.3f;
constexpr float kDoneAfterBag = 0.5f;

// Opacity marks of the backpack.
constexpr uint8_t kBagReady = 255;
// One mark below full, so the eye sees no change, yet the test against kBagReady in onTouchBegan
// fails.
constexpr uint8_t kBagUsed = 254;

// A pattern may use only the first number, since printf ignores surplus arguments. Names are cut
// at 63 characters.
std::string numbered(const char* pattern, int a, int b) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, a, b);
  return name;
}

}  // namespace

RefPtr<Scene> Tent_Making_View::createScene() { return Scene::createWithLayer<Tent_Making_View>(); }

// Reads Tent_Seletion at the time of the call, so the choice must be stored before a picture is
// asked for.
std::string Tent_Making_View::tentPicture(int stage) { return numbered("TM_Tent_Use_%d_%d.png", Tent_Seletion, stage); }

bool Tent_Making_View::init() {
  if (!beginFrame(kFrame)) return false;
  TM_Setting->moreGamesButton->setPosition(kMoreGamesAway);
  TM_Setting->nextButton->setPosition(
      {kNextButtonX * POSX + static_cast<float>(IPHONEHEIGHT), kNextButtonY * POSY - kNextButtonDrop});

  // Everything below is added at z 0, so the order of the addChild calls is the drawing order: the
  // tent over the grass, the board over the tent and the backpack last. The members are plain
  // pointers; the parent node keeps the sprites alive.
  auto bg = Sprite::create("TM_Bg.png");
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  // Empty until a tent is chosen.
  auto tentSprite = Sprite::create();
  // No tag is set here. thumbnailAt depends on a new sprite's tag being kNoTent (-1) until
  // Choose_Tent changes it.
  tentSprite->setPosition(kTentStart);
  tentSprite->setScale(POSX, POSY);
  addChild(tentSprite, 0);
  tent = tentSprite.get();

  addSelectionPanel();

  auto backpack = Sprite::create("TM_Bag.png");
  backpack->setPosition(kBagStart);
  backpack->setScale(POSX, POSY);
  addChild(backpack, 0);
  bag = backpack.get();

  endFrame(kFrame);
  return true;
}

void Tent_Making_View::addSelectionPanel() {
  auto board = Sprite::create("TM_Panel.png");
  board->setPosition(winSize().width / 2, winSize().height / 2);
  // Starts at nothing and grows in the action below. Until that action ends, 1 + 0.5 = 1.5 s after
  // it starts, onTouchBegan ignores touches.
  board->setScale(0);
  addChild(board, 0);
  selectionPanel = board.get();

  for (int k = 1; k <= kTents; ++k) {
    auto thumb = Sprite::create(numbered("TM_Tent_Thumb_%d.png", k, 0));
    thumb->setPosition(designPoint(kThumbnails[k - 1]));
    thumb->setScale(POSX, POSY);
    // As children of the board the thumbnails spin and scale with it, and their positions and
    // boxes are in board space.
    selectionPanel->addChild(thumb, 0);
    thumbnails[static_cast<size_t>(k - 1)] = thumb.get();
  }

  selectionPanel->runAction(Sequence::create(
      DelayTime::create(kBoardEntryDelay), CallFunc::create([] { PanalCome_SOUND(); }),
      Spawn::create(EaseIn::create(RotateBy::create(kBoardEntrySeconds, 360), kBoardEntryRate),
                    EaseBackOut::create(ScaleTo::create(kBoardEntrySeconds, 1)))));
}

// Changes only the picture. The caller moves the tag, and the two numbers differ: picture 5 goes
// with tag kPegged, which is 3.
void Tent_Making_View::showStage(int stage) {
  shownPicture_ = tentPicture(stage);
  tent->setTexture(shownPicture_);
}

// --- The choice --------------------------------------------------------------

void Tent_Making_View::Choose_Tent(int n) {
  TAP_SOUND();
  Tent_Seletion = n;
  Sprite* thumb = thumbnail(n);
  // The thumbnail's position is in board space, so it goes through world space to reach this
  // layer's space, where the burst is placed.
  TM_Hand->Particle(convertToNodeSpace(selectionPanel->convertToWorldSpace(thumb->getPosition())), 0, false);
  thumb->runAction(Sequence::create(ScaleTo::create(kThumbPress, 0.9f), ScaleTo::create(kThumbPress, 1)));
  // The board is gone after 0.5 + 0.5 = 1 s, before the tent starts to slide at 1.2 s. The scaling
  // is the longer part of the Spawn, so it sets the length.
  selectionPanel->runAction(Sequence::create(
      DelayTime::create(kBoardExitDelay), CallFunc::create([] { PanalCome_SOUND(); }),
      Spawn::create(RotateBy::create(kBoardExitSpin, 360),
                    EaseIn::create(ScaleTo::create(kBoardExitSeconds, 0), 1))));

  // Leaving kNoTent at once closes the choice: thumbnailAt returns 0 from here on.
  tent->setTag(kPacked);
  showStage(1);
  tent->runAction(Sequence::create(DelayTime::create(kTentSlideDelay),
                                   EaseBackOut::create(MoveBy::create(kTentSlideSeconds, kTentSlide)),
                                   DelayTime::create(kTentSettle)));
  TM_Hand->TapEffect(kUnrollHint, kUnrollHintDelay, 1, -1, 0);
}

// --- Taps on the tent --------------------------------------------------------

void Tent_Making_View::Unroll_Tent() {
  TAP_SOUND();
  showStage(2);
  tent->setTag(kUnrolled);
  // A delay with nothing after it is purely a lock: while it runs, onTouchBegan passes no tap to
  // the tent.
  tent->runAction(DelayTime::create(kUnrollRest));
  TM_Hand->HideHand();
  TM_Hand->Particle(kFrameHint, 0, false);
  TM_Hand->TapEffect(kFrameHint, 0.2f, 1, -1, 0);
}

void Tent_Making_View::Stand_Frame() {
  TAP_SOUND();
  showStage(3);
  // Picture 3 shows for 0.2 s while the tag is still kUnrolled. A tap in that time would run this
  // step again, but the running sequence keeps taps out for the whole 0.2 + 0.7 = 0.9 s.
  tent->runAction(Sequence::create(DelayTime::create(kFrameStageSeconds), CallFunc::create([this] {
                                     showStage(4);
                                     tent->setTag(kFrameUp);
                                   }),
                                   DelayTime::create(kFrameRest)));
  TM_Hand->HideHand();
  TM_Hand->Particle(kPeggingHint, 0, false);
  TM_Hand->TapEffect(kPeggingHint, 0.5f, 1, -1, kPeggingHintRotation);
  // The pegging comes next: its pictures decode while the frame goes up.
  TextureCache::getInstance().prefetch(Tent_Inner_View::pictureFiles());
}

void Tent_Making_View::Open_Pegging() {
  TAP_SOUND();
  TM_Hand->HideHand();
  Director::getInstance()->pushScene(TransitionCrossFade::create(kPeggingFade, Tent_Inner_View::createScene()));
  // The tag stays kFrameUp until the callback runs, so this action is also what stops a second tap
  // from pushing a second pegging scene. At 1.15 s it outlasts the 1 s fade and cannot run out
  // while the fade is still playing.
  tent->runAction(
      Sequence::create(DelayTime::create(kAfterPegging), CallFunc::create([this] { Back_From_Pegging(); })));
}

// Nothing is read back from the pegging scene; the timer running out is what counts as pegged. The
// new tag turns touches on the tent into swipes.
void Tent_Making_View::Back_From_Pegging() {
  TM_Hand->Particle(kPeggedBurst, 0, false);
  showStage(5);
  tent->setTag(kPegged);
  TM_Hand->HideHand();
  TM_Hand->OneWayMove(kSwipeFrom, kFirstSwipeTo, 0, 0.1f, 1, -1);
}

// --- Swipes ------------------------------------------------------------------

void Tent_Making_View::Start_Swipe(float y) {
  TAP_SOUND();
  following_ = true;
  // Both rises are measured from this height, in layer space.
  swipeStartY_ = y;
}

void Tent_Making_View::Raise_Tent() {
  showStage(6);
  tent->setTag(kRaised);
  tent->runAction(DelayTime::create(kRaiseRest));
  TM_Hand->HideHand();
  TM_Hand->OneWayMove(kSwipeFrom, kSecondSwipeTo, 0, 0.1f, 1, -1);
  TM_Hand->Particle(kSwipeFrom, 0, false);
  // The next swipe needs a new touch.
  following_ = false;
}

// Starts no action on the tent, so the next tap counts at once. It still has to be a new touch,
// since taps are taken only in onTouchBegan.
void Tent_Making_View::Stand_Tent() {
  TM_Hand->Particle(kTentMiddle, 0, false);
  showStage(7);
  tent->setTag(kStanding);
  TM_Hand->HideHand();
  TM_Hand->TapEffect(kStandingHint, 0.5f, 1, -1, kStandingHintRotation);
  following_ = false;
}

// --- The backpack ------------------------------------------------------------

void Tent_Making_View::Bag_Entry() {
  TAP_SOUND();
  TM_Hand->Particle(designPoint(kBagEntryBurst), 0, false);
  showStage(8);
  tent->setTag(kBagIn);
  // While it slides in, the running action keeps the backpack from being picked up.
  bag->runAction(EaseBackOut::create(MoveBy::create(kBagSlideSeconds, kBagSlide)));
  TM_Hand->HideHand();
  TM_Hand->OneWayMove(kBagHome, kBagHintTo, kBagHintRotation, kBagHintDelay, 1, -1);
}

void Tent_Making_View::Pick_Bag(Vec2 at) {
  TAP_SOUND();
  TM_Hand->HideHand();
  // The backpack jumps to the touch point, and Move_Bag keeps it there without an offset.
  bag->setPosition(at);
  following_ = true;
}

void Tent_Making_View::Move_Bag(Vec2 at) {
  bag->setPosition(at);
  // The backpack's whole box is tested, not the finger, so an edge touching the doorway is enough
  // and the drag ends before the touch does.
  if (bag->getBoundingBox().intersectsRect(kDoorway)) Bag_In_Tent();
}

void Tent_Making_View::Bag_In_Tent() {
  TM_Hand->Particle(kTentMiddle, 0, false);
  // Once inside, the backpack cannot be picked up again, even where it shrank to nothing.
  bag->setOpacity(kBagUsed);
  // Waits 0.5 s so that the backpack's 0.3 s shrink is over before the last picture appears and
  // the level ends.
  tent->runAction(Sequence::create(DelayTime::create(kDoneAfterBag), CallFunc::create([this] {
                                     showStage(9);
                                     tent->setTag(kDone);
                                     View_Done();
                                   })));
  bag->runAction(Spawn::create(MoveTo::create(kBagInSeconds, designPoint(kBagInside)),
                               ScaleTo::create(kBagInSeconds, 0)));
  // Ends the drag here, so that lifting the finger later does not make onTouchEnded send the
  // backpack home.
  following_ = false;
}

void Tent_Making_View::Release_Bag() {
  // The move is also a lock: the backpack can be caught again only after these 0.2 s.
  bag->runAction(EaseIn::create(MoveTo::create(kBagBackSeconds, kBagHome), 1));
  TM_Hand->HideHand();
  TM_Hand->OneWayMove(kBagHome, kBagHintTo, kBagHintRotation, kBagBackHintDelay, 1, -1);
}

// --- Touches -----------------------------------------------------------------

int Tent_Making_View::thumbnailAt(Vec2 world) const {
  // Only the grown board offers its tents: a board shrunk to nothing has no space to convert into.
  if (tent->getTag() != kNoTent || selectionPanel->getScaleX() == 0 || selectionPanel->getScaleY() == 0) return 0;
  // The thumbnails' boxes are in board space, so the touch has to be brought there before the
  // test.
  const Vec2 onBoard = selectionPanel->convertToNodeSpace(world);
  for (int k = 1; k <= kTents; ++k)
    if (thumbnail(k)->getBoundingBox().containsPoint(onBoard)) return k;
  return 0;
}

bool Tent_Making_View::isSwipeStep() const { return tent->getTag() == kPegged || tent->getTag() == kRaised; }

void Tent_Making_View::onTentTapped(float y) {
  switch (tent->getTag()) {
    case kPacked: Unroll_Tent(); break;
    case kUnrolled: Stand_Frame(); break;
    case kFrameUp: Open_Pegging(); break;
    case kPegged:
    case kRaised:
      // A further touch that begins during a swipe must not reset the starting height.
      if (!following_) Start_Swipe(y);
      break;
    case kStanding: Bag_Entry(); break;
    default: break;  // the backpack is in, or the tent is done
  }
}

bool Tent_Making_View::onTouchBegan(Touch* touch, Event*) {
  if (selectionPanel->getNumberOfRunningActions() > 0) return true;
  const Vec2 at = convertToNodeSpace(touch->getLocation());
  if (const int k = thumbnailAt(touch->getLocation())) Choose_Tent(k);

  // Choose_Tent has already started the tent's sequence, so the touch that picks a tent cannot
  // also unroll it. Where the boxes overlap, an idle tent takes the touch before the backpack.
  if (tent->getBoundingBox().containsPoint(at) && tent->getNumberOfRunningActions() == 0) {
    onTentTapped(at.y);
  } else if (bag->getBoundingBox().containsPoint(at) && bag->getNumberOfRunningActions() == 0 &&
             bag->getOpacity() == kBagReady && !following_) {
    Pick_Bag(at);
  }
  return true;
}

void Tent_Making_View::onTouchMoved(Touch* touch, Event*) {
  if (!following_) return;
  const Vec2 at = convertToNodeSpace(touch->getLocation());
  if (isSwipeStep()) {
    const float rise = at.y - swipeStartY_;
    // A swipe begun at y 100 does nothing at 129 and raises the cloth at 130; the second one needs
    // 140. A downward move gives a negative rise and is ignored.
    if (tent->getTag() == kPegged && rise >= kFirstRise) Raise_Tent();
    else if (tent->getTag() == kRaised && rise >= kSecondRise) Stand_Tent();
    return;
  }
  Move_Bag(at);
}

void Tent_Making_View::onTouchEnded(Touch*, Event*) {
  // A swipe that ended short must be made again from a new touch.
  if (following_ && !isSwipeStep()) Release_Bag();
  following_ = false;
  swipeStartY_ = 0;
}
