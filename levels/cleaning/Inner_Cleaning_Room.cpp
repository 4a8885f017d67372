/*
 * Runs a room-tidying scene: five objects are dragged into each of three containers, then five
 * tools clean cobwebs, puddles, machine dirt and stained spots. One carry sprite stands in for
 * whatever is held, and its tag is moved on to mark the next step. A touch picks an object or
 * tool, moves route to the handler for the step, and letting go early sends the held thing home.
 * When a step's work is complete, its handler advances the tag before Tool_Entry_Exit swaps the
 * props and locks input for a while. After the last tool the scene fades to the outer room.
 */
#include "Inner_Cleaning_Room.h"

#include "Cleaning_Common.h"
#include "Outer_Cleaning_Room.h"
#include "SoundCues.h"
#include "stage/director.h"
#include "stage/random.h"
#include "stage/transition.h"

using namespace stage;
using cleaning::design;
using cleaning::numbered;

// Used from index 1: hint layer k belongs to object or target k, so the handlers can hide one
// arrow by its target's number.
Hand_Indication* ICR_Hand[10] = {};
CG_Setting_Panal* ICR_Setting = nullptr;

namespace {

// The frame gets the addresses of the hint array and the panel pointer because beginFrame has to
// fill them: init uses the panel straight afterwards. The first container starts at 1 s and slides
// for 0.5 s, so it stands in place before touches are enabled at 2 s.
const LevelFrame kFrame{
    .hands = ICR_Hand, .handCount = 7, .handZ = 10, .panel = &ICR_Setting, .panelZ = 10, .panelFirst = true,
    .touchEnableAfter = 2.0f, .tag = 1100, .adFrame = false};

// Hint layer 7 carries the container and tool arrows and the bursts; 1..5 one hint per object or target.
constexpr int kCommonHint = 7;
// Must agree with handCount in kFrame, since hideAllHints dereferences every layer from 1 up to
// this number.
constexpr int kHintLayers = 7;

// Design points.
constexpr Vec2 kMachineDirt{420, 109};
constexpr std::array<Vec2, 5> kDustbinObjects{{{679, 148}, {581, 122}, {426, 89}, {610, 95}, {429, 136}}};
constexpr std::array<Vec2, 5> kToys{{{622, 207}, {372, 317}, {786, 62}, {95, 283}, {975, 298}}};
constexpr std::array<Vec2, 5> kSuitcaseItems{{{258, 237}, {609, 286}, {890, 144}, {524, 175}, {365, 165}}};
constexpr std::array<Vec2, 2> kCobwebPlaces{{{24, 140}, {500, 483}}};
constexpr std::array<Vec2, 2> kPuddlePlaces{{{430, 75}, {653, 74}}};
// Towel dust and spot 1 sit 150 points right of a design point; the others are design points.
constexpr std::array<Vec2, 3> kTowelDustPlaces{{{97, 569}, {650, 483}, {890, 564}}};
constexpr std::array<Vec2, 3> kSpotPlaces{{{94, 550}, {652, 453}, {890, 539}}};
constexpr float kFirstSpotShift = 150;

// The containers stand at (230, 80) and wait 500 points to the left of it.
constexpr Vec2 kContainerPlace{230, 80};
// Plain points, not scaled by POSX. The start place subtracts it and the entry slide adds it back,
// so the container lands exactly on 230 * POSX; at POSX 1 it goes from -270 to 230.
constexpr float kContainerOffstage = 500;
constexpr float kContainerSlide = 0.5f;
// A dropped object starts its tumble into the container here (design).
constexpr Vec2 kDropStart{239, 184};
constexpr float kDropSpin = 0.15f, kDropFall = 0.2f;
// Five drops of 20 fill the bar to 100, but the step itself ends on the count of placed objects.
constexpr float kPercentPerDrop = 20;
// Longer than the 0.2 s fall, so the last object has come to rest before it is moved out together
// with its container.
constexpr float kContainerLeavesAfter = 0.5f;

struct ContainerDef {
  const char* back;
  const char* front;
  const char* objectPattern;
  // The two hint numbers are cases of Tool_Pick_Indication: one points at the objects still lying
  // about, the other at the container while an object is held.
  int step, objectsHint, targetHint;
  const std::array<Vec2, 5>* places;
  // The area in points, unlike the design-space places above, where a dropped object comes to
  // rest. Drop_Object picks a random spot in it so the objects do not all stack on one point.
  int restMinX, restMaxX, restMinY, restMaxY;
};
const ContainerDef kDustbinDef{"ICR_Dustbin_Back.png", "ICR_Dustbin_Up.png", "ICR_Dustbin_Obj_Thumb_%d.png",
                               Inner_Cleaning_Room::kStepDustbin, 1, 2, &kDustbinObjects, 200, 260, 95, 134};
const ContainerDef kToyBoxDef{"ICR_Toy_Box_Back.png", "ICR_Toy_Box_Up.png", "ICR_Toy_Thumb_%d.png",
                              Inner_Cleaning_Room::kStepToyBox, 3, 4, &kToys, 200, 260, 95, 134};
const ContainerDef kSuitcaseDef{"ICR_Suitcase_Back.png", "ICR_Suitcase_Up.png", "ICR_Suitcase_Thumb_%d.png",
                                Inner_Cleaning_Room::kStepSuitcase, 5, 6, &kSuitcaseItems, 212, 280, 35, 60};

// The tools wait off the right edge (design x), come in to their place (points).
constexpr float kToolParkX = 1304;
constexpr float kToolParkY = 253, kVacuumParkY = 200;
const char* const kToolFiles[5] = {"ICR_WebDuster.png", "ICR_Mob.png", "ICR_Vaccume_Cleaner.png", "ICR_Spray.png",
                                   "ICR_Towel.png"};
constexpr Vec2 kToolReady{804, 253};
constexpr Vec2 kVacuumReady{500, 200};
constexpr Vec2 kCarryAway{1300, 253}, kCarryFarAway{1804, 253};
// A used tool is put far outside the room, where neither a touch nor a hint can meet it.
constexpr Vec2 kParked{100000000, 100000000};
constexpr float kToolSlide = 0.5f, kToolWait = 1;
// A new tool waits 1 s and slides for 0.5 s, and a new container does the same, so 1.7 s keeps
// touches off until 0.2 s after either has arrived. Lengthen this along with kToolWait or
// kToolSlide.
constexpr float kInputLock = 1.7f;
constexpr float kViewDoneAfter = 1;
constexpr float kFadeToWash = 0.5f;

// The carry sprite's particles, in its own space (points), behind its picture.
constexpr Vec2 kWebDustAt{50, 110}, kMopWaterAt{100, 0}, kSprayAt{5, 180}, kVacuumDustAt{70, 10};

// Puddles wobble 8 points to and fro, each way for 2 or 3 s.
constexpr Vec2 kPuddleWobble{8, -8};
// The mop cleans with its tip only: this box (points) at the middle of the bottom of its picture.
constexpr float kMopTipWidth = 50, kMopTipHeight = 15;
// The vacuum cleaner hums: it swells a little in y and back, 0.09 s each way.
constexpr float kHumSeconds = 0.09f, kHumScaleY = 1.1f;
// The largest 32-bit unsigned value: at 0.18 s a cycle the hum in effect never ends by itself, so
// whoever puts the vacuum cleaner down has to stop it.
constexpr unsigned kHumRepeats = 4294967295u;
constexpr float kDirtPerMove = 0.01f;

// The cleaning targets' opacity steps and the bar's share of each move.
constexpr int kWebAndPuddleStep = 3, kSprayStep = 15, kTowelStep = 1;
// Chosen so the bar is about full when the work is done. Two webs need 85 moves each, and 170 *
// 0.58 gives 98.6; three spots need 51 sprays, and 51 * 1.96 gives 99.96; the towel needs 765
// moves, and 765 * 0.1307 gives 99.99.
constexpr double kWebPercent = 0.58, kMopPercent = 0.58, kVacuumPercent = 1, kSprayPercent = 1.96,
                 kTowelPercent = 0.1307;

// The rubbing sound of each cleaning step and its cool-down.
struct RubSound {
  float seconds;
  const char* file;
  // A member pointer, because the table is shared and constant while the particle systems belong
  // to one scene object. Null means the step has no particles.
  ParticleSystem* Inner_Cleaning_Room::*particles;
};
// Indexed by step minus kStepWebDuster, so the rows must stay in the order of the tool steps.
const RubSound kRubSounds[] = {
    {0.5f, "Web_Clean.mp3", &Inner_Cleaning_Room::webDust},
    {3.4f, "WaterClean.mp3", &Inner_Cleaning_Room::mopWater},
    {7.71f, "Vaccume_Sfx.mp3", &Inner_Cleaning_Room::vacuumDust},
    {0.29f, "Spray.mp3", &Inner_Cleaning_Room::sprayMist},
    {0.79f, "MP_towel_rub.mp3", nullptr},
};

// Hints.
constexpr float kHintDelay = 0.3f;
constexpr float kTapHintScale = 0.7f, kTapHintRotation = -60;
constexpr Vec2 kBinArrowLift{0, 70}, kSuitcaseArrowLift{20, 40};
constexpr Vec2 kSweepFrom{335, 95}, kSweepTo{646, 95};
constexpr Vec2 kToolArrowOffset{25, 25};
constexpr float kToolArrowDelay = 0.6f;

// The three containers with their pictures and places, in the order they are made.
std::array<std::pair<Drop_Container*, const ContainerDef*>, 3> containersOf(Inner_Cleaning_Room& room) {
  // The pointers lead into the room's own members, so changes made through them, such as setting
  // the pictures in init, last after the array is gone.
  return {{{&room.dustbin, &kDustbinDef}, {&room.toyBox, &kToyBoxDef}, {&room.suitcase, &kSuitcaseDef}}};
}

// Does nothing while the bar has no timer. The sum is made in double and narrowed to float on
// storing.
void addPercent(Progress_Bar& bar, double percent) {
  if (bar.bar) bar.bar->setPercentage(static_cast<float>(static_cast<double>(bar.bar->getPercentage()) + percent));
}

Vec2 containerPlace() { return {kContainerPlace.x * POSX - kContainerOffstage, kContainerPlace.y * POSY}; }

}  // namespace

