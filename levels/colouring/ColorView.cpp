/*
 * Lets a child colour a line picture by tapping regions full of colour or by painting and erasing
 * strokes. init stacks the picture's layers in a cached canvas and puts two sliding panels beside
 * it, one for tools and one for colours. A touch going down fills a region or works the page and
 * close buttons, a moving touch draws, and a lifted touch picks a tool or a swatch. The tool in
 * use decides what the colour panel shows: a tool button's tag holds that tool's palette page, and
 * a swatch's tag holds its palette index. Choosing a colouring tool slides the tool panel out and
 * the colour panel in, and the close button reverses this.
 */
#include "ColorView.h"

#include <algorithm>
#include <string>

#include "Globals.h"
#include "SoundCues.h"
#include "stage/actions.h"
#include "stage/cached_node.h"
#include "stage/audio_engine.h"

using namespace stage;

CG_Setting_Panal* CV_stn = nullptr;
// Filled in near the end of init; Fill_Region uses it without a null check, so init has to finish
// first.
PixelCollision* CV_Color = nullptr;

namespace {
// No hint layer; the panel at z 100 (it gets the IPHONESCALE squeeze itself,
// the layer keeps scaleX 1); input opens at 1 s; no ad frame.
const LevelFrame kFrame{
    .hands = nullptr,
    .handCount = 0,
    .panel = &CV_stn,
    .panelZ = 100,
    .panelFirst = true,
    .touchEnableAfter = 1.0f,
    .tag = 400,
    .adFrame = false,
    .scaleLayerX = false,
};

// Regions of each picture, s = 1..11.
constexpr std::array<int, ColorView::kPictures + 1> kRegionCounts{0, 10, 14, 3, 17, 23, 28, 21, 7, 17, 16, 17};
// The largest count, 28 for picture 6, has to equal kMaxRegions. A picture with more regions stops
// the build here until the constant follows.
static_assert(*std::max_element(kRegionCounts.begin(), kRegionCounts.end()) == ColorView::kMaxRegions);

// Palette indexes 1..15; colour page p shows 5p - 4 .. 5p.
constexpr std::array<Color3B, ColorView::kColours + 1> kPalette{{
    {255, 255, 255},  // unused
    {255, 127, 0},   {85, 180, 176}, {67, 35, 113},  {166, 166, 166}, {255, 0, 0},
    {163, 215, 137}, {255, 0, 255},  {95, 15, 64},   {114, 9, 183},   {0, 255, 0},
    {195, 68, 122},  {91, 94, 166},  {130, 56, 30},  {22, 105, 122},  {0, 0, 255},
}};

// Design points.
constexpr Vec2 kPaperDesign{576, 340};
// All regions and the outline share this one centre, so the pieces line up through the layout of
// their pictures, not through offsets in code.
constexpr Vec2 kPictureDesign{577, 350};
constexpr float kPanelX = 93;
constexpr float kPanelY = 361;
// Tools count from 1, so entry 0 only fills the gap; the swatch table below does the same.
constexpr std::array<float, ColorView::kTools + 1> kToolButtonY{0, 521, 413, 307, 199};
// At a design scale of 1 the 800-point swap takes -707 to 93, which is kPanelX.
constexpr float kParkedPanelX = -707;
constexpr float kSwatchX = 87;
constexpr std::array<float, ColorView::kSwatches + 1> kSwatchY{0, 536, 458, 370, 277, 197};
constexpr Vec2 kPageUpDesign{-709, 605};
constexpr Vec2 kPageDownDesign{-709, 115};
constexpr Vec2 kCloseDesign{-640, 618};
// Window points below the design height of everything on the panels.
constexpr float kPanelDrop = 60;
// The panels swap by sliding this far (points).
constexpr Vec2 kSwap{800, 0};
constexpr Vec2 kNextButtonAway{2000, 2000};

// These opacities are also the page buttons' state: onTouchBegan accepts a page button only at
// exactly kActive, so a dimmed one takes no taps.
constexpr uint8_t kActive = 255;
constexpr uint8_t kDimmed = 150;
constexpr float kPulseSeconds = 0.2f;
constexpr float kSlideSeconds = 0.5f;
constexpr float kFlipSeconds = 0.2f;
constexpr float kWiggleSeconds = 0.2f;
constexpr float kWiggleDegrees = 10;
// A flip lasts 0.2 + 0.2 = 0.4 s. The selected effect stops all swatch actions, so it has to wait
// a little longer or it would freeze the swatches before they are back at full size.
constexpr float kSelectedEffectDelay = 0.45f;
// Seconds for which a tap keeps the background busy. Smooth_Move starts its sound only while the
// background runs no action, so the brush stays silent that long.
constexpr float kToolLock = 1.5f;
constexpr float kSwatchLock = 0.4f;
constexpr float kPageLock = 0.4f;
constexpr float kCloseLock = 2.0f;
// The brush sound's length: it starts again only when the last one is over.
constexpr float kBrushSoundSeconds = 1.59f;
constexpr float kThinDab = 0.5f;
constexpr float kThickDab = 1.5f;

// For colours already multiplied by their alpha: the source is added whole and the old paint keeps
// the share the source leaves uncovered.
constexpr BlendFunc kPaintBlend{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
// Adds nothing and multiplies the old paint by 1 - alpha: a dab pixel with alpha 1 clears it, one
// with alpha 0.5 halves it.
constexpr BlendFunc kEraseBlend{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA};

// The drop is taken off after scaling, so it is 60 points in any window: at scale 1 a design y of
// 521 becomes 461.
Vec2 panelPoint(float designX, float designY) { return {designX * POSX, designY * POSY - kPanelDrop}; }

// The canvas's picture files.
constexpr const char* kBackgroundFile = "CV_BG.png";
constexpr const char* kPaperFile = "CV_Paper.png";
constexpr const char* kTopFrameFile = "CV_BGUP.png";
constexpr const char* kToolPanelFile = "CV_Panal.png";
constexpr const char* kColourPanelFile = "CV_Sub_Panal.png";
constexpr const char* kPageUpFile = "CV_Sub_Up.png";
constexpr const char* kPageDownFile = "CV_Sub_Down.png";
constexpr const char* kCloseFile = "CV_Sub_Close.png";
std::string regionFile(int picture, int k) {
  return "CV_Image_" + std::to_string(picture) + "_" + std::to_string(k) + ".png";
}
std::string outlineFile(int picture) { return "CV_Outline_" + std::to_string(picture) + ".png"; }
std::string toolButtonFile(int k) { return "CV_Panal_Thumb_" + std::to_string(k) + ".png"; }
// The swatches' picture shows the chosen tool (1..3); they start with the fill's.
std::string swatchFile(int tool) { return "CV_Sub_PanalThumn_" + std::to_string(tool) + ".png"; }
int firstColourOfPage(int page) { return 5 * page - 4; }
}  // namespace

// A number outside 1..11 gives 0, so a loop over its regions does nothing.
int ColorView::regionCount(int picture) {
  return picture >= 1 && picture <= kPictures ? kRegionCounts[static_cast<size_t>(picture)] : 0;
}

// Lists what init shows for this number, with the same clamping, so the two must be changed
// together. The dab picture and the brushes' swatch pictures are not in the list; they are first
// asked for when a brush is used.
std::vector<std::string> ColorView::pictureFiles(int picture) {
  picture = std::clamp(picture, 1, kPictures);
  // The regions first: they are the most and the largest.
  std::vector<std::string> files;
  for (int k = 1; k <= regionCount(picture); ++k) files.push_back(regionFile(picture, k));
  for (const char* file : {kBackgroundFile, kPaperFile, kTopFrameFile, kToolPanelFile, kColourPanelFile, kPageUpFile,
                           kPageDownFile, kCloseFile})
    files.emplace_back(file);
  files.push_back(outlineFile(picture));
  for (int k = 1; k <= kTools; ++k) files.push_back(toolButtonFile(k));
  files.push_back(swatchFile(Fill));
  return files;
}

// An index outside 1..15 gives white, a tint that leaves a picture's own colours unchanged.
Color3B ColorView::paletteColour(int index) {
  return index >= 1 && index <= kColours ? kPalette[static_cast<size_t>(index)] : Color3B::WHITE;
}

// If the layer fails to initialise, the caller still gets a scene, but an empty one.
RefPtr<Scene> ColorView::createScene() {
  auto scene = Scene::create();
  if (auto layer = Layer::createAndInit<ColorView>()) scene->addChild(layer);
  return scene;
}

// The sprites made here all go in at z 0, so the order of creation is the drawing order; moving a
// line can put a panel under the frame or paint over the outline.
bool ColorView::init() {
  if (!beginFrame(kFrame)) return false;
  if (CG_Setting_Panal* panel = framePanel()) {
    panel->setScaleX(IPHONESCALE);
    panel->nextButton->setPosition(kNextButtonAway);
  }

  ColorLevelSelection = 1;
  currentTool_ = Fill;
  // Indexed by tool number, entry 0 unused. Each tool remembers its own colour and starts with
  // palette index 1, the tag of the first swatch.
  selectedColours_ = {0, 1, 1, 1, 1};
  // A selection outside the range still opens a picture: 0 becomes 1 and 12 becomes 11.
  picture_ = std::clamp(Color_PainSelection, 1, kPictures);
  regionCount_ = regionCount(picture_);
  const float scale = meanDesignScale();
  const Size win = winSize();

  // One scale for both axes keeps the picture's proportions. The parent holds the sprite, so the
  // raw pointer lasts as long as the sprite stays in the tree.
  auto addTo = [scale](Node* parent, const std::string& file, Vec2 position) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScale(scale);
    parent->addChild(sprite, 0);
    return sprite.get();
  };
  auto add = [this, addTo](const std::string& file, Vec2 position) { return addTo(this, file, position); };
  // Stretched separately along x and y to cover the window, unlike the sprites of addTo.
  auto addFullScreen = [this, win](const char* file) {
    auto sprite = Sprite::create(file);
    sprite->setPosition(win.width / 2, win.height / 2);
    sprite->setScale(POSX, POSY);
    addChild(sprite, 0);
    return sprite.get();
  };

