#include "web_probe.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "music/Brush_View.h"
#include "CG_Main_Screen.h"
#include "CG_Setting_Panal.h"
#include "music/Guitar_View.h"
#include "Hand_Indication.h"
#include "LevelScene.h"
#include "LevelScreen.h"
#include "Robot.h"
#include "stage/director.h"
#include "stage/file_utils.h"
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
};

FrameStats stats;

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

}  // namespace

void webProbeFrame(double, double seconds) {
  const double now = emscripten_get_now();
  if (stats.frames++ == 0) stats.firstFrameMs = now;
  Scene* scene = Director::getInstance()->getRunningScene();
  if (stats.mainMenuMs < 0 && scene && !dynamic_cast<TransitionScene*>(scene) &&
      dynamic_cast<CG_Main_Screen*>(mainLayer(scene)))
    stats.mainMenuMs = now;
  ++stats.measured;
  stats.totalSeconds += seconds;
  stats.maxSeconds = std::max(stats.maxSeconds, seconds);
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
                    {"max", stats.maxSeconds * 1000}};
  out["missingAssets"] = FileUtils::getInstance().missingCount();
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
  text = out.dump();
  return text.c_str();
}

// Starts the frame-time figures afresh (to measure one scene).
EMSCRIPTEN_KEEPALIVE void busyday_probe_reset_frame_times() {
  stats.measured = 0;
  stats.totalSeconds = 0;
  stats.maxSeconds = 0;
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