RefPtr<Scene> Inner_Cleaning_Room::createScene() { return Scene::createWithLayer<Inner_Cleaning_Room>(); }

// Everything is added at z 0, so the order of the calls is the drawing order: container backs,
// then the mess, then container fronts, then tools, and the carry sprite last so that a held thing
// passes over the rest.
bool Inner_Cleaning_Room::init() {
  if (!beginFrame(kFrame)) return false;
  ICR_Setting->moreGamesButton->setPosition({2000, 2000});

  auto bg = Sprite::create("ICR_Bg.png");
  bg->setPosition(winSize().width / 2, winSize().height / 2);
  bg->setScale(POSX, POSY);
  addChild(bg, 0);
  background = bg.get();

  machineDirt = cleaning::addSprite(this, "ICR_Vaccume_Machine_Dirt.png", kMachineDirt);
  addContainers();
  addMess();
  // In front of the objects, so that a dropped one lies inside its container.
  for (auto [c, def] : containersOf(*this)) {
    auto front = Sprite::create(def->front);
    front->setPosition(containerPlace());
    front->setScale(POSX, POSY);
    addChild(front, 0);
    c->front = front.get();
  }
  addTools();
  // The bar waits at design y 1000, above the 768-high design space, and comes down to 600.
  progressBar.create(this, 0, {.out = design(512, 1000), .in = design(512, 600)});
  addCarrySprite();

  scheduleOnce([this](float) { Dustbin_Entry_Exit(0); }, "Dustbin_Entry_Exit", 1);
  endFrame(kFrame);
  return true;
}