  background_ = addFullScreen(kBackgroundFile);
  // The paper, the regions, the brush paint and the outline change only with a
  // fill or a stroke: they are drawn from one picture, made again when they do.
  auto canvas = CachedNode::create(static_cast<int>(win.width), static_cast<int>(win.height));
  addChild(canvas, 0);
  canvas_ = canvas.get();
  paper_ = addTo(canvas_, kPaperFile, designPoint(kPaperDesign));
  // A region with a higher number lies on top of a lower one, and Fill_Region searches in that
  // same order from the top.
  for (int k = 1; k <= regionCount_; ++k)
    regions_[static_cast<size_t>(k)] = addTo(canvas_, regionFile(picture_, k), designPoint(kPictureDesign));

  // As large as the window and centred in it, so a layer point and a target point coincide and
  // Smooth_Move needs no further conversion. It lies above the regions, so strokes cover fills and
  // the eraser takes off strokes without touching a fill.
  auto drawing = RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
  drawing->setPosition(win.width / 2, win.height / 2);
  canvas_->addChild(drawing, 0);
  drawingLayer_ = drawing.get();
  // The child's painting lives only in this target: it is read back when the
  // game goes to the background, so that a GL context lost meanwhile (a phone
  // taking it from a hidden tab) gives it back instead of a blank page.
  drawing->setKeptThroughContextLoss(true);
  brushBlend_ = kPaintBlend;

