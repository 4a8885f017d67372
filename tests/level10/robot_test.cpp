/*
 * Lets the robot colour a canvas by touch, then compares pixels of a screenshot with the points
 * and colours that CanvasPlay recorded during the play.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "colouring_fixture.h"
#include "level10.h"
#include "stage/file_utils.h"

namespace stage::testing {
namespace {

class ColouringRobotTest : public ColouringTest {};

TEST_F(ColouringRobotTest, FillsAndAStrokeShowInAHeadlessScreenshotWhereTheRobotPutThem) {
  launchDrawing();
  openLevel(10);
  Robot player = robot();
  ASSERT_TRUE(chooseColouringPicture(player, 3)) << player.stuck();
  CanvasPlay play;
  ASSERT_TRUE(colourCanvas(player, &play)) << player.stuck();
  ASSERT_EQ(play.fillPoints.size(), 3u);

  const std::string file = (dataDir() / "canvas.png").string();
  bool written = false;
  // The request is served by the next drawing of the screen, so the flag is checked after
  // drawScreen.
  renderer()->requestScreenshot(file, [&](bool ok) { written = ok; });
  drawScreen();
  ASSERT_TRUE(written);
  // Reads at most 16 * 1024 * 1024 = 16777216 bytes.
  auto bytes = readWholeFile(file, 16u << 20);
  ASSERT_TRUE(bytes);
  const Image shot = decodePng(*bytes);
  ASSERT_EQ(shot.width, 1024);

  // Allows a difference of 3 per channel: a wanted 200 accepts 197 to 203.
  auto expectAt = [&](Vec2 p, Color3B want, const std::string& what) {
    const auto got = pixel(shot, p);
    EXPECT_NEAR(got[0], want.r, 3) << what;
    EXPECT_NEAR(got[1], want.g, 3) << what;
    EXPECT_NEAR(got[2], want.b, 3) << what;
  };
  for (size_t i = 0; i < play.fillPoints.size(); ++i)
    expectAt(play.fillPoints[i], play.fillColours[i], "region " + std::to_string(i + 1));
  // Three regions, three different colours.
  EXPECT_NE(play.fillColours[0], play.fillColours[1]);
  EXPECT_NE(play.fillColours[1], play.fillColours[2]);
  expectAt(play.paintedPoint, play.paintColour, "the thin stroke");
  const auto erased = pixel(shot, play.erasedPoint);
  // The point counts as still painted when all three channels lie within 3 of the paint, so one
  // channel further off is enough to pass.
  EXPECT_FALSE(std::abs(erased[0] - play.paintColour.r) <= 3 && std::abs(erased[1] - play.paintColour.g) <= 3 &&
               std::abs(erased[2] - play.paintColour.b) <= 3)
      << "the erased part of the stroke still shows its paint";
}

}  // namespace
}  // namespace stage::testing
