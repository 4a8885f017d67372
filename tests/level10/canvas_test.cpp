#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Exit_PopUp_Ad_View.h"
#include "colouring_fixture.h"
#include "level10.h"
#include "stage/director.h"

namespace stage::testing {
namespace {

// The tint of an unfilled region: white leaves a picture's own colours as they are.
constexpr Color3B kWhite{255, 255, 255};

class CanvasTest : public ColouringTest {
 protected:
  void SetUp() override {
    ColouringTest::SetUp();
    launchDrawing();
  }
  void tapAt(Vec2 p) { tap(p.x, p.y); }
  // Finds the centre at the moment of the call, so a node that is still sliding is touched where
  // it is now, not where it will stop.
  void tapNode(const Node* node) { tapAt(Robot::centreOf(node)); }
  // Taps a tool and waits until its colour panel has slid in (0.4 s pulse, 1 s slide).
  void chooseTool(ColorView* canvas, int tool) {
    tapNode(canvas->toolButton(tool));
    seconds(1.5);
  }
  void closePanel(ColorView* canvas) {
    tapNode(canvas->closeButton());
    seconds(1.5);
  }
  void pageDown(ColorView* canvas) {
    tapNode(canvas->pageDown());
    // Longer than the 0.4 s flip, so the swatches are at full size and at rest for the next tap.
    seconds(0.5);
  }
  void pageUp(ColorView* canvas) {
    tapNode(canvas->pageUp());
    seconds(0.5);
  }
  // A swatch's tag is the palette number it shows now: page 2 gives 6 to 10. The tags therefore
  // tell the page without looking at colours.
  std::vector<int> swatchTags(ColorView* canvas) {
    std::vector<int> tags;
    for (int k = 1; k <= ColorView::kSwatches; ++k) tags.push_back(canvas->swatch(k)->getTag());
    return tags;
  }
  // Allows 3 steps a channel for rounding in blending and drawing. Alpha, the fourth value, is not
  // compared.
  static void expectColour(const std::array<int, 4>& got, Color3B want, const char* what) {
    EXPECT_NEAR(got[0], want.r, 3) << what;
    EXPECT_NEAR(got[1], want.g, 3) << what;
    EXPECT_NEAR(got[2], want.b, 3) << what;
  }
};

TEST_F(CanvasTest, BuildsEveryRegionOfEachPictureUnderItsOutline) {
  // Slot 0 is a filler, so that the index is the picture number.
  const int expected[] = {0, 10, 14, 3, 17, 23, 28, 21, 7, 17, 16, 17};
  for (int s = 1; s <= ColorView::kPictures; ++s) {
    ColorView* canvas = openCanvas(s);
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->regions(), expected[s]) << "picture " << s;
    // The paper, regions, paint and outline share one parent, in drawing order.
    ASSERT_EQ(canvas->drawingLayer()->getParent(), canvas->outline()->getParent());
    const auto& children = canvas->outline()->getParent()->getChildren();
    // A position in the shared child list stands for the drawing order, which is why the common
    // parent is asserted first.
    auto indexOf = [&](const Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    for (int k = 1; k <= canvas->regions(); ++k) {
      EXPECT_GT(canvas->region(k)->getContentSize().width, 0) << "picture " << s << " region " << k;
      EXPECT_EQ(canvas->region(k)->getPosition(), Vec2(577, 350));
    }
    // Brush paint lies over the regions, the outline over both.
    EXPECT_LT(indexOf(canvas->region(canvas->regions())), indexOf(canvas->drawingLayer()));
    EXPECT_LT(indexOf(canvas->drawingLayer()), indexOf(canvas->outline()));
  }
  EXPECT_EQ(FileUtils::getInstance().missingNames(), std::vector<std::string>{});
  // Picture numbers outside 1..11 fall back to the nearest picture.
  EXPECT_EQ(openCanvas(0)->picture(), 1);
  // Picture 12 becomes picture 11, with its 17 regions.
  EXPECT_EQ(openCanvas(12)->regions(), 17);
}

TEST_F(CanvasTest, GivesThePanelTheSqueezeKeepsTheLayerWholeAndStartsWithTheFillInOrange) {
  IPHONESCALE = 0.9f;
  // Cleared beforehand, so that the 1 checked below must come from opening the canvas.
  ColorLevelSelection = 0;
  ColorView* canvas = openCanvas(6);
  EXPECT_EQ(canvas->getTag(), 400);
  EXPECT_EQ(canvas->getScaleX(), 1.0f);
  ASSERT_EQ(CV_stn, canvas->framePanel());
  EXPECT_EQ(CV_stn->getScaleX(), 0.9f);
  EXPECT_EQ(CV_stn->getLocalZOrder(), 100);
  EXPECT_EQ(CV_stn->nextButton->getPosition(), Vec2(2000, 2000));
  EXPECT_NEAR(canvas->closeButton()->getScale(), 0.9f, 1e-6);
  EXPECT_EQ(CV_Color, PixelCollision::getInstance());
  EXPECT_EQ(ColorLevelSelection, 1);
  EXPECT_EQ(canvas->currentTool(), ColorView::Fill);
  for (int tool = 1; tool <= ColorView::kTools; ++tool) EXPECT_EQ(canvas->selectedColour(tool), 1);
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(canvas->pageUp()->getOpacity(), 150);
  EXPECT_EQ(canvas->pageDown()->getOpacity(), 255);
  // Parked to the left; the 800-point slide that opens it brings it to 93.
  EXPECT_EQ(canvas->colourPanel()->getPositionX(), -707);
  EXPECT_EQ(canvas->brushBlend(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(CanvasTest, AFillTintsTheTopmostRegionUnderTheFinger) {
  ColorView* canvas = openCanvasReady(6);
  const auto taps = regionTapPoints(*canvas);
  const Color3B orange = ColorView::paletteColour(1);
  // Region 1 (the sky) lies under most of the others: the higher region takes the colour.
  for (int k = ColorView::kMaxRegions; k >= 1; --k) {
    ASSERT_TRUE(taps[k]) << "region " << k;
    // The regions are tapped from the highest number down, so those above k are orange already and
    // those below must still be white. A tap that leaked through to a lower region would show at
    // once.
    tapAt(*taps[k]);
    for (int j = 1; j <= canvas->regions(); ++j)
      EXPECT_EQ(canvas->region(j)->getColor(), j >= k ? orange : kWhite) << "tap on region " << k << ", region " << j;
  }
  // Outside every region's pixels nothing changes.
  ColorView* apple = openCanvasReady(3);
  const Rect box = apple->region(1)->getBoundingBox();
  // Two points inside the corner of the region's box: a test of the box alone would colour the
  // region, a test of its pixels does not.
  tapAt({box.getMinX() + 2, box.getMaxY() - 2});
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(apple->region(j)->getColor(), kWhite);
}

TEST_F(CanvasTest, AFillAfterAStillSpellRedrawsOnlyItsRegion) {
  renderer()->setDrawCheck([](const Renderer::DrawCheckFailure& f) {
    ADD_FAILURE() << "frame " << f.frame << " differs from a whole redraw at (" << f.x << ", " << f.y << ")";
  });
  ColorView* canvas = openCanvasReady(6);
  const auto taps = regionTapPoints(*canvas);
  // The region whose visible pixels have the smallest box, in world points
  // (every region's picture is the whole drawing's size, cut to what shows).
  const auto shownBox = [canvas](int k) {
    Sprite* region = canvas->region(k);
    const PixelBox b = region->getTexture()->getStoredBox();
    const float h = region->getContentSize().height;
    const AffineTransform t = region->getNodeToWorldTransform();
    const Vec2 p0 = t.apply(Vec2{float(b.x), h - float(b.y + b.height)});
    const Vec2 p1 = t.apply(Vec2{float(b.x + b.width), h - float(b.y)});
    return Rect(std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x), std::abs(p1.y - p0.y));
  };
  int small = 0;
  for (int k = 1; k <= canvas->regions(); ++k) {
    const Rect a = shownBox(k);
    if (taps[k] && (small == 0 || a.size.width * a.size.height < shownBox(small).size.width * shownBox(small).size.height))
      small = k;
  }
  ASSERT_GT(small, 0);
  drawScreen();
  // Frames go by with the picture still and a button changing beside it.
  for (int i = 0; i < 10; ++i) {
    canvas->toolButton(1)->setOpacity(i % 2 ? 255 : 250);
    frames(1);
    drawScreen();
  }
  tapAt(*taps[small]);
  ASSERT_NE(canvas->region(small)->getColor(), kWhite);
  frames(1);
  drawScreen();
  EXPECT_EQ(renderer()->getLastDamage(), Renderer::Damage::Part);
  // One point of slack for rounding, one for the box's own margin and one for linear sampling.
  const Rect r = shownBox(small);
  const Renderer::DamageBox d = renderer()->getLastDamageBox();
  EXPECT_GE(d.x0, std::floor(r.getMinX()) - 3);
  EXPECT_GE(d.y0, std::floor(r.getMinY()) - 3);
  EXPECT_LE(d.x1, std::ceil(r.getMaxX()) + 3);
  EXPECT_LE(d.y1, std::ceil(r.getMaxY()) + 3);
  EXPECT_LT(double(d.x1 - d.x0) * (d.y1 - d.y0), 0.1 * 1024 * 768) << "region " << small;
  renderer()->setDrawCheck(nullptr);
}

TEST_F(CanvasTest, ARegionTakesEachNewColourInsteadOfMixingEvenAfterPureBlue) {
  ColorView* canvas = openCanvasReady(3);
  const auto taps = regionTapPoints(*canvas);
  const Vec2 apple = *taps[1];
  // The fill is already the current tool; tapping it is what brings in the swatches.
  chooseTool(canvas, ColorView::Fill);
  pageDown(canvas);
  pageDown(canvas);
  // Page 3, swatch 5: pure blue, which carries no red.
  tapNode(canvas->swatch(5));
  // Five swatches a page: page 3, swatch 5 is 2 * 5 + 5 = 15.
  ASSERT_EQ(canvas->selectedColour(ColorView::Fill), 15);
  tapAt(apple);
  EXPECT_EQ(canvas->region(1)->getColor(), ColorView::paletteColour(15));
  seconds(0.5);
  tapNode(canvas->swatch(1));
  ASSERT_EQ(canvas->selectedColour(ColorView::Fill), 11);
  // If the new colour were multiplied into the old tint, the red lost to pure blue could not come
  // back.
  tapAt(apple);
  EXPECT_EQ(canvas->region(1)->getColor(), ColorView::paletteColour(11));
  expectColour(pixel(screenNow(), apple), ColorView::paletteColour(11), "the apple on screen");
  EXPECT_EQ(canvas->region(2)->getColor(), kWhite);
}

TEST_F(CanvasTest, EachToolKeepsItsOwnColourAndPage) {
  ColorView* canvas = openCanvasReady(5);
  // The thick brush, page 2, swatch 4: palette 9.
  chooseTool(canvas, ColorView::ThickBrush);
  pageDown(canvas);
  tapNode(canvas->swatch(4));
  // Page 2, swatch 4 is 5 + 4 = 9. Only the tool in hand takes the colour, so the fill stays at 1.
  EXPECT_EQ(canvas->selectedColour(ColorView::ThickBrush), 9);
  EXPECT_EQ(canvas->selectedColour(ColorView::Fill), 1);
  closePanel(canvas);

  // The fill still shows its own page 1 and colour 1.
  chooseTool(canvas, ColorView::Fill);
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(canvas->pageUp()->getOpacity(), 150);
  EXPECT_EQ(canvas->selectedColour(ColorView::Fill), 1);
  closePanel(canvas);

  // Back to the thick brush: page 2 again, and the wiggle on its swatch 4 only.
  chooseTool(canvas, ColorView::ThickBrush);
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{6, 7, 8, 9, 10}));
  EXPECT_EQ(canvas->pageUp()->getOpacity(), 255);
  EXPECT_EQ(canvas->pageDown()->getOpacity(), 255);
  seconds(1);
  // The wiggle is the one action a swatch at rest has, so counting actions shows which swatch is
  // marked as selected.
  EXPECT_EQ(canvas->swatch(4)->getNumberOfRunningActions(), 1u);
  for (int k : {1, 2, 3, 5}) EXPECT_EQ(canvas->swatch(k)->getNumberOfRunningActions(), 0u) << k;
  float widest = 0;
  // Samples 48 frames, 0.8 s, and keeps the widest turn to either side, since a single frame could
  // catch the swatch upright.
  for (int f = 0; f < 48; ++f, frames(1)) widest = std::max(widest, std::abs(canvas->swatch(4)->getRotation()));
  EXPECT_NEAR(widest, 10, 0.5f);
  EXPECT_EQ(canvas->brushBlend(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(CanvasTest, PagesDimTheirArrowsAtTheEndsAndFlipTheSwatchesInPointFourSeconds) {
  ColorView* canvas = openCanvasReady(1);
  chooseTool(canvas, ColorView::ThinBrush);
  const Color3B first = canvas->swatch(1)->getColor();
  tapNode(canvas->pageDown());
  // Tags change at once, the colours at the middle of the flip.
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{6, 7, 8, 9, 10}));
  EXPECT_EQ(canvas->swatch(1)->getColor(), first);
  // Within a frame of 0.2 s and 0.4 s (a frame is 1/12 of the way).
  seconds(0.2);
  EXPECT_NEAR(canvas->swatch(1)->getScale(), 0, 0.09f);
  // One frame more carries the flip past its middle, where the swatches are too small for the
  // change of colour to be seen.
  seconds(1.0 / 60);
  EXPECT_EQ(canvas->swatch(1)->getColor(), ColorView::paletteColour(6));
  seconds(0.2);
  EXPECT_NEAR(canvas->swatch(1)->getScale(), 1, 0.09f);
  EXPECT_EQ(canvas->pageUp()->getOpacity(), 255);
  EXPECT_EQ(canvas->pageDown()->getOpacity(), 255);
  // Lets the flip finish, so that the next page tap starts from swatches at rest.
  seconds(0.1);

  pageDown(canvas);
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{11, 12, 13, 14, 15}));
  EXPECT_EQ(canvas->pageDown()->getOpacity(), 150);
  // A dimmed arrow does nothing.
  pageDown(canvas);
  // Palette 15 is the last colour; a further page would show tags 16 to 20.
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{11, 12, 13, 14, 15}));
  EXPECT_EQ(canvas->swatch(5)->getColor(), ColorView::paletteColour(15));
  pageUp(canvas);
  pageUp(canvas);
  EXPECT_EQ(swatchTags(canvas), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(canvas->pageUp()->getOpacity(), 150);
  // The selected colour (1) is on this page again: its swatch wiggles.
  EXPECT_EQ(canvas->swatch(1)->getNumberOfRunningActions(), 1u);
}

