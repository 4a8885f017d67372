// Level 10, colouring, played by the robot; and its eyes on the canvas, which
// the tests use too.
#pragma once

#include <optional>
#include <vector>

#include "Robot.h"
#include "stage/math.h"

class ColorView;

// From the picture choice: brings picture 6 to the middle, colours it and goes
// back to the picture choice through the panel. Complete when the picture
// choice takes input again after the colouring.
bool playLevel10(Robot& robot);

// On the picture choice: slides `picture` (1..11) to the middle with the arrows
// and taps it; true once the canvas runs.
bool chooseColouringPicture(Robot& robot, int picture);

// What colourCanvas did, to be checked against the screen.
struct CanvasPlay {
  std::vector<stage::Vec2> fillPoints;     // where each region was tapped, regions 1..N in order
  std::vector<stage::Color3B> fillColours;  // the colour each of them took
  stage::Vec2 paintedPoint;                 // on the thin brush's stroke, away from the eraser
  stage::Color3B paintColour;
  stage::Vec2 erasedPoint;                  // where the eraser crossed the thin stroke
};

// On the canvas: fills every region with a colour of the fill's colour panel,
// paints one stroke with each brush, away from the taps, and erases across
// both strokes. Leaves the canvas on screen. False (robot.fail says why) when a
// step shows no effect.
bool colourCanvas(Robot& robot, CanvasPlay* play = nullptr);

// For each region 1..N of the canvas (element 0 unused), the world point the
// child would tap to colour it: the pixel of the region that lies deepest
// inside the part of it no higher region covers. Empty for a region that shows
// no pixel of its own (or whose picture cannot be read).
std::vector<std::optional<stage::Vec2>> regionTapPoints(const ColorView& canvas);