// Makes only the back halves and copies the definitions. The front halves stay unset until init
// adds them after the mess, so no entry or exit may run before that.
void Inner_Cleaning_Room::addContainers() {
  for (auto [c, def] : containersOf(*this)) {
    c->objectPattern = def->objectPattern;
    c->step = def->step;
    c->objectsHint = def->objectsHint;
    c->targetHint = def->targetHint;
    c->restMinX = def->restMinX;
    c->restMaxX = def->restMaxX;
    c->restMinY = def->restMinY;
    c->restMaxY = def->restMaxY;
    auto back = Sprite::create(def->back);
    back->setPosition(containerPlace());
    back->setScale(POSX, POSY);
    addChild(back, 0);
    c->back = back.get();
  }
}

void Inner_Cleaning_Room::addMess() {
  // One loop over the five object numbers also makes the two cobwebs and puddles and the three
  // spots, which simply drop out once i passes their count.
  for (int i = 1; i <= kObjects; ++i) {
    const size_t n = static_cast<size_t>(i - 1);
    for (auto [c, def] : containersOf(*this))
      c->objects[n] = cleaning::addSprite(this, numbered(def->objectPattern, i), (*def->places)[n]);
    if (i <= kCobwebs) {
      cobwebs[n] = cleaning::addSprite(this, numbered("ICR_Web_Dust_%d.png", i), kCobwebPlaces[n]);
      Sprite* water = cleaning::addSprite(this, numbered("ICR_Mob_Water_%d.png", i), kPuddlePlaces[n]);
      water->setOpacity(255);
      // Each puddle draws its own two durations, so the two tend to drift out of step. The second
      // move undoes the first, which keeps a puddle from wandering off its place.
      const int d1 = Random::getInstance().uniformInt(2, 3);
      const int d2 = Random::getInstance().uniformInt(2, 3);
      water->runAction(RepeatForever::create(Sequence::create(MoveBy::create(static_cast<float>(d1), kPuddleWobble),
                                                              MoveBy::create(static_cast<float>(d2), -kPuddleWobble))));
      puddles[n] = water;
    }
    if (i <= kSpots) {
      const bool first = i == 1;
      Sprite* dust = cleaning::addSprite(this, numbered("ICR_Towel_Dust_%d.png", i), kTowelDustPlaces[n]);
      Sprite* wet = cleaning::addSprite(this, "ICR_Spray_Water.png", kSpotPlaces[n]);
      if (first) {
        // The shift is added after scaling, so it stays 150 points on every screen; at POSX 1 the
        // dust lands at x 247 and the wet spot at 244.
        dust->setPosition(kTowelDustPlaces[n].x * POSX + kFirstSpotShift, kTowelDustPlaces[n].y * POSY);
        wet->setPosition(kSpotPlaces[n].x * POSX + kFirstSpotShift, kSpotPlaces[n].y * POSY);
      }
      // A wet spot starts invisible. Spraying raises it to 255 and the towel takes it back to 0,
      // so the same opacity tells both steps what is left to do.
      wet->setOpacity(0);
      towelDust[n] = dust;
      spots[n] = wet;
    }
  }
}