TEST_F(CanvasTest, ToolsSwapThePanelsBy800PointsAndADoubleTapSwapsOnlyOnce) {
  ColorView* canvas = openCanvasReady(2);
  // Both places are noted at rest, since every later check is a distance from them.
  const float toolX = canvas->toolPanel()->getPositionX();
  const float colourX = canvas->colourPanel()->getPositionX();
  // Two quick taps on two tools: the second only changes the swatches.
  tapNode(canvas->toolButton(ColorView::ThinBrush));
  tapNode(canvas->toolButton(ColorView::ThickBrush));
  seconds(2);
  EXPECT_EQ(canvas->currentTool(), ColorView::ThickBrush);
  // One slide is 800 points; if both taps had started one, the panel would stand 1600 points away.
  EXPECT_NEAR(canvas->toolPanel()->getPositionX(), toolX - 800, 0.01f);
  EXPECT_NEAR(canvas->colourPanel()->getPositionX(), colourX + 800, 0.01f);
  for (int k = 1; k <= ColorView::kSwatches; ++k) EXPECT_TRUE(Robot::isShown(canvas->swatch(k))) << k;
  // Two quick taps on close close once.
  tapNode(canvas->closeButton());
  tapNode(canvas->closeButton());
  seconds(2);
  EXPECT_NEAR(canvas->toolPanel()->getPositionX(), toolX, 0.01f);
  EXPECT_NEAR(canvas->colourPanel()->getPositionX(), colourX, 0.01f);
  for (int k = 1; k <= ColorView::kTools; ++k) EXPECT_TRUE(Robot::isShown(canvas->toolButton(k))) << k;
  // The eraser has no colour panel: it breathes and the tool panel stays.
  tapNode(canvas->toolButton(ColorView::Eraser));
  seconds(2);
  EXPECT_EQ(canvas->currentTool(), ColorView::Eraser);
  EXPECT_NEAR(canvas->toolPanel()->getPositionX(), toolX, 0.01f);
  EXPECT_EQ(canvas->toolButton(ColorView::Eraser)->getNumberOfRunningActions(), 1u);
  // This blend adds nothing and keeps 1 - alpha of what is there: full alpha leaves 0 paint, half
  // alpha leaves half.
  EXPECT_EQ(canvas->brushBlend(), (BlendFunc{GL_ZERO, GL_ONE_MINUS_SRC_ALPHA}));
}

