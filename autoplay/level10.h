// Level 10, colouring, played by the robot; and its eyes on the canvas, which
// the tests use too.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Robot.h"
#include "stage/math.h"

class ColorView;
class Color_Selection;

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

// Which region the fill's hit test finds at each pixel of the region pictures
// (all lie on the same place at the same size): 0 for none, else the highest
// region whose picture shows there with some red. Rows run top down. Empty
// (width 0) when the pictures cannot be read.
struct RegionOwners {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> owner;
  uint8_t at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : owner[static_cast<size_t>(y) * width + x];
  }
};
RegionOwners regionOwners(const ColorView& canvas);
// The world point at the middle of pixel (x, y) of the region pictures (rows top down).
stage::Vec2 regionPixelToWorld(const ColorView& canvas, const RegionOwners& owners, int x, int y);

// The picture of the picture choice nearest the middle of the screen (0 for none).
int middlePicture(const Color_Selection& choice);

// For each region 1..N of the canvas (element 0 unused), the world point the
// child would tap to colour it: the pixel of the region that lies deepest
// inside the part of it no higher region covers. Empty for a region that shows
// no pixel of its own (or whose picture cannot be read).
std::vector<std::optional<stage::Vec2>> regionTapPoints(const ColorView& canvas);