  // Added after the paint so that the lines stay visible over fills and strokes.
  outline_ = addTo(canvas_, outlineFile(picture_), designPoint(kPictureDesign));
  topFrame_ = addFullScreen(kTopFrameFile);

  toolPanel_ = add(kToolPanelFile, panelPoint(kPanelX, kPanelY));
  for (int k = 1; k <= kTools; ++k) {
    Sprite* button = add(toolButtonFile(k), panelPoint(kPanelX, kToolButtonY[k]));
    // The tag is the tool's palette page, so each tool comes back to the page it was left on.
    button->setTag(1);
    toolButtons_[static_cast<size_t>(k)] = button;
  }

  colourPanel_ = add(kColourPanelFile, panelPoint(kParkedPanelX, kPanelY));
  for (int k = 1; k <= kSwatches; ++k) {
    // The resting place is kept apart from the parked position the sprite starts at; Panal_Open
    // sends the swatch here.
    swatchPlaces_[static_cast<size_t>(k)] = panelPoint(kSwatchX, kSwatchY[k]);
    Sprite* swatch = add(swatchFile(Fill), panelPoint(kParkedPanelX, kSwatchY[k]));
    swatch->setColor(paletteColour(k));
    swatch->setTag(k);
    swatches_[static_cast<size_t>(k)] = swatch;
  }
  pageUp_ = add(kPageUpFile, panelPoint(kPageUpDesign.x, kPageUpDesign.y));
  // The panel starts on page 1, where there is nothing further up.
  pageUp_->setOpacity(kDimmed);
  pageDown_ = add(kPageDownFile, panelPoint(kPageDownDesign.x, kPageDownDesign.y));
  close_ = add(kCloseFile, panelPoint(kCloseDesign.x, kCloseDesign.y));
  // This button rests at a different scale from the others, and Close_Tap has to return it to the
  // same value.
  close_->setScale(scale * IPHONESCALE);