void Inner_Cleaning_Room::addTools() {
  for (size_t k = 0; k < tools.size(); ++k) {
    // Index 2 is tool 3, the vacuum cleaner, which stands lower than the others.
    const bool vacuum = k == 2;
    tools[k] = cleaning::addSprite(this, kToolFiles[k], {kToolParkX, vacuum ? kVacuumParkY : kToolParkY});
  }
}

void Inner_Cleaning_Room::addCarrySprite() {
  auto sprite = Sprite::create();
  sprite->setScale(POSX, POSY);
  addChild(sprite, 0);
  carry = sprite.get();
  // The particle systems are children of the carry sprite, so they follow the finger without being
  // moved, and z -1 puts them behind the held picture.
  webDust = cleaning::addParticles(carry, "Web_dust_particles.plist", kWebDustAt, -1);
  mopWater = cleaning::addParticles(carry, "Mob_Particle.plist", kMopWaterAt, -1);
  sprayMist = cleaning::addParticles(carry, "Spray_Particle.plist", kSprayAt, -1);
  vacuumDust = cleaning::addParticles(carry, "Vaccume_Dust_Particle.plist", kVacuumDustAt, -1);
}

void Inner_Cleaning_Room::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

// Null for the tool steps, which is how Pick_Object, Release and onTouchMoved tell dragging
// objects from cleaning.
Drop_Container* Inner_Cleaning_Room::containerOfStep(int s) {
  if (s == kStepDustbin) return &dustbin;
  if (s == kStepToyBox) return &toyBox;
  if (s == kStepSuitcase) return &suitcase;
  return nullptr;
}

// --- Containers --------------------------------------------------------------

void Inner_Cleaning_Room::Dustbin_Entry_Exit(int leave) { Container_Entry_Exit(dustbin, leave); }
void Inner_Cleaning_Room::Toy_Box_Entry_Exit(int leave) { Container_Entry_Exit(toyBox, leave); }
void Inner_Cleaning_Room::Suitcase_Entry_Exit(int leave) { Container_Entry_Exit(suitcase, leave); }

void Inner_Cleaning_Room::Container_Entry_Exit(Drop_Container& container, int leave) {
  PanalCome_SOUND();
  if (leave == 0) {
    // Both halves make the same relative move in the same time, so they stay aligned while the
    // container comes in.
    for (Sprite* half : {container.front, container.back})
      half->runAction(EaseBackOut::create(MoveBy::create(kContainerSlide, {kContainerOffstage, 0})));
    Tool_Pick_Indication(container.objectsHint);
    return;
  }
  for (Sprite* half : {container.front, container.back})
    half->runAction(EaseBackIn::create(MoveBy::create(kContainerSlide, {-kContainerOffstage, 0})));
  // By now the objects lie inside the container, so they get the same move and leave with it.
  for (Sprite* object : container.objects)
    object->runAction(EaseBackIn::create(MoveBy::create(kContainerSlide, {-kContainerOffstage, 0})));
}

// --- Progress bar ------------------------------------------------------------

void Inner_Cleaning_Room::Progres_BarCome() { progressBar.Come(); }
void Inner_Cleaning_Room::Progres_BarOut() { progressBar.Out(); }

// --- Hints -------------------------------------------------------------------

void Inner_Cleaning_Room::hideAllHints() {
  for (int k = 1; k <= kHintLayers; ++k) {
    ICR_Hand[k]->HideHand();
    ICR_Hand[k]->HideArrow1();
    ICR_Hand[k]->HideRound1();
  }
}