TEST_F(CanvasTest, ABrushLaysOneDabPerPointOfTravel) {
  ColorView* canvas = openCanvasReady(4);
  chooseTool(canvas, ColorView::ThinBrush);
  Vec2 at{400, 300};
  runner().touchDown(at);
  struct Move {
    Vec2 by;
    size_t dabs;
  };
  // A fast 40-point stroke, straight and slanted; a one-point jitter and less lay none.
  for (const Move& move : {Move{{40, 0}, 40}, Move{{24, 32}, 40}, Move{{1, 0}, 0}, Move{{0.5f, 0.5f}, 0},
                           Move{{1.5f, 0}, 1}, Move{{0, -10.7f}, 10}}) {
    // The counter is read on both sides of a single touchMove with no frame between, so the
    // difference is the dabs alone and not the scene's own drawing.
    const size_t before = renderer()->getDrawnQuads();
    // Each move is measured from the touch before it, even one that laid no dab. Otherwise the two
    // jitters would add up to about 1.58 points and the second would lay one. Lengths are cut to
    // whole points, 10.7 to 10, while a move of exactly 1 lays none.
    at += move.by;
    runner().touchMove(at);
    EXPECT_EQ(renderer()->getDrawnQuads() - before, move.dabs) << move.by.x << ", " << move.by.y;
  }
  runner().touchUp(at);
  // The dabs cover the way from the old point to the new one.
  const Vec2 start{400, 300};
  for (float x : {0.0f, 10.0f, 20.0f, 30.0f, 39.0f})
    EXPECT_GT(paintAt(canvas, start + Vec2(x, 0)), 200) << "at +" << x;
  // Thirty points to the side of the stroke, so the paint found above comes from the brush's path
  // and not from a filled layer.
  EXPECT_EQ(paintAt(canvas, start + Vec2(0, 30)), 0);
}