  CV_Color = PixelCollision::getInstance();
  endFrame(kFrame);
  return true;
}

void ColorView::onExit() {
  // CV_Color may outlive the instance it points at; the instance is asked for.
  if (PixelCollision* hits = PixelCollision::getExisting()) hits->releaseTarget();
  LevelScene::onExit();
}

// --- Steps -----------------------------------------------------------------------

void ColorView::Tap_Sound() { AudioEngine::getInstance().playEffect("otherbutton.mp3"); }

void ColorView::Pulse(Node* node, float restScale) {
  const float scale = meanDesignScale();
  node->runAction(Sequence::create(ScaleTo::create(kPulseSeconds, 0.9f * scale),
                                   ScaleTo::create(kPulseSeconds, restScale * scale)));
}

// Goes from the topmost region down and colours only the first one hit, so overlapping regions
// never change together. A point outside all regions changes nothing.
void ColorView::Fill_Region(Vec2 point) {
  for (int k = regionCount_; k >= 1; --k) {
    Sprite* region = regions_[static_cast<size_t>(k)];
    // The test finds a region by its shape: a tint without red (pure green or
    // blue) would otherwise hide a filled region from every later tap.
    const Color3B tint = region->getColor();
    region->setColor(Color3B::WHITE);
    const bool hit = CV_Color->collidesWithPoint(region, point);
    region->setColor(tint);
    if (hit) {
      region->setColor(paletteColour(selectedColours_[Fill]));
      return;
    }
  }
}

// Both points arrive in window space. The eraser takes the same path as the brushes but makes no
// sound.
void ColorView::Smooth_Move(Vec2 current, Vec2 previous) {
  if ((currentTool_ == ThinBrush || currentTool_ == ThickBrush) && background_->getNumberOfRunningActions() == 0) {
    background_->runAction(DelayTime::create(kBrushSoundSeconds));
    AudioEngine::getInstance().playEffect("cream apply.mp3", false);
  }
  const Vec2 from = convertToNodeSpace(current);
  const Vec2 to = convertToNodeSpace(previous);
  drawingLayer_->begin();
  const float d = from.distance(to);
  // A move of one point or less draws nothing, which also keeps the division by d below away from
  // zero.
  if (d > 1) {
    // One dab sprite, visited once per point of travel: each visit queues its
    // own quad, so the dabs are drawn in one batch.
    auto dab = Sprite::create("CV_Dummy.png");
    dab->setBlendFunc(brushBlend_);
    dab->setScale((currentTool_ == ThinBrush ? kThinDab : kThickDab) * meanDesignScale());
    // The colour matters only to the brushes; the erase blend drops it and uses the dab's alpha
    // alone.
    dab->setColor(paletteColour(selectedColour(currentTool_)));
    Renderer* renderer = Renderer::getActive();
    const int dabs = static_cast<int>(d);
    // Dabs lie one point apart, starting at the newest point: a travel of 5.7 gives five dabs, 0
    // to 4 points from it. The rest, next to the previous point, is covered by the width of the
    // dabs.
    for (int i = 0; i < dabs; ++i) {
      dab->setPosition(from + (to - from) * (static_cast<float>(i) / d));
      dab->visit(renderer, AffineTransform::IDENTITY, 0);
    }
  }
  drawingLayer_->end();
  // Carries out the queued drawing now, so the stroke is in the target before the next move is
  // handled.
  if (Renderer* renderer = Renderer::getActive()) renderer->render();
}