// Clears the previous hints first, so at most one set shows. Odd numbers up to 5 mark objects,
// even ones up to 6 their container, and 7 to 11 the targets of the five tools.
void Inner_Cleaning_Room::Tool_Pick_Indication(int hint) {
  hideAllHints();
  // Skips targets already at their final opacity. Layer k + 1 serves target k, the same numbering
  // the move handlers use to hide an arrow once its target is touched.
  auto arrowsOn = [](const auto& targets, uint8_t done) {
    for (size_t k = 0; k < targets.size(); ++k)
      if (targets[k]->getOpacity() != done) ICR_Hand[k + 1]->Arrow1Indi(targets[k]->getPosition(), kHintDelay, -1);
  };
  switch (hint) {
    case 1:
    case 3:
    case 5: {
      const Drop_Container& c = hint == 1 ? dustbin : hint == 3 ? toyBox : suitcase;
      // Tag 0 marks an object already dropped, so only those still lying in the room get a tap
      // hint.
      for (int k = 1; k <= kObjects; ++k)
        if (c.object(k)->getTag() != 0)
          ICR_Hand[k]->TapEffect(c.object(k)->getPosition(), kHintDelay, kTapHintScale, -1, kTapHintRotation);
      break;
    }
    case 2:
      ICR_Hand[kCommonHint]->Arrow1Indi(dustbin.back->getPosition() + kBinArrowLift, kHintDelay, -1);
      break;
    case 4:
      ICR_Hand[kCommonHint]->Arrow1Indi(toyBox.back->getPosition() + kBinArrowLift, kHintDelay, -1);
      break;
    case 6:
      ICR_Hand[kCommonHint]->Arrow1Indi(suitcase.back->getPosition() + kSuitcaseArrowLift, kHintDelay, -1);
      break;
    case 7: arrowsOn(cobwebs, 0); break;
    case 8: arrowsOn(puddles, 0); break;
    case 9: ICR_Hand[1]->TowWayMove(design(kSweepFrom), design(kSweepTo), 0, kHintDelay, 1.0f, 1); break;
    // Spraying is finished at 255 and wiping at 0, so the same spots are filtered by opposite ends
    // of the opacity range.
    case 10: arrowsOn(spots, 255); break;
    case 11: arrowsOn(spots, 0); break;
    default: break;
  }
}

// Tools are numbered from 1. A number out of range just clears the hints.
void Inner_Cleaning_Room::Tool_Indication(int k) {
  hideAllHints();
  if (k < 1 || k > static_cast<int>(tools.size())) return;
  ICR_Hand[kCommonHint]->Arrow1Indi(tool(k)->getPosition() + kToolArrowOffset, kToolArrowDelay, -1);
}

// --- Steps -------------------------------------------------------------------

void Inner_Cleaning_Room::stopRubbing() {
  background->stopAllActions();
  AudioEngine::getInstance().stopEffect(effectHandle_);
}

void Inner_Cleaning_Room::stopParticles() {
  for (ParticleSystem* p : {sprayMist, vacuumDust, webDust, mopWater}) p->stopSystem();
}

// Called on each move that cleans something; the shared helper ignores it while the previous
// sound's delay still runs. Steps outside the tool range return early, which keeps the table index
// valid.
void Inner_Cleaning_Room::Rub_Cool_Down() {
  const int s = step();
  if (s < kStepWebDuster || s > kStepTowel) return;
  const RubSound& rub = kRubSounds[s - kStepWebDuster];
  cleaning::Rub_Sound(background, rub.file, rub.seconds, effectHandle_, rub.particles ? this->*rub.particles : nullptr);
}

// Refuses while the container is sliding and also before it has started, when it has no action but
// still stands to the left; the 1 point of slack absorbs rounding. Where objects overlap, the
// lowest number wins.
bool Inner_Cleaning_Room::Pick_Object() {
  Drop_Container* c = containerOfStep(step());
  if (!c || carrying_) return false;
  // Only once the container stands in the room: nothing goes into a box that is not there yet.
  if (c->back->getNumberOfRunningActions() > 0 || c->back->getPositionX() < kContainerPlace.x * POSX - 1) return false;
  for (int k = 1; k <= kObjects; ++k) {
    Sprite* object = c->object(k);
    if (!object->getBoundingBox().containsPoint(touchPoint) || !object->isVisible() || object->getTag() != -1)
      continue;
    TAP_SOUND();
    // The object is hidden but not moved, so its position remains the home that Fly_Home returns
    // to if it is let go too early.
    object->setVisible(false);
    carry->setTexture(numbered(c->objectPattern, k));
    carry->setPosition(touchPoint);
    carry->setVisible(true);
    c->picked = k;
    Tool_Pick_Indication(c->targetHint);
    Progres_BarCome();
    carrying_ = true;
    return true;
  }
  return false;
}