TEST_F(CanvasTest, BrushesPlayTheirSoundOncePerCoolDownAndTheEraserIsSilent) {
  ColorView* canvas = openCanvasReady(4);
  chooseTool(canvas, ColorView::ThinBrush);
  seconds(1);  // the tool tap's 1.5 s on the background is over
  drag({300, 200}, {800, 500}, 4);
  const auto plays = audio().playedNamed("cream apply.mp3");
  // In a 4 s drag the sound starts near 0, 1.59 and 3.18 s; the next would be due at about 4.77 s.
  ASSERT_EQ(plays.size(), 3u);
  for (size_t i = 1; i < plays.size(); ++i) {
    const double gap = plays[i].startTime - plays[i - 1].startTime;
    EXPECT_GE(gap, 1.59 - 1e-9);
    EXPECT_LE(gap, 1.59 + 2.0 / 60);
  }
  closePanel(canvas);
  tapNode(canvas->toolButton(ColorView::Eraser));
  seconds(2);
  drag({300, 200}, {800, 500}, 2);
  // The count still stands at the brush's three, so the eraser's drag added none.
  EXPECT_EQ(audio().playedNamed("cream apply.mp3").size(), 3u);
}

TEST_F(CanvasTest, TheEraserClearsBrushPaintButNotFills) {
  ColorView* canvas = openCanvasReady(3);
  const Vec2 apple = *regionTapPoints(*canvas)[1];
  tapAt(apple);
  const Color3B fill = ColorView::paletteColour(1);

  chooseTool(canvas, ColorView::ThickBrush);
  tapNode(canvas->swatch(3));
  const Color3B paint = ColorView::paletteColour(3);
  seconds(0.5);
  // The brush runs across the apple and the eraser later runs down through the same point, so the
  // strokes cross there and the paint 60 points to the side is left as a control.
  drag(apple - Vec2(80, 0), apple + Vec2(80, 0), 0.5);
  expectColour(pixel(screenNow(), apple), paint, "painted");

  closePanel(canvas);
  tapNode(canvas->toolButton(ColorView::Eraser));
  seconds(0.5);
  drag(apple + Vec2(0, 60), apple - Vec2(0, 60), 0.5);
  const Image shot = screenNow();
  expectColour(pixel(shot, apple), fill, "erased down to the fill");
  EXPECT_EQ(canvas->region(1)->getColor(), fill);
  // The screen shows the fill, but only the drawing layer can tell that the paint is gone and not
  // merely covered.
  EXPECT_EQ(paintAt(canvas, apple), 0);
  // Beside the eraser's way the paint stays.
  expectColour(pixel(shot, apple + Vec2(60, 0)), paint, "beside the eraser");
}