// currentTool_ is set first because DefaultSet_Method and, 0.4 s later, Panal_Open read it. The
// swatches are therefore already changed when the colour panel starts to slide in.
void ColorView::Select_Tool(int tool) {
  currentTool_ = tool;
  TAP_SOUND();
  background_->runAction(DelayTime::create(kToolLock));
  const float scale = meanDesignScale();
  toolButton(tool)->runAction(Sequence::create(ScaleTo::create(kPulseSeconds, 0.9f * scale),
                                               ScaleTo::create(kPulseSeconds, scale),
                                               CallFunc::create([this] { Panal_Open(); })));
  DefaultSet_Method();
  brushBlend_ = tool == Eraser ? kEraseBlend : kPaintBlend;
}

void ColorView::Select_Swatch(int k) {
  TAP_SOUND();
  selectedColours_[static_cast<size_t>(currentTool_)] = swatch(k)->getTag();
  SubPanal_SelectedEffect();
  background_->runAction(DelayTime::create(kSwatchLock));
  // The pulse has to come after SubPanal_SelectedEffect, which stops all swatch actions and would
  // cut it off.
  Pulse(swatch(k), 1);
}

void ColorView::Page_Up_Tap() {
  TAP_SOUND();
  background_->runAction(DelayTime::create(kPageLock));
  Pulse(pageUp_, 1);
  Up_Method();
}

void ColorView::Page_Down_Tap() {
  TAP_SOUND();
  background_->runAction(DelayTime::create(kPageLock));
  Pulse(pageDown_, 1);
  Down_Method();
}

// The panel closes only when the 0.4 s pulse is over, through the callback at the end of the
// sequence.
void ColorView::Close_Tap() {
  TAP_SOUND();
  background_->runAction(DelayTime::create(kCloseLock));
  const float scale = meanDesignScale();
  close_->runAction(Sequence::create(ScaleTo::create(kPulseSeconds, 0.9f * scale),
                                     ScaleTo::create(kPulseSeconds, IPHONESCALE * scale),
                                     CallFunc::create([this] { Panal_Close(); })));
}

// Shows the tool's own page at once, without a flip: page 2 puts colours 6 to 10 on the swatches.
// The eraser has no colours, so it leaves them as they are.
void ColorView::DefaultSet_Method() {
  if (currentTool_ == Eraser) return;
  const int page = std::clamp(currentToolButton()->getTag(), 1, kPages);
  const std::string image = swatchFile(currentTool_);
  for (int k = 1; k <= kSwatches; ++k) {
    Sprite* s = swatch(k);
    const int colour = firstColourOfPage(page) + (k - 1);
    s->setTexture(image);
    s->setColor(paletteColour(colour));
    s->setTag(colour);
  }
  pageUp_->setOpacity(page == 1 ? kDimmed : kActive);
  pageDown_->setOpacity(page == kPages ? kDimmed : kActive);
}

void ColorView::Flip_Swatches(int page) {
  const float scale = meanDesignScale();
  for (int k = 1; k <= kSwatches; ++k) {
    Sprite* s = swatch(k);
    const int colour = firstColourOfPage(page) + (k - 1);
    // Ends the wiggle or an earlier flip, which would otherwise compete with this one. A tilt left
    // by the wiggle is straightened by the selected effect that follows.
    s->stopAllActions();
    s->runAction(Sequence::create(ScaleTo::create(kFlipSeconds, 0),
                                  CallFunc::create([this, k, colour] { SetColorThumb(k, colour); }),
                                  ScaleTo::create(kFlipSeconds, scale)));
    // The tag changes at once, the visible colour only when the swatch has shrunk to nothing.
    // onTouchEnded refuses a swatch with running actions, so the two cannot be mixed up by a tap
    // in between.
    s->setTag(colour);
  }
}

