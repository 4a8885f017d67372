/*
 * Plays a first-aid scene in which six tools treat a child's wounds in a fixed order, each
 * unlocked by the one before it. A touch on the available thumbnail dresses up one shared sprite,
 * carry, as that tool; each move places it under the finger and runs the selected tool's move
 * method, which compares boxes with the wounds and then asks its done method whether all are
 * treated. Tool_Complete records the tool and points at the next, and the towel, the last, also
 * schedules the end of the level. Progress lives in the sprites themselves: wounds in opacity or
 * tag, the plate in its tag, laid splinters in visibility. Running actions on carry or plate hold
 * off new touches.
 */
#include "Treatment_View.h"

#include <cstdio>
#include <string>

#include "Exit_PopUp_Ad_View.h"
#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/audio_engine.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/random.h"

using namespace stage;

// The code asks for layers 1 to 5 by their own numbers, hence six entries.
Hand_Indication* TV_Hand[6] = {};
CG_Setting_Panal* TV_stn = nullptr;

namespace {

const LevelFrame kFrame{
    .hands = TV_Hand,
    .handCount = 5,
    .handZ = 5,
    .panel = &TV_stn,
    .panelZ = 5,
    .panelFirst = false,
    // The scene opens input itself, once the tools have slid in.
    .touchEnableAfter = std::nullopt,
    .tag = 2000,
    .adFrame = true,
};

// Hint layer 5 carries the tool arrow, the finger taps and the bursts; 1..4 the wound arrows.
constexpr int kCommonHint = 5;

// --- Layout (design points unless said otherwise) -----------------------------

constexpr Vec2 kScreenCentre{512, 384};
constexpr Vec2 kMenuButton{133.41f, 666};
constexpr float kMenuButtonShift = 95;  // points
constexpr Vec2 kLeftPanel{91.35f, 361.47f};
// The thumbnails wait this far (points) off their edge until they slide in.
constexpr float kPanelOffstage = 500;
constexpr float kPanelSlideDelay = 0.5f;
constexpr float kPanelSlideSeconds = 1;
// The 0.5 s delay plus the 1 s slide: input opens as the thumbnails land, so the three times
// belong together.
constexpr float kEnableTouchAfter = 1.5f;

// Tool k is at index k - 1, and k is also its turn in the treatment.
constexpr std::array<Vec2, Treatment_View::kToolCount> kPanelPositions{{
    {852.82f, 389.12f},  // tissue, on the right
    {90.58f, 575.49f},   // eye drops
    {89.81f, 467.97f},   // bandage
    {89.81f, 366.59f},   // plucker
    {88.28f, 252.93f},   // cream
    {89.04f, 144.38f},   // towel
}};
// The tool arrow stands this far (points) up and right of the thumbnail's centre.
constexpr Vec2 kToolArrowOffset{25, 25};

constexpr Vec2 kChild{535.8f, 328.7f};
constexpr std::array<Vec2, 4> kTowelWounds{{{558.82f, 520.19f}, {406.07f, 114.69f}, {482.06f, 352.26f}, {664.76f, 114.69f}}};
constexpr std::array<Vec2, 2> kBandageWounds{{{450.59f, 348.16f}, {644.8f, 141.31f}}};
constexpr std::array<Vec2, 3> kSplinters{{{422.96f, 174.08f}, {610.25f, 371.71f}, {396.09f, 446.46f}}};
// Each of these lies within 20 design points of the splinter of the same index, so the cream goes
// on where the splinters were.
constexpr std::array<Vec2, 3> kCreamWounds{{{419.89f, 159.74f}, {605.65f, 355.33f}, {400.7f, 428.03f}}};
constexpr std::array<Vec2, 2> kEyeWounds{{{472.08f, 420.86f}, {584.92f, 421.89f}}};
constexpr Vec2 kTissueWound{521.21f, 353.28f};
constexpr float kTissuePulseScale = 1.2f;
constexpr float kTissuePulseSeconds = 0.6f;
constexpr float kBandageScaleX = 0.85f;
constexpr int kBandageZ = 1;

// The plate and its splinters (plate points).
constexpr Vec2 kPlateStart{1500, 606.99f};
constexpr Vec2 kPlateInAt{900, 606};
constexpr Vec2 kPlateOutAt{1500, 606};
constexpr float kPlateSeconds = 0.2f;
constexpr float kPlateEaseRate = 0.2f;
constexpr Vec2 kPlateSplinterStart{120, 100};
constexpr float kPlateSplinterScale = 1.3f;
constexpr int kPlateSplinterMinTurn = 45, kPlateSplinterMaxTurn = 90;
// One place for each splinter number, in the plate's own space, so what is laid down travels with
// the plate.
constexpr std::array<Vec2, 3> kPlateSlots{{{50, 50}, {100, 50}, {150, 50}}};
// The hand over the plate while a splinter is carried to it (design).
constexpr Vec2 kPlateTapOnPick{800, 625};
constexpr Vec2 kPlateTapOnGrip{815.21f, 637};
constexpr float kPlateTapDelay = 0.5f;
constexpr float kPlateTapRotation = -90;
// After laying a splinter down the plucker waits beside the plate (design).
constexpr Vec2 kPluckerWaits{950, 600};

// The progress bar stands upright at the right edge while the tissue or the towel works.
constexpr Vec2 kProgressOut{1500, 384};
constexpr Vec2 kProgressIn{980, 384};
constexpr float kProgressSlideSeconds = 0.4f;
// A wound takes 85 rubs (255 / 3), so the tissue adds 85 * 1.179, about 100, and the towel's four
// wounds 340 * 0.29, about 99. A new rub step or wound count needs new bar steps.
constexpr float kTissueBarStep = 1.179f;
constexpr float kTowelBarStep = 0.29f;

// --- The tools at work (points, seconds) ---------------------------------------

constexpr uint8_t kRubStep = 3;
constexpr float kRubSoundSeconds = 0.79f;
constexpr Vec2 kSendAway{1300, 0};
constexpr float kSendAwaySeconds = 1;
constexpr float kPutBackSeconds = 0.5f;
// Equal to kPutBackSeconds, so the thumbnail shows again just as the carried tool reaches it.
constexpr float kThumbnailBackAfter = 0.5f;

constexpr Vec2 kDropperOverEye{60, 100};
// A drop starts 50 points above the eye's centre and falls 50, ending on it.
constexpr Vec2 kDropStart{0, 50};
constexpr float kDropFall = 50;
constexpr float kDropFallSeconds = 0.3f;
constexpr float kEyeFadeDelay = 1, kEyeFadeSeconds = 1;
// The fade's delay and length added up: the burst comes when the eye wound has just gone.
constexpr float kEyeBurstDelay = 2;

constexpr float kBandageScale = 0.4f;
constexpr float kBandageSpinSeconds = 0.7f;

constexpr Size kPluckerTip{20, 20};
constexpr Vec2 kPickPointOffset{15, -15};
constexpr float kDropTipHeight = 40;
constexpr float kPlateZoneBelowMiddle = 25;
constexpr float kPlateZoneHeight = 120;
constexpr Vec2 kPlateBurstOffset{30, 0};

constexpr Size kCreamDab{20, 20};
constexpr float kCreamSpreadSeconds = 0.2f, kCreamWait = 0.3f, kCreamFadeSeconds = 1;

constexpr Size kTowelSpot{35, 35};
constexpr Vec2 kTowelSpotFromMiddle{-20, -20};
constexpr float kViewDoneAfter = 1;

const char* const kToolExit = "Tool_Exit.mp3";

// A design point with the screen-shape offset on x.
Vec2 shifted(Vec2 p) { return {p.x * POSX + static_cast<float>(IPHONEWIDTH), p.y * POSY}; }

// The pattern must hold one %d and no other conversion; a name longer than 63 characters would be
// cut short.
std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

void playEffect(const char* file) { AudioEngine::getInstance().playEffect(file); }

// Each box is in its parent's space. Comparing carry with a wound works because characterLayer is
// left unmoved and unscaled in this layer; giving it an offset would shift the hit tests.
bool meets(const Node* a, const Node* b) { return a->getBoundingBox().intersectsRect(b->getBoundingBox()); }

// The parent keeps the sprite, which is why callers can store the bare pointer from the returned
// reference.
RefPtr<Sprite> addSprite(Node* parent, const std::string& file, Vec2 position, int z = 0) {
  auto sprite = Sprite::create(file);
  sprite->setPosition(position);
  parent->addChild(sprite, z);
  return sprite;
}

}  // namespace