TEST_F(CanvasTest, ReopeningTheCanvasStartsBlank) {
  ColorView* canvas = openCanvasReady(3);
  tapAt(*regionTapPoints(*canvas)[2]);
  chooseTool(canvas, ColorView::ThinBrush);
  drag({300, 300}, {700, 300}, 0.5);
  // Makes sure there is paint to lose; without it the blank check at the end would prove nothing.
  ASSERT_GT(paintAt(canvas, {500, 300}), 0);

  tapNode(CV_stn->menuItem);
  frames(1);
  Color_Selection* choice = screen<Color_Selection>();
  ASSERT_NE(choice, nullptr);
  seconds(1.1);
  tapNode(choice->picture(3));
  frames(1);
  // The old canvas went with its scene, so the earlier pointer must not be used past this point.
  canvas = screen<ColorView>();
  ASSERT_NE(canvas, nullptr);
  for (int k = 1; k <= canvas->regions(); ++k) EXPECT_EQ(canvas->region(k)->getColor(), kWhite) << k;
  const Image paint = canvas->drawingLayer()->newImage();
  int most = 0;
  // Starts at byte 3 and steps by 4, which visits the alpha of each RGBA pixel; a highest alpha of
  // 0 means no paint anywhere on the layer.
  for (size_t i = 3; i < paint.pixels.size(); i += 4) most = std::max<int>(most, paint.pixels[i]);
  EXPECT_EQ(most, 0);
  EXPECT_EQ(canvas->currentTool(), ColorView::Fill);
  EXPECT_EQ(canvas->selectedColour(ColorView::ThinBrush), 1);
}

