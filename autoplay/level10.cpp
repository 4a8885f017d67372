// Level 10, colouring, played the way a child plays it: slide the carousel to
// a picture and tap it; on the canvas open the fill's colour panel and give
// every region a colour of its own (tapping deep inside the part of the region
// that shows), paint a stroke with each brush where no region was tapped,
// erase across both strokes, and go back to the picture choice with the
// panel's menu button.
#include "level10.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Autoplay.h"
#include "CG_Setting_Panal.h"
#include "colouring/ColorView.h"
#include "colouring/Color_Selection.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/image.h"
#include "stage/renderer.h"

using namespace stage;

namespace {

constexpr int kPicture = 6;
constexpr double kSceneTimeout = 5;
// Input opens one second after a scene is built.
constexpr double kInputOpens = 1.1;
// A carousel slide with its lock, or a panel swap, is over well within this.
constexpr double kMoveTimeout = 3;
// A page flip (0.4 s) and the wiggle moving to the selected swatch (0.45 s).
constexpr double kPageTurn = 0.5;
// A tool button's pulse before its panel slides.
constexpr double kToolPulse = 0.45;
constexpr double kStrokeSeconds = 0.8;
// Strokes keep inside the picture by this much, and away from the fill taps.
constexpr float kStrokeInset = 60;
constexpr float kStrokeGap = 80;
constexpr float kEraserOverhang = 60;
// Painted means visibly painted; erased means all but gone.
constexpr int kPaintedAlpha = 64;
constexpr int kErasedAlpha = 16;

// --- The picture choice ---------------------------------------------------------

bool carouselAtRest(const Color_Selection& choice) {
  if (!Robot::atRest(choice.background())) return false;
  for (int k = 1; k <= Color_Selection::kPictures; ++k)
    if (!Robot::atRest(choice.picture(k))) return false;
  return true;
}

// --- The canvas -------------------------------------------------------------------

bool toolPanelUp(const ColorView& canvas) {
  if (!Robot::isShown(canvas.toolPanel()) || !Robot::atRest(canvas.toolPanel())) return false;
  for (int k = 1; k <= ColorView::kTools; ++k)
    if (!Robot::isShown(canvas.toolButton(k)) || !Robot::atRest(canvas.toolButton(k))) return false;
  return true;
}

bool colourPanelUp(const ColorView& canvas) {
  return Robot::isShown(canvas.colourPanel()) && Robot::atRest(canvas.colourPanel()) && Robot::atRest(canvas.closeButton()) &&
         Robot::atRest(canvas.pageUp()) && Robot::atRest(canvas.pageDown());
}

bool openColourPanel(Robot& robot, ColorView& canvas, int tool) {
  if (!robot.waitUntil([&] { return toolPanelUp(canvas); }, kMoveTimeout, "the tool panel")) return false;
  robot.tap(canvas.toolButton(tool));
  return robot.waitUntil([&] { return colourPanelUp(canvas); }, kMoveTimeout,
                         "the colour panel of tool " + std::to_string(tool));
}

bool closeColourPanel(Robot& robot, ColorView& canvas) {
  robot.tap(canvas.closeButton());
  return robot.waitUntil([&] { return toolPanelUp(canvas); }, kMoveTimeout, "the tool panel after close");
}

// The page the swatches show, read from the colour of the first one.
int shownPage(const ColorView& canvas) { return (canvas.swatch(1)->getTag() + 4) / 5; }

bool turnToPage(Robot& robot, ColorView& canvas, int page) {
  for (int turns = 0; turns < ColorView::kPages && shownPage(canvas) != page; ++turns) {
    Sprite* arrow = shownPage(canvas) < page ? canvas.pageDown() : canvas.pageUp();
    if (arrow->getOpacity() != 255) {
      robot.fail("the page arrow towards page " + std::to_string(page) + " is dimmed");
      return false;
    }
    robot.tap(arrow);
    robot.wait(kPageTurn);
  }
  if (shownPage(canvas) == page) return true;
  robot.fail("the colour panel does not turn to page " + std::to_string(page));
  return false;
}

// Taps swatch k unless its colour is the tool's already; returns its colour.
bool pickSwatch(Robot& robot, ColorView& canvas, int tool, int k, Color3B* colour) {
  Sprite* swatch = canvas.swatch(k);
  if (swatch->getTag() != canvas.selectedColour(tool)) {
    if (!robot.waitUntil([&] { return Robot::atRest(swatch); }, kMoveTimeout, "swatch " + std::to_string(k) + " to stop"))
      return false;
    robot.tap(swatch);
  }
  if (canvas.selectedColour(tool) != swatch->getTag()) {
    robot.fail("swatch " + std::to_string(k) + " was not taken for tool " + std::to_string(tool));
    return false;
  }
  *colour = swatch->getColor();
  return true;
}

// The alpha of the drawing layer at a world point, as it is on screen. The
// layer's picture has its pixels, the points times the content scale (2 with
// the hd/ pictures).
int paintAt(const ColorView& canvas, Vec2 world) {
  const Image picture = canvas.drawingLayer()->newImage();
  const Vec2 p = canvas.convertToNodeSpace(world) * Director::getInstance()->getContentScaleFactor();
  return picture.at(static_cast<int>(p.x), picture.height - 1 - static_cast<int>(p.y))[3];
}

// The stroke height in [low, high] farthest from every fill tap, at least `avoid` away from `other`.
float strokeHeight(const std::vector<Vec2>& taps, float low, float high, float other, float avoid) {
  float best = (low + high) / 2, bestScore = -1;
  for (float y = low; y <= high; y += 5) {
    if (std::abs(y - other) < avoid) continue;
    float score = 1e9f;
    for (Vec2 t : taps) score = std::min(score, std::abs(y - t.y));
    if (score > bestScore) bestScore = score, best = y;
  }
  return best;
}

bool fillEveryRegion(Robot& robot, ColorView& canvas, CanvasPlay& play) {
  const auto taps = regionTapPoints(canvas);
  if (!openColourPanel(robot, canvas, ColorView::Fill)) return false;
  for (int k = 1; k <= canvas.regions(); ++k) {
    if (!taps[static_cast<size_t>(k)]) {
      robot.fail("region " + std::to_string(k) + " shows no pixel of its own to tap");
      return false;
    }
    // A new colour for every region, through all three pages.
    const int i = k - 1;
    Color3B colour;
    if (!turnToPage(robot, canvas, (i / ColorView::kSwatches) % ColorView::kPages + 1) ||
        !pickSwatch(robot, canvas, ColorView::Fill, i % ColorView::kSwatches + 1, &colour))
      return false;
    const Vec2 at = *taps[static_cast<size_t>(k)];
    robot.tap(at);
    if (canvas.region(k)->getColor() != colour) {
      robot.fail("region " + std::to_string(k) + " did not take the fill colour");
      return false;
    }
    play.fillPoints.push_back(at);
    play.fillColours.push_back(colour);
  }
  return closeColourPanel(robot, canvas);
}

bool paintStroke(Robot& robot, ColorView& canvas, int tool, int page, int swatch, Vec2 from, Vec2 to,
                 Color3B* colour) {
  if (!openColourPanel(robot, canvas, tool) || !turnToPage(robot, canvas, page) ||
      !pickSwatch(robot, canvas, tool, swatch, colour))
    return false;
  robot.drag(from, to, kStrokeSeconds);
  if (paintAt(canvas, (from + to) * 0.5f) < kPaintedAlpha) {
    robot.fail("the stroke of tool " + std::to_string(tool) + " left no paint");
    return false;
  }
  return closeColourPanel(robot, canvas);
}

}  // namespace

