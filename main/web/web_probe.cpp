#include "web_probe.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "music/Brush_View.h"
#include "CG_Main_Screen.h"
#include "colouring/ColorView.h"
#include "colouring/Color_Selection.h"
#include "level10.h"
#include "CG_Setting_Panal.h"
#include "music/Guitar_View.h"
#include "Globals.h"
#include "Hand_Indication.h"
#include "simulated_host.h"
#include "LevelFrames.h"
#include "LevelScene.h"
#include "LevelScreen.h"
#include "Robot.h"
#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/image.h"
#include "stage/platform/web_page.h"
#include "stage/renderer.h"
#include "stage/scene.h"
#include "stage/settings_store.h"
#include "stage/transition.h"
#include "web_robot.h"

using namespace stage;
using nlohmann::json;

namespace {

struct FrameStats {
  long frames = 0;
  double firstFrameMs = -1;  // since the page was opened (performance.now())
  double mainMenuMs = -1;
  long measured = 0;
  double totalSeconds = 0;
  double maxSeconds = 0;
  double lastFrameMs = -1;
  std::vector<double> intervalsMs;
  std::vector<double> costsMs;
};

// The q-quantile (0..1) of `values` by the nearest rank; 0 when there are none.
double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  const size_t rank = std::min(values.size() - 1, static_cast<size_t>(std::ceil(q * values.size())) - (q > 0 ? 1 : 0));
  std::nth_element(values.begin(), values.begin() + static_cast<long>(rank), values.end());
  return values[rank];
}

FrameStats stats;

// What each drawn frame of each level cost the page in the robot's runs.
LevelFrames levelFrames;

WebView* webView() { return dynamic_cast<WebView*>(Director::getInstance()->getOpenGLView()); }

// A design point to CSS pixels of the canvas, top-left origin.
json toCss(Vec2 design) {
  View* view = Director::getInstance()->getOpenGLView();
  WebView* web = webView();
  const float ratio = web ? web->getPixelRatio() : 1;
  const Rect vp = view->getViewportRect();
  const float x = vp.getMinX() + design.x * view->getScaleX();
  const float y = view->getFrameSize().height - (vp.getMinY() + design.y * view->getScaleY());
  return json::array({x / ratio, y / ratio});
}

// The middle of a node's box as it is on screen (a skeleton's box is its pictures').
Vec2 boxCentre(const Node* node) {
  const Rect box = node->getBoundingBox();
  const Vec2 middle{box.getMidX(), box.getMidY()};
  return node->getParent() ? node->getParent()->convertToWorldSpace(middle) : middle;
}

json describe(const Node* node) {
  if (!node) return nullptr;
  return {{"at", toCss(boxCentre(node))},
          {"shown", Robot::isShown(node)},
          {"opacity", node->getOpacity()},
          {"tag", node->getTag()},
          {"actions", node->getNumberOfRunningActions()}};
}

Layer* mainLayer(Scene* scene) {
  for (Node* child : scene->getChildren())
    if (auto* layer = dynamic_cast<Layer*>(child)) return layer;
  return nullptr;
}

void describeLevel(LevelScene* level, json& out) {
  json& nodes = out["nodes"];
  if (Hand_Indication* hints = level->frameHand()) {
    out["hints"] = {{"arrowShown", Robot::isShown(hints->arrow)},
                    {"arrowTip", toCss(hints->convertToWorldSpace(hints->arrow->getPosition()))},
                    {"handShown", Robot::isShown(hints->hand)}};
  }
  if (CG_Setting_Panal* panel = level->framePanel()) {
    nodes["next"] = describe(panel->nextItem);
    out["levelComplete"] = Robot::isShown(panel->nextItem);
  }
  if (auto* guitar = dynamic_cast<Guitar_View*>(level)) nodes["character"] = describe(guitar->character);
  if (auto* bathroom = dynamic_cast<Brush_View*>(level)) {
    nodes["brush"] = describe(bathroom->brushWithPaste);
    nodes["mouth"] = describe(bathroom->mouthArea);
    nodes["glass"] = describe(bathroom->glass);
    nodes["tap"] = describe(bathroom->tap);
    out["dragging"] = bathroom->isDragging();
    out["glassUnderTap"] = bathroom->glass->getTag() == Brush_View::kGlassUnderTap;
    // Where a finger holding the brush must be for the bristles to sit on the middle of the mouth.
    const Rect bristles = bathroom->bristleBox();
    const Vec2 grip = bathroom->convertToWorldSpace(bathroom->brushWithPaste->getPosition()) -
                      bathroom->convertToWorldSpace({bristles.getMidX(), bristles.getMidY()});
    out["brushOnMouth"] = toCss(boxCentre(bathroom->mouthArea) + grip);
  }
}