TEST_F(CanvasTest, TheMenuButtonGoesStraightBackToThePictureChoiceWhileTheBackKeyAsksFirst) {
  ColorView* canvas = openCanvasReady(8);
  runner().back();
  EXPECT_EQ(open_check, 1);
  Exit_PopUp_Ad_View* popup = nullptr;
  // The popup is added as a child of the panel and has no global of its own, so it is found by its
  // type.
  for (Node* child : CV_stn->getChildren())
    if (auto* p = dynamic_cast<Exit_PopUp_Ad_View*>(child)) popup = p;
  ASSERT_NE(popup, nullptr);
  tapNode(popup->yesButton);
  frames(1);
  EXPECT_NE(screen<Color_Selection>(), nullptr);
  EXPECT_EQ(ColorLevelSelection, 0);

  canvas = openCanvasReady(8);
  // A fill tests the regions, which makes the hit test's target; leaving lets it go.
  const auto taps = regionTapPoints(*canvas);
  ASSERT_TRUE(taps[1]);
  tapAt(*taps[1]);
  // Checked before leaving, so that the release tested at the end is a real change and not a
  // target that was never made.
  EXPECT_TRUE(PixelCollision::getInstance()->holdsTarget());
  tapNode(CV_stn->menuItem);
  EXPECT_EQ(open_check, 0);
  frames(1);
  EXPECT_NE(screen<Color_Selection>(), nullptr);
  EXPECT_FALSE(PixelCollision::getInstance()->holdsTarget());
}

TEST_F(CanvasTest, WithoutItsPicturesTheCanvasStillTakesEveryTouch) {
  const auto empty = dataDir() / "no-assets";
  std::filesystem::create_directories(empty);
  FileUtils::getInstance().setSearchPaths({empty.string()});
  // Nor in memory: an earlier test's canvas may have left them in the cache.
  TextureCache::getInstance().removeAllTextures();
  PixelCollision::destroyInstance();
  ColorView* canvas = openCanvasReady(6);
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->regions(), 28);
  EXPECT_GT(FileUtils::getInstance().missingCount(), 0u);
  tapAt({577, 350});
  for (int k = 1; k <= canvas->regions(); ++k) EXPECT_EQ(canvas->region(k)->getColor(), kWhite);
  // Empty sprites have no boxes to hit: the tools cannot be chosen, and strokes paint nothing.
  tapNode(canvas->toolButton(ColorView::ThickBrush));
  drag({300, 300}, {700, 400}, 0.3);
  tapNode(CV_stn->menuItem);
  frames(2);
  EXPECT_NE(screen<Color_Selection>(), nullptr);
}

}  // namespace
}  // namespace stage::testing