int middlePicture(const Color_Selection& choice) {
  int best = 0;
  float nearest = 1e9f;
  for (int k = 1; k <= Color_Selection::kPictures; ++k) {
    const Sprite* p = choice.picture(k);
    if (!p) continue;
    const float d = std::abs(Robot::centreOf(p).x - 512);
    if (d < nearest) nearest = d, best = k;
  }
  return best;
}

RegionOwners regionOwners(const ColorView& canvas) {
  const int n = canvas.regions();
  RegionOwners owners;
  const Sprite* first = canvas.region(1);
  if (!first) return owners;

  // Which region shows at each pixel: every region picture lies on the same
  // place at the same size; one that does not is left out. Later regions lie
  // over earlier ones. Each picture is decoded, folded in and let go before
  // the next: together they would hold tens of megabytes of pixels at once.
  std::vector<uint8_t> owner;
  int w = 0, h = 0;
  for (int k = 1; k <= n; ++k) {
    const Sprite* region = canvas.region(k);
    if (!region->getTexture() || region->getPosition() != first->getPosition() ||
        region->getScaleX() != first->getScaleX() || region->getScaleY() != first->getScaleY())
      continue;
    auto bytes = FileUtils::getInstance().getDataFromFile(region->getTexture()->getName());
    if (!bytes) continue;
    const Image picture = decodePng(*bytes);
    bytes.reset();
    if (picture.width <= 0) continue;
    if (w == 0) {
      w = picture.width, h = picture.height;
      owner.assign(static_cast<size_t>(w) * h, 0);
    }
    if (picture.width != w || picture.height != h) continue;
    const auto& px = picture.pixels;
    // The hit test sees a pixel where it is drawn with some red.
    for (size_t i = 0; i < owner.size(); ++i)
      if (px[i * 4 + 3] > 0 && px[i * 4] > 0) owner[i] = static_cast<uint8_t>(k);
  }
  if (w == 0) return owners;
  owners.width = w;
  owners.height = h;
  owners.owner = std::move(owner);
  return owners;
}