RefPtr<Scene> Treatment_View::createScene() { return Scene::createWithLayer<Treatment_View>(); }

// Covers what the scene shows as it is built. Pictures first needed while a tool works, such as
// TV_Item_Move_1.png or TV_Drop.png, are not in the list.
std::vector<std::string> Treatment_View::pictureFiles() {
  std::vector<std::string> files{"TV_Bg.png", "CG_btn_menu.png", "TV_Plate_With_Hand.png", "TV_Plucker_Injury_2.png",
                                 "TV_Character.png"};
  for (int k = 1; k <= 4; ++k) files.push_back(numbered("TV_Towel_Injury_%d.png", k));
  for (const char* file : {"TV_Bendage_Injury.png", "TV_Cream_Injury.png", "TV_Cream.png", "TV_Plucker_Injury_1.png",
                           "TV_Tissue_Injury.png", "TV_Panel.png", "TV_Tissue_Box.png"})
    files.emplace_back(file);
  for (int k = 1; k <= 2; ++k) files.push_back(numbered("TV_Eye_Injury_%d.png", k));
  for (int k = 1; k <= kToolCount; ++k) files.push_back(numbered("TV_Thumb_%d.png", k));
  // addProgressBar leaves the two picture names at their defaults, so a default definition
  // supplies them.
  const ProgressBarDef bar;
  files.emplace_back(bar.back);
  files.emplace_back(bar.front);
  return files;
}

Hand_Indication* Treatment_View::hint(int k) { return TV_Hand[k]; }

bool Treatment_View::init() {
  if (!beginFrame(kFrame)) return false;
  done.fill(false);
  // Stands for a tool before the first, so that isAvailable(1) holds without a special case.
  done[0] = true;
  logCount = 1;

  background = addSprite(this, "TV_Bg.png", {winSize().width / 2, winSize().height / 2}, -2).get();

  // This scene shows its own menu button; the panel's two buttons leave the screen.
  TV_stn->menuButton->setPosition(2000, 2000);
  TV_stn->moreGamesButton->setPosition(2000, 2000);
  menuButton = addSprite(this, "CG_btn_menu.png", {kMenuButton.x * POSX + kMenuButtonShift, kMenuButton.y * POSY})
                   .get();

  addPlate();

  // One empty sprite serves all six tools and gets its picture in Pick_Tool. At z 2 it passes over
  // the child and the thumbnails but under the hint layers.
  auto carried = Sprite::create();
  // The finger holds the tool at the middle of its bottom edge, and the tip and dab areas in the
  // move methods are measured from the resulting box.
  carried->setAnchorPoint({0.5f, 0});
  addChild(carried, 2);
  carry = carried.get();

  Character_Create();
  Main_Panel_Create();
  addProgressBar();

  endFrame(kFrame);
  return true;
}