json colour(stage::Color3B c) { return json::array({c.r, c.g, c.b}); }

json designAndCss(Vec2 world) { return {{"design", json::array({world.x, world.y})}, {"at", toCss(world)}}; }

// The colouring canvas's places to touch, worked out once for a canvas: the
// deepest point of each region, a point of the outline that no region's
// pixels reach (with a margin), and a point on the paper beside the picture.
struct CanvasPlaces {
  const ColorView* canvas = nullptr;
  int picture = 0;
  std::vector<std::optional<Vec2>> regionPoints;
  std::optional<Vec2> outlinePoint;
  std::optional<Vec2> outsidePoint;
};

CanvasPlaces& placesOf(const ColorView& canvas) {
  static CanvasPlaces places;
  if (places.canvas == &canvas && places.picture == canvas.picture()) return places;
  places = CanvasPlaces{};
  places.canvas = &canvas;
  places.picture = canvas.picture();
  places.regionPoints = regionTapPoints(canvas);
  const RegionOwners owners = regionOwners(canvas);
  const Sprite* outline = canvas.outline();
  const Sprite* first = canvas.region(1);
  if (owners.width == 0 || !outline || !outline->getTexture() || !first) return places;
  const auto bytes = FileUtils::getInstance().getDataFromFile(outline->getTexture()->getName());
  const Image lines = bytes ? decodePng(*bytes) : Image{};
  if (lines.empty()) return places;
  // The outline pixel farthest (up to kClearance pixels) from every pixel a
  // region shows on, the nearest to the middle of the picture among those.
  constexpr int kClearance = 6;
  const Size size = outline->getContentSize();
  const Vec2 middle = regionPixelToWorld(canvas, owners, owners.width / 2, owners.height / 2);
  int bestClearance = 0;
  float nearest = 1e9f;
  for (int y = 0; y < owners.height; ++y) {
    for (int x = 0; x < owners.width; ++x) {
      if (owners.at(x, y) != 0) continue;
      const Vec2 world = regionPixelToWorld(canvas, owners, x, y);
      const Vec2 node = outline->convertToNodeSpace(world);
      const int ox = static_cast<int>(node.x * lines.width / std::max(1.0f, size.width));
      const int oy = static_cast<int>((size.height - node.y) * lines.height / std::max(1.0f, size.height));
      if (lines.at(ox, oy)[3] < 200) continue;
      int clearance = 0;
      for (int r = 1; r <= kClearance; ++r) {
        bool clear = true;
        for (int dy = -r; dy <= r && clear; ++dy)
          for (int dx = -r; dx <= r && clear; ++dx) clear = owners.at(x + dx, y + dy) == 0;
        if (!clear) break;
        clearance = r;
      }
      if (clearance == 0 || clearance < bestClearance) continue;
      const float distance = world.distance(middle);
      if (clearance == bestClearance && distance >= nearest) continue;
      bestClearance = clearance;
      nearest = distance;
      places.outlinePoint = world;
    }
  }
  // Beside the picture, on the side away from the tool panel.
  const Vec2 right = regionPixelToWorld(canvas, owners, owners.width - 1, owners.height / 2);
  const Vec2 beside = right + Vec2(40, 0);
  if (beside.x < 1024) places.outsidePoint = beside;
  return places;
}