// From page 3 this goes to page 2, colours 6 to 10, and lights the down button again; reaching
// page 1 dims the up button.
void ColorView::Up_Method() {
  Sprite* button = currentToolButton();
  pageDown_->setOpacity(kActive);
  const int page = std::max(1, button->getTag() - 1);
  button->setTag(page);
  Flip_Swatches(page);
  if (page == 1) pageUp_->setOpacity(kDimmed);
  // The name is the key by which Panal_Close cancels this call; the two strings must stay the
  // same.
  scheduleOnce([this](float) { SubPanal_SelectedEffect(); }, "SubPanal_SelectedEffect", kSelectedEffectDelay);
}

void ColorView::Down_Method() {
  Sprite* button = currentToolButton();
  pageUp_->setOpacity(kActive);
  const int page = std::min(kPages, button->getTag() + 1);
  button->setTag(page);
  Flip_Swatches(page);
  if (page == kPages) pageDown_->setOpacity(kDimmed);
  scheduleOnce([this](float) { SubPanal_SelectedEffect(); }, "SubPanal_SelectedEffect", kSelectedEffectDelay);
}

void ColorView::SetColorThumb(int k, int colour) {
  if (Sprite* s = swatch(k)) s->setColor(paletteColour(colour));
}

// Stops whatever the swatches are doing, slides and flips included, so callers start new swatch
// movement after this call. If the tool's colour is on another page, no swatch wiggles.
void ColorView::SubPanal_SelectedEffect() {
  for (int k = 1; k <= kSwatches; ++k) {
    Sprite* s = swatch(k);
    s->stopAllActions();
    s->setRotation(0);
    if (s->getTag() != selectedColour(currentTool_)) continue;
    // The wiggle never ends by itself, so the chosen swatch always has a running action and
    // onTouchEnded ignores further taps on it.
    s->runAction(RepeatForever::create(Sequence::create(
        RotateTo::create(kWiggleSeconds, kWiggleDegrees), RotateTo::create(kWiggleSeconds, 0),
        RotateTo::create(kWiggleSeconds, -kWiggleDegrees), RotateTo::create(kWiggleSeconds, 0))));
  }
}

void ColorView::Panal_Open() {
  SubPanal_SelectedEffect();
  // The eraser needs no colour, so the tool panel stays and only its button is animated.
  if (currentTool_ == Eraser) {
    Scale_In_Out(toolButton(Eraser), 1.0f * meanDesignScale());
    return;
  }
  // Two tool taps close together slide the panels once; the second only
  // changes what the swatches show.
  const bool alreadyOut = colourPanelOut_;
  colourPanelOut_ = true;
  if (!alreadyOut) {
    Sprite* eraser = toolButton(Eraser);
    // Clears an effect left from an earlier choice of the eraser. It must happen before the slide
    // below, which would be stopped with it.
    eraser->stopAllActions();
    eraser->setScale(meanDesignScale());
    PanalOut_SOUND();

    toolPanel_->runAction(MoveBy::create(kSlideSeconds, -kSwap));
    for (int k = 1; k <= kTools; ++k) toolButton(k)->runAction(MoveBy::create(kSlideSeconds, -kSwap));

    // Waits out the tool panel's slide: that one runs from 0 to 0.5 s, this one from 0.5 to 1 s.
    colourPanel_->runAction(Sequence::create(DelayTime::create(kSlideSeconds),
                                             CallFunc::create([] { PanalCome_SOUND(); }),
                                             MoveBy::create(kSlideSeconds, kSwap)));
    for (Sprite* s : {pageUp_, pageDown_, close_})
      s->runAction(Sequence::create(DelayTime::create(kSlideSeconds), MoveBy::create(kSlideSeconds, kSwap)));
  }
  // The wiggle reset above stops a slide the swatches had, so every open sends
  // them (again) to their places.
  for (int k = 1; k <= kSwatches; ++k) {
    Sprite* s = swatch(k);
    // A flip or pulse cut short by the reset may have left the swatch at another size.
    s->setScale(meanDesignScale());
    // A move to a fixed place can be repeated without harm, whereas a second relative slide would
    // carry the swatch too far.
    s->runAction(Sequence::create(DelayTime::create(kSlideSeconds),
                                  MoveTo::create(kSlideSeconds, swatchPlaces_[static_cast<size_t>(k)])));
  }
}