void Treatment_View::addPlate() {
  auto tray = addSprite(this, "TV_Plate_With_Hand.png", kPlateStart);
  // The tag says where the plate is or is heading: away, in, or full. Plucker_Move picks up a
  // splinter only while it is away and lays one down only while it is in.
  tray->setTag(kPlateAway);
  plate = tray.get();
  auto& random = Random::getInstance();
  for (size_t i = 0; i < plateSplinters.size(); ++i) {
    auto laid = addSprite(plate, "TV_Plucker_Injury_2.png", kPlateSplinterStart);
    laid->setRotation(static_cast<float>(random.uniformInt(kPlateSplinterMinTurn, kPlateSplinterMaxTurn)));
    // Visibility is the count of splinters laid so far; Plucker_Tool_Done waits for all three to
    // show.
    laid->setVisible(false);
    laid->setScale(kPlateSplinterScale);
    plateSplinters[i] = laid.get();
  }
}

void Treatment_View::addProgressBar() {
  progress.create(this, 0,
                  {.out = designPoint(kProgressOut),
                   .in = shifted(kProgressIn),
                   .rotation = 90,
                   .midpoint = {1, 0},
                   .changeRate = {1, 0},
                   .slideSeconds = kProgressSlideSeconds,
                   .outDelay = 0,
                   .slideSound = false,
                   .fullWhileOut = true});
}

void Treatment_View::Character_Create() {
  auto layer = Layer::create();
  addChild(layer, 0);
  characterLayer = layer.get();
  Layer* into = characterLayer;

  child = addSprite(into, "TV_Character.png", designPoint(kChild)).get();
  // The groups differ in size, so the smaller ones drop out as k grows. Children at equal z draw
  // in the order added: the child first, then its wounds, with each cream above its own wound.
  for (size_t k = 0; k < 4; ++k) {
    towelWounds[k] = addSprite(into, numbered("TV_Towel_Injury_%d.png", static_cast<int>(k + 1)),
                               designPoint(kTowelWounds[k])).get();
    if (k < 2) {
      bandageWounds[k] = addSprite(into, "TV_Bendage_Injury.png", designPoint(kBandageWounds[k])).get();
      bandages[k] = addSprite(into, "TV_Thumb_3.png", designPoint(kBandageWounds[k]), kBandageZ).get();
      bandages[k]->setScaleX(kBandageScaleX);
      // A bandage lies in place from the start, hidden, and Bandage_Move merely reveals and
      // animates it.
      bandages[k]->setVisible(false);
    }
    if (k < 3) {
      creamWounds[k] = addSprite(into, "TV_Cream_Injury.png", designPoint(kCreamWounds[k])).get();
      creams[k] = addSprite(into, "TV_Cream.png", designPoint(kCreamWounds[k])).get();
      // Scale 0 keeps the cream out of sight until Cream_Move spreads it to full size.
      creams[k]->setScale(0);
      splinters[k] = addSprite(into, "TV_Plucker_Injury_1.png", designPoint(kSplinters[k])).get();
    }
  }
  bandageWounds[1]->setFlippedX(true);
  splinters[2]->setFlippedX(true);

  tissueWound = addSprite(into, "TV_Tissue_Injury.png", designPoint(kTissueWound)).get();
  for (size_t k = 0; k < 2; ++k) eyeWounds[k] = addSprite(into, numbered("TV_Eye_Injury_%d.png", static_cast<int>(k + 1)), designPoint(kEyeWounds[k])).get();

  // The bounding box grows and shrinks with the pulse, so the area the tissue has to meet does
  // too.
  tissueWound->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(kTissuePulseSeconds, kTissuePulseScale),
                                                                ScaleTo::create(kTissuePulseSeconds, 1))));
}

// --- The panels ----------------------------------------------------------------

void Treatment_View::Main_Panel_Create() {
  leftPanel = addSprite(this, "TV_Panel.png", {kLeftPanel.x * POSX - kPanelOffstage, kLeftPanel.y * POSY}).get();
  for (int k = 1; k <= kToolCount; ++k) {
    const size_t i = static_cast<size_t>(k - 1);
    // This cancels the offset that shifted added, leaving the plain scaled point. It is where the
    // slide is reckoned from and not quite where the thumbnail comes to rest, so later code reads
    // the thumbnail's own position.
    panelPositions[i] = shifted(kPanelPositions[i]) - Vec2(static_cast<float>(IPHONEWIDTH), 0);
    thumbnails[i] = addSprite(this, numbered("TV_Thumb_%d.png", k), panelPositions[i] - Vec2(kPanelOffstage, 0)).get();
  }
  // The tissue waits off the right edge instead.
  thumbnail(kTissue)->setPosition(panelPosition(kTissue) + Vec2(kPanelOffstage, 0));
  scheduleOnce([this](float) { Main_Panel_Effect(); }, "Main_Panel_Effect", kPanelSlideDelay);

  // Hidden at the spot where the tissue's thumbnail lands, ready to take its place when the tissue
  // is lifted.
  tissueBox = addSprite(this, "TV_Tissue_Box.png", shifted(kPanelPositions[0])).get();
  tissueBox->setVisible(false);
  scheduleOnce([this](float dt) { Enable_touch(dt); }, "Enable_touch", kEnableTouchAfter);
}