// Only the tool of the current step can be taken. It is hidden in place, so its position still
// serves for the flight home and for the arrow after a release.
bool Inner_Cleaning_Room::Pick_Tool() {
  const int s = step();
  if (s < kStepWebDuster || s > kStepTowel || carrying_) return false;
  const int k = s - 1;
  Sprite* held = tool(k);
  if (!held->getBoundingBox().containsPoint(touchPoint) || !held->isVisible()) return false;
  TAP_SOUND();
  Progres_BarCome();
  if (s == kStepVacuum) {
    Tool_Pick_Indication(9);
    held->setVisible(false);
    carry->setAnchorPoint({0.5f, 0.5f});
    carry->setVisible(true);
    // The vacuum cleaner appears at its working place and not under the finger, because
    // onTouchMoved keeps it on a fixed height.
    carry->setPosition(kVacuumReady);
    carry->setTexture(kToolFiles[k - 1]);
    carry->runAction(Repeat::create(Sequence::create(ScaleTo::create(kHumSeconds, 1.0f, kHumScaleY),
                                                     ScaleTo::create(kHumSeconds, 1.0f)),
                                    kHumRepeats));
    vacuumDust->resetSystem();
  } else {
    // Indexed by tool number minus one. The 0 belongs to the vacuum cleaner, which is handled in
    // the branch above.
    static constexpr int kTargetHints[] = {7, 8, 0, 10, 11};
    Tool_Pick_Indication(kTargetHints[k - 1]);
    if (s == kStepSpray || s == kStepTowel) ICR_Hand[kCommonHint]->HideHand();
    held->setVisible(false);
    carry->setPosition(touchPoint);
    carry->setTexture(kToolFiles[k - 1]);
    carry->setVisible(true);
  }
  carrying_ = true;
  return true;
}

// Runs as soon as the held object overlaps the container's front, without waiting for the finger
// to lift.
void Inner_Cleaning_Room::Drop_Object(Drop_Container& c) {
  carry->setVisible(false);
  AudioEngine::getInstance().playEffect("Put_InTo_Dustbin.mp3");
  Sprite* object = c.object(c.picked);
  object->setPosition(design(kDropStart));
  Random& random = Random::getInstance();
  const float x = static_cast<float>(random.uniformInt(c.restMinX, c.restMaxX));
  const float y = static_cast<float>(random.uniformInt(c.restMinY, c.restMaxY));
  object->runAction(Spawn::create(RotateBy::create(kDropSpin, 360), MoveTo::create(kDropFall, {x, y})));
  // Makes the object final: Pick_Object takes only tag -1, and the hints skip tag 0.
  object->setTag(0);
  object->setVisible(true);
  // The finger is still down, so this makes the rest of the gesture do nothing and keeps
  // onTouchEnded from sending the object home.
  carrying_ = false;
  ++c.placed;
  addPercent(progressBar, kPercentPerDrop);
  ICR_Hand[kCommonHint]->Particle(c.front->getPosition(), 0, false);
  Tool_Pick_Indication(c.objectsHint);
  if (c.placed < kObjects) return;

  Progres_BarOut();
  const int next = c.step + 1;
  // The step moves on at once, although the full container leaves later. A touch in between finds
  // the next container still offstage and picks nothing.
  carry->setTag(next);
  Drop_Container* full = &c;
  scheduleOnce(
      [this, full, next](float) {
        Container_Entry_Exit(*full, 1);
        Tool_Entry_Exit(next);
      },
      "Container_Leaves", kContainerLeavesAfter);
}

// Returns the number, from 1, of the first unfinished target that is hit, or 0. Only one target is
// worked per move, even when the tool covers several.
template <size_t N, typename Hit>
int Inner_Cleaning_Room::firstTarget(const std::array<Sprite*, N>& targets, uint8_t done, Hit hits) const {
  for (size_t k = 0; k < N; ++k)
    if (targets[k]->getOpacity() != done && hits(targets[k])) return static_cast<int>(k + 1);
  return 0;
}

// Ends the holding but leaves the carry sprite visible, so that Tool_Entry_Exit can slide the used
// tool out of the room.
void Inner_Cleaning_Room::Step_Done(int next) {
  Progres_BarOut();
  carry->setTag(next);
  carrying_ = false;
}

void Inner_Cleaning_Room::Web_Duster_Move() {
  // The finger, not the duster's outline, must be on the web.
  const int k = firstTarget(cobwebs, 0, [this](Sprite* web) { return web->getBoundingBox().containsPoint(touchPoint); });
  if (!k) return;
  Rub_Cool_Down();
  ICR_Hand[k]->HideArrow1();
  Sprite* web = cobweb(k);
  // 255 is a multiple of 3, so 85 moves end exactly on 0. A step of 4 would go from 3 to -1, wrap
  // to 255 in the cast, and the web would come back.
  web->setOpacity(static_cast<uint8_t>(web->getOpacity() - kWebAndPuddleStep));
  addPercent(progressBar, kWebPercent);
  if (web->getOpacity() == 0) ICR_Hand[kCommonHint]->Particle(web->getPosition(), 0, false);
  if (cobweb(1)->getOpacity() != 0 || cobweb(2)->getOpacity() != 0) return;
  Step_Done(kStepMop);
  // The delay of 0 hands the change of tools to the scheduler instead of running it inside the
  // touch handler.
  scheduleOnce([this](float) { Tool_Entry_Exit(kStepMop); }, "Tool_Entry_Exit", 0);
}