void ColorView::Panal_Close() {
  // Two close taps close together close once.
  if (!colourPanelOut_) return;
  colourPanelOut_ = false;
  PanalOut_SOUND();
  // Whatever the swatches were doing (a flip, the wiggle, the selected effect
  // still to come) ends here, so that nothing stops their slide out.
  unschedule("SubPanal_SelectedEffect");
  for (int k = 1; k <= kSwatches; ++k) swatch(k)->stopAllActions();
  // Relative slides return to the start only because colourPanelOut_ makes opening and closing
  // alternate: 800 points in, then 800 out.
  for (Sprite* s : {colourPanel_, pageUp_, pageDown_, close_}) s->runAction(MoveBy::create(kSlideSeconds, -kSwap));
  for (int k = 1; k <= kSwatches; ++k) swatch(k)->runAction(MoveBy::create(kSlideSeconds, -kSwap));

  toolPanel_->runAction(Sequence::create(DelayTime::create(kSlideSeconds), CallFunc::create([] { PanalCome_SOUND(); }),
                                         MoveBy::create(kSlideSeconds, kSwap)));
  for (int k = 1; k <= kTools; ++k)
    toolButton(k)->runAction(Sequence::create(DelayTime::create(kSlideSeconds), MoveBy::create(kSlideSeconds, kSwap)));
}

// --- Handlers ----------------------------------------------------------------------

bool ColorView::onTouchBegan(Touch* touch, Event*) {
  touchPoint_ = convertToNodeSpace(touch->getLocation());
  auto in = [this](const Node* node) { return node->getBoundingBox().containsPoint(touchPoint_); };
  // The colour panel's buttons work once it stands in its place.
  const bool panelAtRest = colourPanel_->getNumberOfRunningActions() == 0;
  // A dimmed up button falls through to the test of the down button.
  if (panelAtRest && in(pageUp_) && pageUp_->getOpacity() == kActive) Page_Up_Tap();
  else if (panelAtRest && in(pageDown_) && pageDown_->getOpacity() == kActive) Page_Down_Tap();
  if (panelAtRest && in(close_)) Close_Tap();
  if (currentTool_ == Fill) Fill_Region(touchPoint_);
  // Claims the touch, without which its moves and its end would not be delivered here.
  return true;
}

void ColorView::onTouchMoved(Touch* touch, Event*) {
  touchPoint_ = convertToNodeSpace(touch->getLocation());
  // Smooth_Move converts the points itself, so it gets the raw locations and not touchPoint_.
  if (currentTool_ != Fill) Smooth_Move(touch->getLocation(), touch->getPreviousLocation());
}

void ColorView::onTouchEnded(Touch* touch, Event*) {
  touchPoint_ = convertToNodeSpace(touch->getLocation());
  // Buttons are tested where they stand now, so a tool panel that has slid out of the window
  // cannot be hit.
  for (int k = 1; k <= kTools; ++k) {
    if (toolButton(k)->getBoundingBox().containsPoint(touchPoint_)) {
      Select_Tool(k);
      break;
    }
  }
  for (int k = 1; k <= kSwatches; ++k) {
    Sprite* s = swatch(k);
    // Any running action, whether slide, flip, pulse or wiggle, makes a swatch deaf to taps, so
    // its tag is read only while it rests.
    if (s->getBoundingBox().containsPoint(touchPoint_) && s->getNumberOfRunningActions() == 0) {
      Select_Swatch(k);
      break;
    }
  }
}