void Treatment_View::Main_Panel_Effect() {
  playEffect("Panel_Entry.mp3");
  // Stopping short by IPHONEWIDTH spreads the two sides apart. With an offset of 40 the move is
  // 460: the left thumbnails end 40 to the left of their panel positions, and the tissue 40 to the
  // right, which is exactly where the box is.
  const Vec2 inward(kPanelOffstage - static_cast<float>(IPHONEWIDTH), 0);
  leftPanel->runAction(EaseBackOut::create(MoveBy::create(kPanelSlideSeconds, inward)));
  for (int k = kEyeDrops; k <= kTowel; ++k)
    thumbnail(k)->runAction(EaseBackOut::create(MoveBy::create(kPanelSlideSeconds, inward)));
  // The arrow waits for this slide to finish because it is placed from the thumbnail's position at
  // that moment.
  thumbnail(kTissue)->runAction(Sequence::create(EaseBackOut::create(MoveBy::create(kPanelSlideSeconds, -inward)),
                                                 CallFunc::create([this] { Tool_Indication(); })));
}

// This switches the director's whole dispatcher, so it concerns every listener and not just this
// layer.
void Treatment_View::Enable_touch(float) { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

void Treatment_View::Disable_touch() { Director::getInstance()->getEventDispatcher()->setEnabled(false); }

void Treatment_View::EyeBlink() {}

void Treatment_View::Lips_Expression(int) {}

// With tools 1 and 2 done, 3 is the one that passes. The lower bound comes first so that tool - 1
// cannot become negative.
bool Treatment_View::isAvailable(int tool) const { return tool >= 1 && tool <= kToolCount && isDone(tool - 1) && !isDone(tool); }

// --- Hints ---------------------------------------------------------------------

void Treatment_View::Tool_Indication(int) {
  // Points at the lowest-numbered tool not yet done; with all six done it just hides the hand. The
  // argument is not used.
  hint(kCommonHint)->HideHand();
  for (int k = 1; k <= kToolCount; ++k) {
    if (isDone(k)) continue;
    hint(kCommonHint)->Arrow1Indi(thumbnail(k)->getPosition() + kToolArrowOffset, 0.2f, -1);
    return;
  }
}

void Treatment_View::Tool_Pick_Indication(int tool) {
  // Clears every layer first, then gives wound k the arrow of layer k, so a move method can take
  // away the arrow of the wound it has reached and leave the others.
  for (int k = 1; k <= 5; ++k) {
    hint(k)->HideHand();
    hint(k)->HideArrow1();
    hint(k)->HideRound1();
  }
  auto arrowAt = [this](int layer, const Node* target) { hint(layer)->Arrow1Indi(target->getPosition(), 0.2f, -1); };
  switch (tool) {
    case kTissue:
      if (tissueWound->getOpacity() != 0) arrowAt(1, tissueWound);
      break;
    case kEyeDrops:
      for (int k = 1; k <= 2; ++k)
        if (eyeWound(k)->getOpacity() != 0) arrowAt(k, eyeWound(k));
      break;
    case kBandage:
      for (int k = 1; k <= 2; ++k)
        if (bandageWound(k)->getOpacity() != 0) arrowAt(k, bandageWound(k));
      break;
    case kPlucker:
      for (int k = 1; k <= 3; ++k)
        if (splinter(k)->getOpacity() != 0) arrowAt(k, splinter(k));
      break;
    // Cream goes by tag instead of opacity: a treated spot is still fading for a while and would
    // otherwise get an arrow again.
    case kCream:
      for (int k = 1; k <= 3; ++k)
        if (creamWound(k)->getTag() != kTreated) arrowAt(k, creamWound(k));
      break;
    case kTowel:
      for (int k = 1; k <= 4; ++k)
        if (towelWound(k)->getOpacity() != 0) arrowAt(k, towelWound(k));
      break;
    // Not a tool number: Wait_With_Splinter passes it to point at the plucker left standing with
    // its splinter.
    case 7:
      hint(kCommonHint)->Arrow1Indi(carry->getPosition() + kToolArrowOffset, 0.2f, -1);
      break;
    default:
      Tool_Indication();
      break;
  }
}

void Treatment_View::Point_At_Tool_Again() {
  // When the tool is finished, Tool_Complete has already pointed at the next one, and this must
  // not disturb that arrow.
  if (isDone(selected)) return;
  hint(kCommonHint)->HideArrow1();
  Tool_Indication();
}

// 1 brings the bar in and 2 sends it out; other values do nothing.
void Treatment_View::Progress_In_Out(int direction) {
  if (direction == 1) progress.Come();
  else if (direction == 2) progress.Out();
}

// --- Picking up, carrying and putting back -------------------------------------

bool Treatment_View::onTouchBegan(Touch* touch, Event*) {
  // Nothing answers while a tool or the plate is still on its way, the menu button included.
  if (carry->getNumberOfRunningActions() > 0 || plate->getNumberOfRunningActions() > 0) return true;
  touchPoint = convertToNodeSpace(touch->getLocation());

  // The menu button does not end the touch: a tool under the finger is still tested.
  if (menuButton->getBoundingBox().containsPoint(touchPoint)) Menu_Button();

  carry->setName("MOVE");
  for (int k = 1; k <= kToolCount; ++k) {
    // Visibility is not tested. A running action on the thumbnail means that it is still waiting
    // to reappear or is timing the rub sound, and holding turns down a second finger while a tool
    // is in use.
    Sprite* thumb = thumbnail(k);
    if (!thumb->getBoundingBox().containsPoint(touchPoint) || thumb->getNumberOfRunningActions() > 0 || holding ||
        !isAvailable(k))
      continue;
    // The plucker cannot be taken again while a splinter is on its way or the plate is full.
    if (k == kPlucker && (plate->getTag() == kPlateIn || plate->getTag() == kPlateFull)) return true;
    Pick_Tool(k);
    break;
  }

  // A plucker waiting with its splinter is taken up where it stands, not from its thumbnail. The
  // test on holding also keeps this from following a pick made just above.
  if (selected == kPlucker && plate->getTag() == kPlateIn && !holding &&
      carry->getBoundingBox().containsPoint(touchPoint))
    Second_Grip();
  return true;
}

void Treatment_View::Menu_Button() {
  if (open_check == 0) {
    auto& audio = AudioEngine::getInstance();
    audio.pauseAllEffects();
    audio.pauseBackgroundMusic();
    Director::getInstance()->pause();
    addChild(Exit_PopUp_Ad_View::create(), 100);
  }
  // Played after the effects are paused, so that it is not paused along with them.
  TAP_SOUND();
}

void Treatment_View::Pick_Tool(int tool) {
  TAP_SOUND();
  Tool_Pick_Indication(tool);
  selected = tool;
  holding = true;
  // The carried sprite stands in for the thumbnail until the tool is put back or finished.
  thumbnail(tool)->setVisible(false);
  if ((tool == kTissue || tool == kTowel) && !isDone(tool)) Progress_In_Out(1);
  // The sprite is shared, so what the last tool left behind is undone: the dropper, for one, ends
  // up turned by 50 degrees (-160 + 110).
  carry->setRotation(0);
  carry->setScale(1);
  carry->setPosition(touchPoint);
  carry->setAnchorPoint({0.5f, 0});
  carry->setTexture(numbered("TV_Item_Move_%d.png", tool));
  if (tool == kTissue) tissueBox->setVisible(true);
}

// The plucker waits at its splinter's place; the finger takes it up again.
void Treatment_View::Second_Grip() {
  // The sprite stays put until the finger moves; onTouchMoved then brings it under the finger.
  holding = true;
  hint(kCommonHint)->HideHand();
  hint(kCommonHint)->HideArrow1();
  hint(1)->TapEffect(shifted(kPlateTapOnGrip), kPlateTapDelay, 1.0f, -1, kPlateTapRotation);
}

void Treatment_View::onTouchMoved(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (!holding) return;
  // Must come before the move methods, which read the carried sprite's box at its new place.
  carry->setPosition(touchPoint);
  switch (selected) {
    case kTissue: Tissue_Move(); break;
    case kEyeDrops: Eye_Drop_Move(); break;
    case kBandage: Bandage_Move(); break;
    case kPlucker:
      // The plate's tag changes as its slide starts, so the tag alone would allow a drop on a
      // moving plate. Until it rests, the plucker follows the finger without picking or dropping.
      if (plate->getNumberOfRunningActions() == 0) Plucker_Move();
      break;
    case kCream: Cream_Move(); break;
    case kTowel: Towel_Move(); break;
    default: break;
  }
}

void Treatment_View::onTouchEnded(Touch* touch, Event*) {
  touchPoint = convertToNodeSpace(touch->getLocation());
  if (holding) {
    // With the plate in, the plucker holds a splinter and may not return to the panel. A tool that
    // finished or let go by itself has cleared holding, so lifting the finger then moves nothing.
    if (selected == kPlucker && plate->getTag() == kPlateIn) Wait_With_Splinter();
    else Put_Back();
    holding = false;
  }
  log("Cream_Injury[%d]->setPosition(Vec2(POSX*%0.2f,POSY*%0.2f));", logCount, touchPoint.x, touchPoint.y);
  ++logCount;
}

// The plucker goes back to where it took its splinter and waits there with it.
void Treatment_View::Wait_With_Splinter() {
  playEffect(kToolExit);
  // This action makes onTouchBegan refuse touches until the plucker is back at its splinter, where
  // Second_Grip can take it.
  carry->runAction(Sequence::create(EaseIn::create(MoveTo::create(kPutBackSeconds, pickPoint), 0.5f),
                                    CallFunc::create([this] { Tool_Pick_Indication(7); })));
}

void Treatment_View::Put_Back() {
  Sprite* thumb = thumbnail(selected);
  // While this runs the thumbnail cannot be picked, so the tool is not taken again in mid-flight.
  thumb->runAction(Sequence::create(DelayTime::create(kThumbnailBackAfter), Show::create()));
  playEffect(kToolExit);
  // After landing, the sprite is parked far away so that it does not cover the thumbnail. The
  // progress bar is left where it is, as the rubbing is not finished.
  carry->runAction(Sequence::create(EaseIn::create(MoveTo::create(kPutBackSeconds, thumb->getPosition()), 1),
                                    CallFunc::create([this] { Tool_Indication(); }), Place::create(kFarAway)));
  if (selected == kTissue)
    tissueBox->runAction(Sequence::create(DelayTime::create(kThumbnailBackAfter), Hide::create()));
}

void Treatment_View::Send_Tool_Away() {
  playEffect(kToolExit);
  // The second this takes also delays the next pick, since onTouchBegan waits for the carried
  // sprite to be at rest.
  carry->runAction(EaseBackIn::create(MoveBy::create(kSendAwaySeconds, kSendAway)));
}

void Treatment_View::Tool_Complete() {
  // Cleared so that the coming end of the touch does not put back a tool that is already leaving.
  holding = false;
  if (selected >= 1 && selected <= kToolCount) {
    // Has to be set before Tool_Indication, or the arrow would return to this same tool.
    done[static_cast<size_t>(selected)] = true;
    thumbnail(selected)->setVisible(true);
  }
  Tool_Indication();
}

void Treatment_View::View_Done(float) {
  TV_stn->Level_Complatestn();
  hint(kCommonHint)->Particle(designPoint(kScreenCentre), 0.1f, true);
}

// --- Tissue and towel: rubbing -------------------------------------------------

void Treatment_View::Rub_Sound() {
  // The hidden thumbnail serves as a timer: its delay marks the sound as playing, so a stream of
  // moves starts it at most once in 0.79 s.
  Sprite* thumb = thumbnail(selected);
  if (thumb->getNumberOfRunningActions() > 0) return;
  playEffect("MP_towel_rub.mp3");
  thumb->runAction(DelayTime::create(kRubSoundSeconds));
}

namespace {
// Goes to 0 instead of subtracting below it, since an opacity is an unsigned byte and would wrap
// round.
void rubOnce(Sprite* wound) { wound->setOpacity(wound->getOpacity() > kRubStep ? wound->getOpacity() - kRubStep : 0); }
}  // namespace

void Treatment_View::Tissue_Move() {
  // A wound at opacity 0 is finished; without this test further moves would go on filling the bar.
  if (!meets(carry, tissueWound) || tissueWound->getOpacity() == 0) return;
  Rub_Sound();
  hint(1)->HideArrow1();
  rubOnce(tissueWound);
  progress.add(kTissueBarStep);
  Tissue_Done(1);
}

void Treatment_View::Tissue_Done(int) {
  if (tissueWound->getOpacity() < kRubStep) {
    tissueWound->setOpacity(0);
    hint(kCommonHint)->Particle(tissueWound->getPosition(), 0, false);
    tissueBox->setTexture("TV_Thumb_1.png");
    tissueBox->setVisible(true);
  }
  // Rubbing goes on until the wound is gone; from 255 in steps of 3 that is the 85th rub.
  if (tissueWound->getOpacity() != 0) return;
  Progress_In_Out(2);
  Send_Tool_Away();
  Tool_Complete();
}

void Treatment_View::Towel_Move() {
  const Rect box = carry->getBoundingBox();
  // A small square near the towel's middle does the cleaning, not the whole towel. For a middle at
  // (500, 300) it spans 480 to 515 across and 280 to 315 up.
  const Rect spot(box.getMidX() + kTowelSpotFromMiddle.x, box.getMidY() + kTowelSpotFromMiddle.y, kTowelSpot.width,
                  kTowelSpot.height);
  for (int k = 1; k <= 4; ++k) {
    Sprite* wound = towelWound(k);
    if (!spot.intersectsRect(wound->getBoundingBox()) || wound->getOpacity() == 0) continue;
    Rub_Sound();
    hint(k)->HideArrow1();
    rubOnce(wound);
    progress.add(kTowelBarStep);
    Towel_Done(k);
    // One move cleans one wound, even where the square touches two; the lower number goes first.
    return;
  }
}

void Treatment_View::Towel_Done(int k) {
  Sprite* wound = towelWound(k);
  if (wound->getOpacity() < kRubStep) {
    wound->setOpacity(0);
    hint(kCommonHint)->Particle(wound->getPosition(), 0, false);
  }
  for (int i = 1; i <= 4; ++i)
    if (towelWound(i)->getOpacity() != 0) return;
  Progress_In_Out(2);
  Send_Tool_Away();
  Tool_Complete();
  // The towel is the last tool, so its completion ends the level, after a second in which the
  // towel flies off.
  scheduleOnce([this](float dt) { View_Done(dt); }, "View_Done", kViewDoneAfter);
}

// --- Eye drops -----------------------------------------------------------------

void Treatment_View::Eye_Drop_Move() {
  Sprite* eye = nullptr;
  for (int k = 1; k <= 2 && !eye; ++k)
    if (meets(carry, eyeWound(k)) && eyeWound(k)->getOpacity() != 0) eye = eyeWound(k);
  if (!eye) return;

  // The dropper lets go of the finger and does the rest on its own.
  holding = false;
  hint(1)->HideArrow1();
  hint(2)->HideArrow1();
  playEffect(kToolExit);
  const Vec2 at = eye->getPosition();
  hint(kCommonHint)->Particle(at, kEyeBurstDelay, false);
  // The steps add up to 2.7 s, while the wound has faded by 2 s. After the second eye the tool is
  // therefore already done when Point_At_Tool_Again runs, and the call does nothing; after the
  // first it points back at the drops.
  carry->runAction(Sequence::create(
      MoveTo::create(0.2f, at + kDropperOverEye), RotateBy::create(0.5f, -160), DelayTime::create(0.5f),
      CallFunc::create([] { playEffect(kToolExit); }), RotateBy::create(0.5f, 110),
      EaseBackIn::create(MoveBy::create(1, {800, 0})), CallFunc::create([this] {
        thumbnail(kEyeDrops)->setVisible(true);
        Point_At_Tool_Again();
      })));
  for (int i = 1; i <= 2; ++i) {
    auto drop = addSprite(this, "TV_Drop.png", at + kDropStart);
    drop->setVisible(false);
    // The drops appear at 0.8 s and 1.1 s, both while the dropper is tipped (0.7 s to 1.2 s), and
    // each removes itself after its fall.
    drop->runAction(Sequence::create(DelayTime::create(0.5f + 0.3f * static_cast<float>(i)), Show::create(),
                                     CallFunc::create([] { playEffect("Water_Drop.mp3"); }),
                                     MoveBy::create(kDropFallSeconds, {0, -kDropFall}), RemoveSelf::create()));
  }
  eye->runAction(Sequence::create(DelayTime::create(kEyeFadeDelay), FadeOut::create(kEyeFadeSeconds),
                                  CallFunc::create([this] { Drop_Tool_Done(); })));
}

void Treatment_View::Drop_Tool_Done() {
  // Each eye reports here when its fade ends, and the first report finds the other wound still
  // showing. The last test keeps completion to a single time.
  if (eyeWound(1)->getOpacity() == 0 && eyeWound(2)->getOpacity() == 0 && !isDone(kEyeDrops)) Tool_Complete();
}

// --- Bandage -------------------------------------------------------------------

void Treatment_View::Bandage_Move() {
  int k = 0;
  for (int i = 1; i <= 2 && !k; ++i)
    if (meets(carry, bandageWound(i)) && bandageWound(i)->getOpacity() != 0) k = i;
  if (!k) return;

  // One pick serves one wound: the bandage leaves the finger here and must be taken again for the
  // other.
  holding = false;
  Sprite* plaster = bandage(k);
  plaster->setVisible(true);
  plaster->runAction(Spawn::create(ScaleTo::create(kBandageSpinSeconds, kBandageScale),
                                   RotateBy::create(kBandageSpinSeconds, 360)));
  // The opacity stops this wound from being matched again, while the tag is what Bandage_Done
  // counts.
  bandageWound(k)->setOpacity(0);
  bandageWound(k)->setTag(kTreated);
  hint(kCommonHint)->Particle(plaster->getPosition(), 0, false);
  thumbnail(kBandage)->setVisible(true);
  // No flight back here: the carried bandage vanishes at once because the one on the wound takes
  // over.
  carry->setPosition(kFarAway);
  playEffect("bandage.mp3");
  for (int i = 1; i <= 4; ++i) hint(i)->HideArrow1();
  // Comes before Point_At_Tool_Again, which looks at whether the tool is done. After the first
  // wound the arrow returns to the bandage; after the second it stays on the plucker.
  Bandage_Done(k);
  Point_At_Tool_Again();
}

void Treatment_View::Bandage_Done(int) {
  if (bandageWound(1)->getTag() == kTreated && bandageWound(2)->getTag() == kTreated && !isDone(kBandage))
    Tool_Complete();
}

// --- Plucker and plate ---------------------------------------------------------

void Treatment_View::Plate_In_Out(int direction) {
  if (direction == 1) {
    const Vec2 in = shifted(kPlateInAt);
    // A plate already at its goal gets neither a new tag nor an action. The goal used here is the
    // same value the move ends on, so the exact comparison holds.
    if (plate->getPositionX() == in.x) return;
    plate->setTag(kPlateIn);
    plate->runAction(EaseIn::create(MoveTo::create(kPlateSeconds, in), kPlateEaseRate));
  } else if (direction == 2) {
    const Vec2 out = designPoint(kPlateOutAt);
    if (plate->getPositionX() == out.x) return;
    plate->setTag(kPlateAway);
    plate->runAction(EaseIn::create(MoveTo::create(kPlateSeconds, out), kPlateEaseRate));
  }
}

void Treatment_View::Plucker_Move() {
  // Tells the delayed check in Drop_Splinter that the finger has carried the plucker on, so it is
  // not sent home.
  carry->setName("MOVE");

  // Pick: the tips, at the bottom-left corner of the tweezers.
  const Rect box = carry->getBoundingBox();
  const Rect tip(box.getMinX(), box.getMinY(), kPluckerTip.width, kPluckerTip.height);
  for (int k = 1; k <= 3; ++k) {
    // Picking needs the plate to be away, and a pick calls it in, so one splinter is carried at a
    // time.
    Sprite* stuck = splinter(k);
    if (!tip.intersectsRect(stuck->getBoundingBox()) || stuck->getOpacity() == 0 || plate->getTag() != kPlateAway)
      continue;
    // Remembered because a plucker let go with its splinter returns to this point.
    pickPoint = stuck->getPosition() + kPickPointOffset;
    carry->setPosition(pickPoint);
    playEffect("plucker_pick.mp3");
    carry->setTexture("TV_Plucker_With_Injury.png");
    Plate_In_Out(1);
    // Marks the splinter as taken for both the pick test and the arrows.
    stuck->setOpacity(0);
    pickedSplinter = k;
    for (int i = 1; i <= 4; ++i) hint(i)->HideArrow1();
    hint(1)->TapEffect(shifted(kPlateTapOnPick), kPlateTapDelay, 1.0f, -1, kPlateTapRotation);
    hint(kCommonHint)->Particle(stuck->getPosition(), 0, false);
    break;
  }

  // Drop: a strip along the bottom of the tweezers against a band across the plate's middle.
  // Both widths are coordinates taken as lengths, so the strip and the band reach far to the right.
  const Rect held = carry->getBoundingBox();
  // For tweezers with left edge 700 and middle 740, the strip runs from 700 to 1440 and is 40
  // high.
  const Rect dropTip(held.getMinX(), held.getMinY(), held.getMidX(), kDropTipHeight);
  const Rect tray = plate->getBoundingBox();
  // The band starts 25 below the plate's middle and, being 120 high, ends 95 above it.
  const Rect zone(tray.getMinX(), tray.getMidY() - kPlateZoneBelowMiddle, tray.getMaxX(), kPlateZoneHeight);
  if (dropTip.intersectsRect(zone) && plate->getTag() == kPlateIn) Drop_Splinter();
}

void Treatment_View::Drop_Splinter() {
  holding = false;
  hint(1)->HideHand();
  pickPoint = kFarAway;
  hint(kCommonHint)->Particle(plate->getPosition() + kPlateBurstOffset, 0, false);
  if (pickedSplinter >= 1 && pickedSplinter <= 3) {
    Sprite* laid = plateSplinter(pickedSplinter);
    // Must be shown before Plucker_Tool_Done below, which counts the visible splinters.
    laid->setVisible(true);
    playEffect("plucker_pick.mp3");
    laid->runAction(Spawn::create(MoveTo::create(0.5f, kPlateSlots[static_cast<size_t>(pickedSplinter - 1)]),
                                  RotateBy::create(0.5f, 360)));
  }
  carry->setTexture("TV_Plucker_WO_Injury.png");
  // Turns the plate's tag to full when this was the third splinter; the test that follows depends
  // on it.
  Plucker_Tool_Done();
  playEffect(kToolExit);
  if (plate->getTag() == kPlateFull) {
    background->stopAllActions();
    plate->stopAllActions();
    // The background acts as a timer, giving the last splinter its half second to settle before
    // the plate slides out.
    background->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { Plate_In_Out(2); })));
    return;
  }
  // The plucker waits beside the plate; a finger still down takes it on to the next splinter.
  carry->runAction(Sequence::create(
      Place::create(shifted(kPluckerWaits)), DelayTime::create(0.6f), CallFunc::create([this] {
        // Half a second from now this name shows whether anything happened: Plucker_Move
        // overwrites it, and with no such move it is still here.
        carry->setName("NOTMOVE");
        // Lets a finger that stayed down go on without a new touch. It is set even if no finger is
        // down; the check below clears it in that case.
        holding = true;
        Plate_In_Out(2);
        Tool_Pick_Indication(kPlucker);
      }),
      DelayTime::create(0.5f), CallFunc::create([this] {
        // A changed name means the plucker is in use and stays with the finger. The plate needs
        // 0.2 s of this half second to leave, and moves made during that time do not count.
        if (carry->getName() != "NOTMOVE") return;
        holding = false;
        thumbnail(kPlucker)->runAction(
            Sequence::create(DelayTime::create(kThumbnailBackAfter), Show::create(),
                             CallFunc::create([this] { Point_At_Tool_Again(); })));
        playEffect(kToolExit);
        carry->runAction(Sequence::create(
            EaseIn::create(MoveTo::create(kPutBackSeconds, thumbnail(kPlucker)->getPosition()), 0.5f),
            Place::create(kFarAway)));
      })));
}

