// The game launched headless with drawing: a 1024 x 768 EGL pbuffer view and a
// renderer (one for the whole test program), so that the pixel hit test, the
// drawing layer and screenshots work. The director does not draw every frame
// (that is slow on a software GL); a test draws the screen when it looks at it.
// Each test starts the game afresh and forgets the hit-test instance at its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "colouring/ColorView.h"
#include "colouring/Color_Selection.h"
#include "PixelCollision.h"
#include "game_harness.h"
#include "stage/director.h"
#include "stage/image.h"
#include "stage/platform/headless_view.h"
#include "stage/renderer.h"

namespace stage::testing {

class ColouringTest : public GameTest {
 protected:
  static HeadlessView* glView() {
    static RefPtr<HeadlessView> view = HeadlessView::create("colouring-test", {1024, 768});
    return view.get();
  }
  static Renderer* renderer() {
    static std::unique_ptr<Renderer> made = glView() ? Renderer::create(glView()) : nullptr;
    return made.get();
  }

  void TearDown() override {
    PixelCollision::destroyInstance();
    GameTest::TearDown();
  }

  // Launches the game with the drawing view's renderer active: render targets
  // and the hit test draw with it.
  void launchDrawing() {
    launch();
    ASSERT_NE(renderer(), nullptr) << "no headless GL: install libegl-mesa0 and libgl1-mesa-dri";
    glView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    ASSERT_EQ(Renderer::getActive(), renderer());
  }

  // Draws the running scene into the view, as a frame of the game would.
  void drawScreen() {
    renderer()->beginFrame();
    Director::getInstance()->getRunningScene()->visit(renderer(), AffineTransform::IDENTITY, 0);
    renderer()->endFrame();
  }

  // Opens the canvas for picture s straight away (the picture choice's tap, without it).
  ColorView* openCanvas(int s) {
    Color_PainSelection = s;
    Director::getInstance()->replaceScene(ColorView::createScene());
    frames(1);
    return screen<ColorView>();
  }
  // Opens the canvas and waits until it takes input.
  ColorView* openCanvasReady(int s) {
    ColorView* canvas = openCanvas(s);
    seconds(1.1);
    return canvas;
  }

  // The screen as it is now (one frame drawn), rows top down.
  Image screenNow() {
    frames(1);
    drawScreen();
    return renderer()->captureScreen();
  }
  static std::array<int, 4> pixel(const Image& image, Vec2 world) {
    const auto p = image.at(static_cast<int>(world.x), image.height - 1 - static_cast<int>(world.y));
    return {p[0], p[1], p[2], p[3]};
  }
  // The drawing layer's alpha at a world point.
  static int paintAt(ColorView* canvas, Vec2 world) {
    return pixel(canvas->drawingLayer()->newImage(), world)[3];
  }

  void drag(Vec2 from, Vec2 to, double s) { runner().drag(from, to, s); }
};

}  // namespace stage::testing