json describeCanvas(const ColorView& canvas) {
  json out;
  out["picture"] = canvas.picture();
  out["tool"] = canvas.currentTool();
  out["fillColour"] = canvas.selectedColour(ColorView::Fill);
  out["colourPanelUp"] = Robot::isShown(canvas.colourPanel()) && Robot::atRest(canvas.colourPanel()) &&
                         Robot::atRest(canvas.closeButton());
  json& tools = out["tools"] = json::array();
  for (int k = 1; k <= ColorView::kTools; ++k) tools.push_back(describe(canvas.toolButton(k)));
  json& swatches = out["swatches"] = json::array();
  for (int k = 1; k <= ColorView::kSwatches; ++k) {
    json swatch = describe(canvas.swatch(k));
    if (canvas.swatch(k)) swatch["colour"] = colour(canvas.swatch(k)->getColor());
    swatches.push_back(swatch);
  }
  out["close"] = describe(canvas.closeButton());
  const CanvasPlaces& places = placesOf(canvas);
  json& regions = out["regions"] = json::array();
  for (int k = 1; k <= canvas.regions(); ++k) {
    json region = {{"colour", colour(canvas.region(k)->getColor())}};
    const auto& point = places.regionPoints.size() > static_cast<size_t>(k) ? places.regionPoints[static_cast<size_t>(k)]
                                                                             : std::nullopt;
    if (point) region.update(designAndCss(*point));
    regions.push_back(region);
  }
  out["outline"] = places.outlinePoint ? designAndCss(*places.outlinePoint) : json(nullptr);
  out["outside"] = places.outsidePoint ? designAndCss(*places.outsidePoint) : json(nullptr);
  return out;
}

}  // namespace

void webProbeFrame(double, double seconds, bool drawn) {
  const double now = emscripten_get_now();
  if (stats.frames++ == 0) stats.firstFrameMs = now;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (stats.mainMenuMs < 0 && scene && !dynamic_cast<TransitionScene*>(scene) &&
      dynamic_cast<CG_Main_Screen*>(mainLayer(scene)))
    stats.mainMenuMs = now;
  ++stats.measured;
  stats.totalSeconds += seconds;
  stats.maxSeconds = std::max(stats.maxSeconds, seconds);
  if (stats.lastFrameMs >= 0) stats.intervalsMs.push_back(now - stats.lastFrameMs);
  stats.lastFrameMs = now;
  stats.costsMs.push_back(seconds * 1000);
}

LevelFrames& webLevelFrames() { return levelFrames; }