void Treatment_View::Plucker_Tool_Done() {
  for (int k = 1; k <= 3; ++k)
    if (!plateSplinter(k)->isVisible()) return;
  carry->setName("NOTMOVE_1");
  // Set before Drop_Splinter looks at the tag, to choose sending the plate away over waiting for
  // another splinter.
  plate->setTag(kPlateFull);
  carry->runAction(Sequence::create(EaseIn::create(MoveBy::create(0.5f, {500, 0}), 0.5f), Place::create(kFarAway)));
  Tool_Complete();
}

// --- Cream ---------------------------------------------------------------------

void Treatment_View::Cream_Move() {
  const Rect box = carry->getBoundingBox();
  // The top left corner of the tool's box is the part that applies cream, 20 points square.
  const Rect dab(box.getMinX(), box.getMaxY() - kCreamDab.height, kCreamDab.width, kCreamDab.height);
  for (int k = 1; k <= 3; ++k) {
    Sprite* spot = creamWound(k);
    // -1 is the tag of a spot not yet treated. The tag is changed at once, so later moves over the
    // fading spot do not start it again.
    if (!dab.intersectsRect(spot->getBoundingBox()) || spot->getTag() != -1) continue;
    spot->setTag(kTreated);
    playEffect("creamrubbing.mp3");
    hint(k)->HideArrow1();
    cream(k)->runAction(Sequence::create(ScaleTo::create(kCreamSpreadSeconds, 1), DelayTime::create(kCreamWait),
                                         FadeOut::create(kCreamFadeSeconds)));
    // The first two delays match the cream's spreading and waiting, so wound and cream begin to
    // fade together at 0.5 s and are gone at 1.5 s.
    spot->runAction(Sequence::create(DelayTime::create(kCreamSpreadSeconds), DelayTime::create(kCreamWait),
                                     FadeOut::create(kCreamFadeSeconds)));
    Cream_Done(k);
    // The tool stays in the hand after a spot, so one pick can treat all three.
    return;
  }
}

void Treatment_View::Cream_Done(int) {
  // Counts tags because the last spot has not begun to fade yet; the tool leaves while that fade
  // plays out.
  for (int k = 1; k <= 3; ++k)
    if (creamWound(k)->getTag() != kTreated) return;
  Send_Tool_Away();
  Tool_Complete();
}