void Inner_Cleaning_Room::Mop_Move() {
  // Only the mop's tip counts.
  const Rect box = carry->getBoundingBox();
  const Rect tip(box.getMidX() - kMopTipWidth / 2, box.getMinY(), kMopTipWidth, kMopTipHeight);
  const int k = firstTarget(puddles, 0, [&tip](Sprite* water) { return tip.intersectsRect(water->getBoundingBox()); });
  if (!k) return;
  Rub_Cool_Down();
  ICR_Hand[k]->HideArrow1();
  Sprite* water = puddle(k);
  water->setOpacity(static_cast<uint8_t>(water->getOpacity() - kWebAndPuddleStep));
  addPercent(progressBar, kMopPercent);
  if (water->getOpacity() == 0) ICR_Hand[kCommonHint]->Particle(water->getPosition(), 0, false);
  if (puddle(1)->getOpacity() != 0 || puddle(2)->getOpacity() != 0) return;
  Step_Done(kStepVacuum);
  scheduleOnce([this](float) { Tool_Entry_Exit(kStepVacuum); }, "Tool_Entry_Exit", 0);
}

void Inner_Cleaning_Room::Vacuum_Move() {
  if (!carry->getBoundingBox().intersectsRect(machineDirt->getBoundingBox()) || percentage() == 100) return;
  Rub_Cool_Down();
  // The floor of 0 matters where the scale started below 1: a negative scale would show the dirt
  // mirrored and growing again.
  machineDirt->setScale(std::max(0.0f, machineDirt->getScaleX() - kDirtPerMove),
                        std::max(0.0f, machineDirt->getScaleY() - kDirtPerMove));
  addPercent(progressBar, kVacuumPercent);
  // This step ends on the bar, not on the picture. Whole steps of 1 are exact in float, so 100
  // moves from an empty bar meet the equality.
  if (percentage() != 100) return;
  // The hum must stop here: as a running action on the carry sprite it would make onTouchBegan
  // refuse every later pick. It may stop in mid-swell, hence the scale reset.
  carry->stopAllActions();
  carry->setScale(1.0f);
  vacuumDust->stopSystem();
  ICR_Hand[kCommonHint]->Particle(machineDirt->getPosition(), 0, false);
  Step_Done(kStepSpray);
  Tool_Entry_Exit(kStepSpray);
}

void Inner_Cleaning_Room::Spray_Move() {
  // One hit per spray: none while the last spray's cool-down runs.
  if (background->getNumberOfRunningActions() > 0) return;
  const Rect box = carry->getBoundingBox();
  const int k = firstTarget(spots, 255, [&box](Sprite* wet) { return box.intersectsRect(wet->getBoundingBox()); });
  if (!k) return;
  Rub_Cool_Down();
  ICR_Hand[k]->HideArrow1();
  Sprite* wet = spot(k);
  // 17 sprays of 15 take a spot from 0 to 255. With 0.29 s between hits, holding the spray on one
  // spot takes about 5 s.
  wet->setOpacity(static_cast<uint8_t>(std::min(255, wet->getOpacity() + kSprayStep)));
  addPercent(progressBar, kSprayPercent);
  if (wet->getOpacity() == 255) ICR_Hand[kCommonHint]->Particle(wet->getPosition(), 0, false);
  for (Sprite* s : spots)
    if (s->getOpacity() != 255) return;
  Step_Done(kStepTowel);
  Tool_Entry_Exit(kStepTowel);
}

void Inner_Cleaning_Room::Towel_Move() {
  const Rect box = carry->getBoundingBox();
  const int k = firstTarget(spots, 0, [&box](Sprite* wet) { return box.intersectsRect(wet->getBoundingBox()); });
  if (!k) return;
  Rub_Cool_Down();
  ICR_Hand[k]->HideArrow1();
  Sprite* wet = spot(k);
  Sprite* dust = dustOnSpot(k);
  wet->setOpacity(static_cast<uint8_t>(wet->getOpacity() - kTowelStep));
  // Dust and wetness fade by the same amount, so the stain disappears along with the water; the
  // step is judged by the wetness alone.
  dust->setOpacity(static_cast<uint8_t>(std::max(0, dust->getOpacity() - kTowelStep)));
  addPercent(progressBar, kTowelPercent);
  if (wet->getOpacity() == 0) ICR_Hand[kCommonHint]->Particle(wet->getPosition(), 0, false);
  for (Sprite* s : spots)
    if (s->getOpacity() != 0) return;
  Step_Done(kStepFinished);
  Tool_Entry_Exit(kStepFinished);
}

// Undoes a pick that did not finish its step. Progress made so far stays, since neither the bar
// nor the targets are touched.
void Inner_Cleaning_Room::Release() {
  stopRubbing();
  PanalOut_SOUND();
  stopParticles();
  const int s = step();
  Node* home = nullptr;
  if (Drop_Container* c = containerOfStep(s)) {
    Tool_Pick_Indication(c->objectsHint);
    home = c->object(c->picked);
  } else {
    Tool_Indication(s - 1);
    home = tool(s - 1);
  }
  // Has to come before Fly_Home, because stopAllActions would cancel the flight as well.
  if (s == kStepVacuum) {
    carry->stopAllActions();
    carry->setScale(1.0f);
    vacuumDust->stopSystem();
  }
  cleaning::Fly_Home(carry, home);
  // Cleared while the sprite is still flying; until it lands, its running actions make
  // onTouchBegan ignore new touches.
  carrying_ = false;
}