bool webBackWouldEndGame() {
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  if (!scene || dynamic_cast<TransitionScene*>(scene) || director->isPaused() || director->isEnded()) return false;
  if (!director->getEventDispatcher()->isEnabled()) return false;
  auto* menu = dynamic_cast<CG_Main_Screen*>(mainLayer(scene));
  return menu && menu->isKeyboardEnabled();
}

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* busyday_probe_state() {
  static std::string text;
  json out;
  Director* director = Director::getInstance();
  Scene* scene = director->getRunningScene();
  const bool transition = dynamic_cast<TransitionScene*>(scene) != nullptr;
  out["scene"] = scene && !transition ? scene->getTraceName() : "";
  out["transition"] = transition;
  out["frames"] = stats.frames;
  out["firstFrameMs"] = stats.firstFrameMs;
  out["mainMenuMs"] = stats.mainMenuMs;
  out["frameMs"] = {{"count", stats.measured},
                    {"mean", stats.measured ? stats.totalSeconds * 1000 / stats.measured : 0},
                    {"max", stats.maxSeconds * 1000},
                    {"median", quantile(stats.costsMs, 0.5)},
                    {"p95", quantile(stats.costsMs, 0.95)}};
  out["intervalMs"] = {{"count", stats.intervalsMs.size()},
                       {"median", quantile(stats.intervalsMs, 0.5)},
                       {"p95", quantile(stats.intervalsMs, 0.95)}};
  json& levels = out["levelFrameMs"] = json::object();
  for (int level = 1; level <= LevelFrames::kLevels; ++level) {
    if (const auto f = levelFrames.figures(level))
      levels[std::to_string(level)] = {{"count", f->count}, {"median", f->median}, {"p95", f->p95}};
  }
  out["backLeavesPage"] = webBackWouldEndGame();
  out["ended"] = director->isEnded();
  // The simulated host's stand-ins drawn over the game (asked for with ?host=standins=yes).
  out["standIns"] = director->getOverlayNode() != nullptr;
  out["paused"] = director->isPaused();
  if (auto* simulated = dynamic_cast<host::SimulatedHost*>(&host::hostChannel()))
    out["hostShows"] = {{"interstitial", simulated->showing().interstitial}};
  out["missingAssets"] = FileUtils::getInstance().missingCount();
  // 2 when the sharper pictures of hd/ are drawn, 1 with the design-size ones.
  out["contentScale"] = director->getContentScaleFactor();
  out["background"] = WebApplicationLoop::isInBackground();
  out["robot"] = webRobotState();
  auto& settings = SettingsStore::getInstance();
  out["settings"] = {{"FIRST_TIME", settings.getBoolForKey("FIRST_TIME")},
                     {"FirstTimeRateUs", settings.getBoolForKey("FirstTimeRateUs")}};
  if (WebView* web = webView()) {
    const Size frame = web->getFrameSize();
    out["canvas"] = {{"width", frame.width}, {"height", frame.height}, {"ratio", web->getPixelRatio()}};
  }
  json& nodes = out["nodes"] = json::object();
  Layer* layer = scene && !transition ? mainLayer(scene) : nullptr;
  if (auto* menu = dynamic_cast<CG_Main_Screen*>(layer)) nodes["play"] = describe(menu->playBase());
  if (auto* grid = dynamic_cast<LevelScreen*>(layer))
    for (int level = 1; level <= 10; ++level) nodes["level" + std::to_string(level)] = describe(grid->frame(level));
  if (auto* level = dynamic_cast<LevelScene*>(layer)) describeLevel(level, out);
  if (auto* choice = dynamic_cast<Color_Selection*>(layer)) {
    const int middle = middlePicture(*choice);
    nodes["middlePicture"] = describe(choice->picture(middle));
    nodes["nextArrow"] = describe(choice->nextArrow());
    nodes["previousArrow"] = describe(choice->previousArrow());
    out["middlePicture"] = middle;
  }
  text = out.dump();
  return text.c_str();
}

// The colouring canvas as the fill sees it (null on any other screen): the
// tool, the fill's colour, the tool buttons, the swatches with their colours,
// and for each region its colour and the point to tap it at; a point of the
// outline that no region reaches and one on the paper beside the picture.
// Points come as design points and as CSS pixels ("design", "at").
EMSCRIPTEN_KEEPALIVE const char* busyday_probe_colouring() {
  static std::string text;
  Scene* scene = Director::getInstance()->getRunningScene();
  const bool transition = dynamic_cast<TransitionScene*>(scene) != nullptr;
  auto* canvas = scene && !transition ? dynamic_cast<ColorView*>(mainLayer(scene)) : nullptr;
  text = canvas ? describeCanvas(*canvas).dump() : "null";
  return text.c_str();
}

// Starts the frame-time figures afresh (to measure one scene).
EMSCRIPTEN_KEEPALIVE void busyday_probe_reset_frame_times() {
  stats.measured = 0;
  stats.totalSeconds = 0;
  stats.maxSeconds = 0;
  stats.lastFrameMs = -1;
  stats.intervalsMs.clear();
  stats.costsMs.clear();
}

// The pixel the game itself reads back at a design point, as 0xRRGGBB (what the pixel hit test sees).
EMSCRIPTEN_KEEPALIVE int busyday_probe_pixel(float designX, float designY) {
  Director* director = Director::getInstance();
  Renderer* renderer = director->getRenderer();
  View* view = director->getOpenGLView();
  if (!renderer || !view) return -1;
  const Rect vp = view->getViewportRect();
  const int x = static_cast<int>(vp.getMinX() + designX * view->getScaleX());
  const int y = static_cast<int>(vp.getMinY() + designY * view->getScaleY());
  uint8_t rgba[4] = {};
  renderer->readPixels(x, y, 1, 1, rgba);
  return (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
}

}