Vec2 regionPixelToWorld(const ColorView& canvas, const RegionOwners& owners, int x, int y) {
  const Sprite* region = canvas.region(1);
  if (!region || owners.width <= 0 || owners.height <= 0) return {};
  const Size size = region->getContentSize();
  const float px = static_cast<float>(x) + 0.5f;
  const float py = static_cast<float>(y) + 0.5f;
  // Picture rows run top down, node space bottom up.
  return region->convertToWorldSpace(
      {px * size.width / owners.width, size.height - py * size.height / owners.height});
}

std::vector<std::optional<Vec2>> regionTapPoints(const ColorView& canvas) {
  const int n = canvas.regions();
  std::vector<std::optional<Vec2>> points(static_cast<size_t>(n) + 1);
  const RegionOwners owners = regionOwners(canvas);
  if (owners.width == 0) return points;
  const int w = owners.width, h = owners.height;
  const std::vector<uint8_t>& owner = owners.owner;

  // Per region, a chamfer distance to the nearest pixel it does not show on;
  // the deepest pixel is the safest tap.
  std::vector<int> depth(owner.size());
  const int far = w + h;
  for (int k = 1; k <= n; ++k) {
    for (size_t i = 0; i < owner.size(); ++i) depth[i] = owner[i] == k ? far * 3 : 0;
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : depth[static_cast<size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int& d = depth[static_cast<size_t>(y) * w + x];
        if (d == 0) continue;
        d = std::min({d, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
      }
    int best = 0;
    size_t bestIndex = 0;
    for (int y = h - 1; y >= 0; --y)
      for (int x = w - 1; x >= 0; --x) {
        int& d = depth[static_cast<size_t>(y) * w + x];
        if (d == 0) continue;
        d = std::min({d, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});
        if (d > best) best = d, bestIndex = static_cast<size_t>(y) * w + x;
      }
    if (best == 0) continue;
    points[static_cast<size_t>(k)] =
        regionPixelToWorld(canvas, owners, static_cast<int>(bestIndex % w), static_cast<int>(bestIndex / w));
  }
  return points;
}

bool chooseColouringPicture(Robot& robot, int picture) {
  Color_Selection* choice = nullptr;
  if (!robot.waitUntil([&] { return (choice = robot.screen<Color_Selection>()) != nullptr; }, kSceneTimeout,
                       "the picture choice"))
    return false;
  robot.wait(kInputOpens);
  for (int taps = 0; taps < Color_Selection::kPictures && middlePicture(*choice) != picture; ++taps) {
    Sprite* arrow = middlePicture(*choice) < picture ? choice->nextArrow() : choice->previousArrow();
    if (!Color_Selection::isActive(arrow)) {
      robot.fail("the arrow towards picture " + std::to_string(picture) + " is dimmed");
      return false;
    }
    robot.tap(arrow);
    if (!robot.waitUntil([&] { return carouselAtRest(*choice); }, kMoveTimeout, "the carousel to stop")) return false;
  }
  if (middlePicture(*choice) != picture) {
    robot.fail("the carousel does not bring picture " + std::to_string(picture) + " to the middle");
    return false;
  }
  robot.tap(choice->picture(picture));
  return robot.waitUntil([&] { return robot.screen<ColorView>() != nullptr; }, kSceneTimeout, "the colouring canvas");
}

bool colourCanvas(Robot& robot, CanvasPlay* out) {
  ColorView* canvas = robot.screen<ColorView>();
  if (!canvas) {
    robot.fail("the colouring canvas is not on screen");
    return false;
  }
  if (!Renderer::getActive()) {
    robot.fail("the canvas colours nothing without a GL renderer (run headless with EGL)");
    return false;
  }
  robot.wait(kInputOpens);
  CanvasPlay play;
  if (!fillEveryRegion(robot, *canvas, play)) return false;

  // Strokes across the picture, where no region was tapped, one for each brush.
  const Rect box = canvas->region(1)->getBoundingBox();
  const Vec2 low = canvas->convertToWorldSpace(box.origin);
  const Vec2 high = canvas->convertToWorldSpace({box.getMaxX(), box.getMaxY()});
  const float left = low.x + kStrokeInset, right = high.x - kStrokeInset;
  const float thinY = strokeHeight(play.fillPoints, low.y + kStrokeInset, high.y - kStrokeInset, -1e9f, 0);
  const float thickY = strokeHeight(play.fillPoints, low.y + kStrokeInset, high.y - kStrokeInset, thinY, kStrokeGap);
  Color3B thickColour;
  if (!paintStroke(robot, *canvas, ColorView::ThinBrush, 2, 2, {left, thinY}, {right, thinY}, &play.paintColour) ||
      !paintStroke(robot, *canvas, ColorView::ThickBrush, 3, 4, {left, thickY}, {right, thickY}, &thickColour))
    return false;

  // The eraser keeps the tool panel up; it breathes once chosen.
  robot.tap(canvas->toolButton(ColorView::Eraser));
  robot.wait(kToolPulse);
  const float middle = (left + right) / 2;
  const float top = std::max(thinY, thickY) + kEraserOverhang, bottom = std::min(thinY, thickY) - kEraserOverhang;
  robot.drag({middle, top}, {middle, bottom}, kStrokeSeconds);
  play.erasedPoint = {middle, thinY};
  play.paintedPoint = {left + (middle - left) / 4, thinY};
  if (paintAt(*canvas, play.erasedPoint) > kErasedAlpha || paintAt(*canvas, {middle, thickY}) > kErasedAlpha) {
    robot.fail("the eraser left the brush paint where it went");
    return false;
  }
  if (paintAt(*canvas, play.paintedPoint) < kPaintedAlpha) {
    robot.fail("the eraser cleared paint where it did not go");
    return false;
  }
  if (out) *out = std::move(play);
  return true;
}

bool playLevel10(Robot& robot) {
  if (!chooseColouringPicture(robot, kPicture) || !colourCanvas(robot)) return false;
  ColorView* canvas = robot.screen<ColorView>();
  CG_Setting_Panal* panel = canvas ? canvas->framePanel() : nullptr;
  if (!panel) {
    robot.fail("the canvas shows no panel to leave by");
    return false;
  }
  robot.tap(panel->menuItem);
  if (!robot.waitUntil([&] { return robot.screen<Color_Selection>() != nullptr; }, kSceneTimeout,
                       "the picture choice after the menu button"))
    return false;
  // Back at the picture choice once it takes input again.
  robot.wait(kInputOpens);
  return true;
}