// The argument is the step about to begin: 0 and 1 bring the next container, 2 to 6 the next tool,
// and 7 leaves the scene. Sounds, particles and hints of the old step are cleared first.
void Inner_Cleaning_Room::Tool_Entry_Exit(int next) {
  stopRubbing();
  PanalOut_SOUND();
  stopParticles();
  hideAllHints();

  // The arrow is placed by a callback after the slide, because Tool_Indication reads the tool's
  // position at that moment.
  auto bringIn = [this](int k, Vec2 to) {
    tool(k)->runAction(Sequence::create(DelayTime::create(kToolWait), EaseBackOut::create(MoveTo::create(kToolSlide, to)),
                                        CallFunc::create([this, k] { Tool_Indication(k); })));
  };
  auto carryTo = [this](Vec2 to) { carry->runAction(EaseBackOut::create(MoveTo::create(kToolSlide, to))); };
  switch (next) {
    case 0: scheduleOnce([this](float) { Toy_Box_Entry_Exit(0); }, "Toy_Box_Entry_Exit", 1); break;
    case 1: scheduleOnce([this](float) { Suitcase_Entry_Exit(0); }, "Suitcase_Entry_Exit", 1); break;
    case 2:
      // The first tool comes without the 1 s wait and nothing is carried away, as the carry sprite
      // was hidden by the last drop.
      tool(1)->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(kToolSlide, kToolReady)),
                                          CallFunc::create([this] { Tool_Indication(1); })));
      break;
    case 3:
      carryTo(kCarryAway);
      bringIn(2, kToolReady);
      tool(1)->setPosition(kParked);
      break;
    case 4:
      carryTo(kCarryAway);
      bringIn(3, kVacuumReady);
      tool(2)->setPosition(kParked);
      break;
    case 5:
      carry->setAnchorPoint({0.5f, 0.5f});
      carryTo(kCarryAway);
      bringIn(4, kToolReady);
      tool(3)->setPosition(kParked);
      break;
    case 6:
      carryTo(kCarryFarAway);
      bringIn(5, kToolReady);
      tool(4)->setPosition(kParked);
      break;
    case 7:
      carry->runAction(Sequence::create(EaseBackOut::create(MoveTo::create(kToolSlide, kCarryFarAway)),
                                        DelayTime::create(kToolSlide)));
      tool(5)->setPosition(kParked);
      // Fires after 1 s, within the 1.7 s input lock, so no touch reaches the room before the
      // change of scene begins.
      scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kViewDoneAfter);
      break;
    default: break;
  }
  Touch_Disable();
  scheduleTouchEnable(kInputLock);
}

void Inner_Cleaning_Room::View_Done(float) {
  Director::getInstance()->replaceScene(TransitionFade::create(kFadeToWash, Outer_Cleaning_Room::createScene()));
}

// --- Touches -----------------------------------------------------------------

bool Inner_Cleaning_Room::onTouchBegan(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // Still flying home.
  if (carry->getNumberOfRunningActions() > 0) return true;
  // Pick_Object fails at once in a tool step and Pick_Tool in a container step, so at most one of
  // them takes something.
  if (!Pick_Object()) Pick_Tool();
  return true;
}

void Inner_Cleaning_Room::onTouchMoved(Touch* touch, Event*) {
  if (!carrying_) return;
  touchPoint = convertToNodeSpace(touch->getLocation());
  const int s = step();
  if (s == kStepVacuum) {
    // The vacuum cleaner follows the finger sideways only, within its limits, and keeps its
    // height.
    carry->setPosition(std::clamp(touchPoint.x, kVacuumMinX, kVacuumMaxX), kVacuumY);
  } else {
    carry->setPosition(touchPoint);
  }
  if (Drop_Container* c = containerOfStep(s)) {
    if (carry->getBoundingBox().intersectsRect(c->front->getBoundingBox())) Drop_Object(*c);
    return;
  }
  switch (s) {
    case kStepWebDuster: Web_Duster_Move(); break;
    case kStepMop: Mop_Move(); break;
    case kStepVacuum: Vacuum_Move(); break;
    case kStepSpray: Spray_Move(); break;
    case kStepTowel: Towel_Move(); break;
    default: break;
  }
}

void Inner_Cleaning_Room::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  // After a drop or a finished step carrying_ is already false, so only a thing still held is sent
  // home.
  if (carrying_ && step() != kStepFinished) Release();
}
