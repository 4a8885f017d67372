// Level 1 pictures: the living room with the gramophone, the bedroom, and the
// bathroom with everything for brushing teeth. Palette: warm peach and teal
// (living room), night blue (bedroom), mint and white (bathroom).
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

// Draws each level 1 picture in code, from shapes laid on a Canvas from back to front, so later
// shapes cover earlier ones. Each painter gets a canvas and its manifest entry and reads the
// picture's size from the canvas. Painters for pictures with several parts or states choose
// between them by an entry parameter. registerLevel1Painters ties each painter to the key it is
// looked up by. The painters share only constants and helpers, but some of their pictures are
// stacked on one another, so matching coordinates and colours must be changed together.
constexpr double kPi = 3.14159265358979323846;
// Used for the face and hands in svCharacter and for the lids in svEyeclose. The lids are plain
// patches of this colour, so a different tone in one place would show as blotches around the
// closed eyes.
const Rgba kSkin = hex("#ffdbb8");

// Every length is a multiple of s, so the whole thing scales around its foot. With the 210 used by
// gvBg the box is 176.4 wide and 63 high.
void gramophone(Canvas& c, double x, double y, double s) {
  // x, y: bottom centre of the box; s: size
  c.roundRect(x - s * 0.42, y - s * 0.3, s * 0.84, s * 0.3, 8);
  c.blob(hex("#a0522d"));
  c.ellipse(x - s * 0.05, y - s * 0.32, s * 0.32, s * 0.05);
  c.blob(hex("#2d3436"));
  // The arm ends at (x + 0.14 s, y - 0.62 s), which becomes the origin of the horn below. Move
  // both together or the horn comes loose.
  c.poly({{x + s * 0.2, y - s * 0.32}, {x + s * 0.14, y - s * 0.62}}, false);
  c.stroke(hex("#f1c40f"), s * 0.04);
  // horn
  c.save();
  c.translate(x + s * 0.14, y - s * 0.62);
  // The horn is drawn lying along the x axis and tilted as a whole, so its outline and its mouth
  // ellipse stay aligned.
  c.rotate(-35);
  c.poly({{0, -s * 0.04}, {s * 0.55, -s * 0.3}, {s * 0.6, s * 0.28}, {0, s * 0.04}});
  // The last argument keeps the path, so the stroke that follows outlines the same shape. Without
  // it there would be nothing left to stroke. The same pairing is used throughout.
  c.fillV(hex("#ffd32a"), hex("#e1b12c"), -s * 0.3, s * 0.3, true);
  c.stroke(hex("#b7791f"), 4);
  c.ellipse(s * 0.58, 0, s * 0.08, s * 0.3);
  c.blob(hex("#ffeaa7"));
  c.restore();
}

void gvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#ffe0c2"));
  // A 30 wide stripe every 64 leaves 34 of the base colour showing between stripes.
  for (double x = 0; x < w; x += 64) {
    c.rect(x, 0, 30, h);
    c.fill(hex("#ffd3ad"));
  }
  // window with a garden tree
  c.roundRect(560, 90, 300, 250, 20);
  c.blob(hex("#ffffff"), hex("#b86b3c"), 8);
  c.rect(575, 105, 270, 220);
  c.fillV(hex("#81ecec"), hex("#dff9fb"), 105, 325);
  c.tree(650, 330, 150, hex("#55efc4"));
  c.sun(800, 150, 28, false);
  // The bars come after the tree and the sun so that both appear outside the window. They cross at
  // (710, 215), the middle of the 270 by 220 pane that starts at (575, 105).
  c.poly({{710, 105}, {710, 325}}, false);
  c.stroke(hex("#b86b3c"), 8);
  c.poly({{575, 215}, {845, 215}}, false);
  c.stroke(hex("#b86b3c"), 8);
  // picture frame with a music note
  c.roundRect(150, 120, 150, 120, 10);
  c.blob(hex("#fdcb6e"), hex("#b86b3c"), 6);
  c.circle(210, 200, 14);
  c.fill(hex("#6c5ce7"));
  // The stem ends at the height of the note head's centre and reaches x 226, just past the head's
  // right edge at 224, so the two join without a gap.
  c.rect(220, 140, 6, 60);
  c.fill(hex("#6c5ce7"));
  // floor: it starts high enough that the child (feet at about y 550) stands
  // on it, on the rug, not in front of the wall
  constexpr double kFloor = 480;
  c.rect(0, kFloor, w, h - kFloor);
  c.fillV(hex("#d1a36a"), hex("#b07d48"), kFloor, h);
  // Each joint starts on the floor line and ends 70 further left at the bottom edge. Starting at
  // -40 puts the first one partly outside the picture, so the pattern does not begin at the
  // corner.
  for (double x = -40; x < w; x += 130) {
    c.poly({{x, kFloor}, {x - 70, h}}, false);
    c.stroke(alpha(hex("#8d5524"), 0.4), 3);
  }
  // Painted after the floor, from 8 above its edge to 6 below, so it hides the seam and the upper
  // ends of the board joints.
  c.rect(0, kFloor - 8, w, 14);
  c.fill(hex("#f5f6fa"));
  // rug, under the child's feet
  c.ellipse(310, 560, 250, 62);
  c.blob(hex("#00b894"));
  c.ellipse(310, 560, 205, 44);
  c.stroke(hex("#55efc4"), 6);
  // little table with the gramophone
  c.roundRect(470, 440, 190, 22, 8);
  c.blob(hex("#a0522d"));
  for (int i = 0; i < 2; ++i) {
    // The legs start at 460, 2 above the lower edge of the table top (440 + 22 = 462), so no gap
    // can show.
    c.rect(490 + i * 140, 460, 14, 130);
    c.blob(hex("#8d5524"));
  }
  gramophone(c, 555, 442, 210);
}

// Unlike gvBg this paints no background: only the curtains, the rail and the plant are drawn, and
// the middle is left alone.
void gvBgUp(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  for (int side = 0; side < 2; ++side) {
    const double x0 = side ? w - 150 : 0;
    // The right curtain is the left one mirrored, each x becoming w - x. Change a point in one
    // list and its partner in the other must follow.
    std::vector<Pt> cur = side ? std::vector<Pt>{{w, 0}, {w - 150, 0}, {w - 110, 160}, {w - 140, 330}, {w, 360}}
                               : std::vector<Pt>{{0, 0}, {150, 0}, {110, 160}, {140, 330}, {0, 360}};
    c.smooth(cur);
    c.blob(hex("#e17055"));
    for (int i = 1; i < 4; ++i) {
      // The folds lean slightly towards x0: the third one runs from 108 at the top to 102 at the
      // bottom.
      c.poly({{x0 + i * 36.0, 10}, {x0 + i * 34.0, 320}}, false);
      c.stroke(alpha(hex("#ffffff"), 0.35), 5);
    }
  }
  // Comes after the curtains to cover their top edge.
  c.rect(0, 0, w, 26);
  c.blob(hex("#b86b3c"));
  // potted plant, bottom right
  c.poly({{880, 768}, {870, 660}, {990, 660}, {980, 768}});
  c.blob(hex("#e17055"));
  for (int i = 0; i < 7; ++i) {
    c.save();
    c.translate(930, 660);
    // Seven leaves fan from -70 to 68 degrees around the middle of the pot's rim. Each ellipse is
    // centred 80 above that point with a radius of 80, so its lower end stays on the pivot at any
    // angle.
    c.rotate(-70 + i * 23);
    c.ellipse(0, -80, 24, 80);
    c.blob(i % 2 ? hex("#2ecc71") : hex("#27ae60"));
    c.restore();
  }
  (void)h;
}

void svBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#4b6cb7"));
  for (double x = 0; x < w; x += 80)
    for (double y = 20; y < 560; y += 80) {
      // Every second row shifts by 40, half the spacing: y 20 gives int(0.25) = 0 and no shift, y
      // 100 gives 1 and a shift of 40.
      c.star(x + (int(y / 80) % 2) * 40, y, 6, 2.5, 4);
      c.fill(alpha(hex("#ffffff"), 0.25));
    }
  // window with the night sky
  c.roundRect(90, 70, 250, 230, 110);
  c.blob(hex("#182848"), hex("#f5f6fa"), 12);
  c.circle(180, 150, 36);
  c.fill(hex("#f7f1e3"));
  // A second disc in the window's own night colour, moved right and up, bites the moon into a
  // crescent. It must keep the same colour as the window fill.
  c.circle(198, 140, 32);
  c.fill(hex("#182848"));
  Scatter s(4);
  for (int i = 0; i < 9; ++i) {
    c.star(s.range(120, 320), s.range(110, 270), 6, 2.5, 5);
    c.fill(hex("#fff200"));
  }
  // shelf with toys
  c.rect(640, 330, 220, 16);
  c.blob(hex("#e58e26"));
  hiddenObject(c, 7, 650, 250, 80);
  hiddenObject(c, 2, 740, 270, 60);
  hiddenObject(c, 11, 790, 262, 70);
  // floor
  c.rect(0, 590, w, h - 590);
  c.fillV(hex("#a3785b"), hex("#7b5b45"), 590, h);
  // Covers the seam between wall and floor at 590.
  c.rect(0, 582, w, 12);
  c.fill(hex("#dfe6e9"));
}

void svCharacter(Canvas& c, const AssetEntry&) {
  const Place p{512, 384, 1024, 768};
  // The picture spans the whole 1024 by 768 scene, and the point is given with y counted upwards.
  // It lands at (501, 233), within the pillow's 170 to 310.
  const Pt head = p.at(501, 535);
  // headboard and bed frame
  c.roundRect(170, 70, 680, 240, 70);
  c.blob(hex("#e58e26"));
  c.roundRect(210, 110, 600, 160, 50);
  c.stroke(alpha(hex("#ffffff"), 0.35), 8);
  c.rect(160, 250, 700, 520);
  c.blob(hex("#d35400"));
  c.rect(190, 250, 640, 520);
  c.fill(hex("#ffffff"));
  // pillow
  c.roundRect(300, 170, 400, 140, 60);
  c.blob(hex("#ffffff"), hex("#a4b0be"), 5);
  // head on the pillow, eyes open
  FaceStyle face{.skin = kSkin, .hair = hex("#6d3b1e")};
  childFace(c, head.x, head.y, 70, face);
  // blanket up to the chest
  std::vector<Pt> blanket = {{180, 320}, {350, 300}, {512, 318}, {680, 298}, {845, 318}, {860, 768}, {165, 768}};
  c.smooth(blanket, true);
  c.blob(hex("#6c5ce7"));
  for (int i = 0; i < 5; ++i) {
    c.star(260 + i * 130.0, 430 + (i % 2) * 60, 22, 10, 5);
    c.fill(hex("#ffeaa7"));
  }
  // hands on top of the blanket
  c.ellipse(400, 330, 26, 20);
  c.blob(kSkin);
  c.ellipse(612, 330, 26, 20);
  c.blob(kSkin);
}

void svEyeclose(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  for (int side = -1; side <= 1; side += 2) {
    const double x = w / 2 + side * 35, y = h / 2;
    // A patch of skin hides the open eye painted by svCharacter before the closed lid is drawn on
    // it.
    c.ellipse(x, y, 22, 24);
    c.fill(kSkin);
    // cairo_arc draws a straight line from any current point to the start of the arc, so the path
    // has to be empty first.
    cairo_new_path(c.cr());
    // Angles grow clockwise from the right because y points down, so 0.12 pi to 0.88 pi is the
    // lower part of the circle and the lid curves downwards.
    cairo_arc(c.cr(), x, y - 6, 16, 0.12 * kPi, 0.88 * kPi);
    c.stroke(hex("#2d3436"), 4.5);
    for (int k = -1; k <= 1; ++k) {
      // Three lashes at 0.28, 0.5 and 0.72 pi, inside the arc's range, so each one starts on the
      // lid line at radius 16 and ends at 23.
      const double a = (0.5 + k * 0.22) * kPi;
      c.poly({{x + std::cos(a) * 16, y - 6 + std::sin(a) * 16}, {x + std::cos(a) * 23, y - 6 + std::sin(a) * 23}}, false);
      c.stroke(hex("#2d3436"), 3);
    }
  }
}

void svBlanket(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  std::vector<Pt> edge;
  // Seventeen points alternate between y 30 and 44. The count is odd, so both ends of the wavy hem
  // sit at 30.
  for (int i = 0; i <= 16; ++i) edge.push_back({10 + i * (w - 20) / 16.0, 30.0 + (i % 2) * 14});
  edge.push_back({w - 6, h - 4});
  edge.push_back({6, h - 4});
  c.smooth(edge);
  c.blob(hex("#a29bfe"));
  const Rgba patches[4] = {hex("#fd79a8"), hex("#74b9ff"), hex("#ffeaa7"), hex("#55efc4")};
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 2; ++j) {
      // The pitch of 92 by 76 around patches of 80 by 64 leaves a 12 wide seam both ways.
      const double x = 40 + i * 92.0, y = 70 + j * 76.0;
      c.roundRect(x, y, 80, 64, 10);
      c.blob(patches[(i + j) % 4], 3);
      // Both branches only build a path; the single fill after them paints whichever was chosen.
      // Hearts and stars alternate like a chessboard because the sum of column and row decides.
      if ((i + j) % 2) c.heart(x + 40, y + 34, 30);
      else c.star(x + 40, y + 32, 18, 8, 5);
      c.fill(alpha(hex("#ffffff"), 0.8));
    }
  }
}

// The lamp hangs in the lower half of its picture: the hint arrow stands on
// the picture's centre and so covers only the cord. The bulb is drawn unlit;
// its light is the rays picture, which the scene hides when the light goes off.
void svLamp(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const double shadeTop = h * 0.52, shadeBottom = h * 0.8;
  c.poly({{w / 2, 0}, {w / 2, shadeTop}}, false);
  c.stroke(hex("#2d3436"), 4);
  // Drawn before the shade, which then hides the top 12 of the bulb and leaves the lower 20
  // showing.
  c.circle(w / 2, shadeBottom + 4, 16);
  c.fillRadial(hex("#ffffff"), hex("#dfe6e9"), w / 2 - 4, shadeBottom, 16, true);
  c.stroke(hex("#95a5a6"), 3);
  c.poly({{w / 2 - 24, shadeTop}, {w / 2 + 24, shadeTop}, {w - 8, shadeBottom}, {8, shadeBottom}});
  c.fillV(hex("#ffeaa7"), hex("#fdcb6e"), shadeTop, shadeBottom, true);
  c.stroke(hex("#e17055"), 4);
  // A small cap over the place where the cord meets the shade.
  c.rect(w / 2 - 6, shadeTop - 8, 12, 10);
  c.blob(hex("#636e72"));
}

void svRays(Canvas& c, const AssetEntry&) {
  // The half width serves as the centre both ways, so the picture has to be square.
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 2);
  // The glow fades to full transparency exactly at the circle's radius, so no hard rim shows.
  c.fillRadial(alpha(hex("#fff7b0"), 0.7), alpha(hex("#fff7b0"), 0), m, m, m - 2);
  for (int i = 0; i < 12; ++i) {
    // Saving and restoring around each ray keeps the turns from adding up, so ray i stands at i *
    // 30 degrees and twelve fill the circle.
    c.save();
    c.translate(m, m);
    c.rotate(i * 30);
    c.poly({{-10, -40}, {0, -m + 6}, {10, -40}});
    c.fill(alpha(hex("#fff200"), 0.5));
    c.restore();
  }
}

void svClockBody(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Place p{265, 250, w, h};  // the clock's own space (origin bottom-left)
  // All parts are placed from this point. It is 26 below the middle of the picture, since 250 -
  // 224 = 26 and y is counted upwards in the clock's space: a 530 by 500 picture would put it at
  // (265, 276).
  const Pt dial = p.at(265, 224);
  // feet and bells
  for (int side = -1; side <= 1; side += 2) {
    // The upper corner of each foot is about 192 from the dial's centre, inside the case radius of
    // 200, so the case painted later hides it.
    c.poly({{dial.x + side * 120, dial.y + 150}, {dial.x + side * 175, h - 8}, {dial.x + side * 135, h - 8}}, true);
    c.blob(hex("#2d3436"));
    c.save();
    c.translate(dial.x + side * 150, dial.y - 180);
    c.rotate(side * 30);
    cairo_new_path(c.cr());
    // From pi to 2 pi is the upper half of the circle. Closing the path adds the flat underside of
    // the bell.
    cairo_arc(c.cr(), 0, 0, 70, kPi, 2 * kPi);
    cairo_close_path(c.cr());
    c.blob(hex("#fbc531"));
    c.restore();
  }
  c.poly({{dial.x, dial.y - 200}, {dial.x, dial.y - 235}}, false);
  c.stroke(hex("#2d3436"), 10);
  c.circle(dial.x, dial.y - 240, 16);
  c.blob(hex("#fbc531"));
  c.circle(dial.x, dial.y, 200);
  c.fillRadial(hex("#ff7675"), hex("#d63031"), dial.x - 60, dial.y - 60, 260, true);
  c.stroke(hex("#8e1c1c"), 9);
  c.shine(dial.x - 140, dial.y - 180, 160, 70, 0.45);
  c.circle(dial.x, dial.y, 165);
  c.fill(hex("#ffffff"));
  // The hands' pivot: the hands turn on top of it, the face ring above them is clear here.
  c.circle(dial.x, dial.y, 14);
  c.fill(hex("#2d3436"));
}

// The face ring lies over both hands, so it is clear everywhere but its rim,
// ticks and numbers; the white face under the hands is in the case picture.
void svClockDial(Canvas& c, const AssetEntry&) {
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 6);
  c.stroke(hex("#636e72"), 6);
  for (int i = 0; i < 12; ++i) {
    // The angle starts at twelve and runs clockwise, hence sine for x and minus cosine for y: i =
    // 3 gives 90 degrees and a tick at the right, where the 3 stands.
    const double a = i * kPi / 6;
    c.poly({{m + std::sin(a) * (m - 18), m - std::cos(a) * (m - 18)}, {m + std::sin(a) * (m - 34), m - std::cos(a) * (m - 34)}}, false);
    c.stroke(hex("#2d3436"), i % 3 == 0 ? 7 : 4);
  }
  const char* nums[4] = {"12", "3", "6", "9"};
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2;
    c.text(nums[i], m + std::sin(a) * (m - 66), m - std::cos(a) * (m - 66), 44, hex("#2d3436"));
  }
}

// A hand pointing up from its pivot at the bottom edge. The minute hand fills
// its picture and ends on the ticks, inside the rim. The scene places the hour
// hand by its centre, so its picture keeps the height that puts the bottom on
// the pivot and the hand fills only the lower part, ending inside the numbers.
void svClockHand(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  const bool isLong = e.stringParam("length", "short") == "long";
  const Rgba col = isLong ? hex("#e74c3c") : hex("#2d3436");
  const double reach = isLong ? h : std::min(h, 80.0);
  // For a picture 200 high the short hand reaches 80, with its tip at 122 and its widest point at
  // 140; the long hand has them at 2 and 50.
  const double tip = h - reach + 2, shoulder = h - reach * 0.75;
  c.poly({{w / 2, tip}, {w - 2, shoulder}, {w * 0.62, h - 4}, {w * 0.38, h - 4}, {2, shoulder}});
  c.blob(col, hex("#2d3436"), 2);
}

void bvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#c8f7e6"));
  for (double x = 0; x < w; x += 64)
    for (double y = 0; y < h; y += 64) {
      c.roundRect(x + 3, y + 3, 58, 58, 6);
      // Tiles of 58 in a grid of 64 leave 6 of the base colour as grout, and the parity of column
      // plus row alternates the two shades.
      c.fill(((int(x / 64) + int(y / 64)) % 2) ? hex("#b5f0da") : hex("#d8fbef"));
    }
  // window
  c.roundRect(760, 60, 200, 170, 16);
  c.blob(hex("#dff9fb"), hex("#ffffff"), 10);
  c.cloud(840, 130, 50);
  // round mirror
  c.circle(512, 200, 150);
  // The gradient limits are the circle's own top and bottom, 200 minus and plus 150.
  c.fillV(hex("#dfe6e9"), hex("#ffffff"), 50, 350, true);
  c.stroke(hex("#74b9ff"), 12);
  c.poly({{430, 150}, {480, 100}}, false);
  c.stroke(alpha(hex("#ffffff"), 0.9), 10);
  // towel on a hook
  c.circle(110, 120, 10);
  c.fill(hex("#636e72"));
  c.roundRect(60, 120, 100, 190, 14);
  c.blob(hex("#ff7675"));
  c.rect(60, 260, 100, 16);
  c.fill(hex("#ffffff"));
  (void)h;
}

// The counter picture's rows, measured from its top edge, where the cup and the
// glass stand: the scene puts the counter's centre 75 points below the cup's
// centre and 57 below the glass's, so their bottoms fall on these shelves.
constexpr double kCupShelfRow = 181, kGlassShelfRow = 152;

// An open cubby in the cabinet, its shelf board at `row`.
void cubby(Canvas& c, double x, double w, double top, double row) {
  const double h = c.height();
  // The box ends 20 below the picture, more than its corner radius of 14, so the rounded bottom
  // corners are cut off and the cabinet seems to go on.
  c.roundRect(x, top, w, h - top + 20, 14);
  c.fillV(hex("#c9d3dc"), hex("#e9eef2"), top, row, true);
  c.stroke(hex("#b2bec3"), 4);
  // The upper edge of the board is exactly `row`, the line the object's bottom rests on, so the
  // board must grow downwards only.
  c.rect(x + 4, row, w - 8, 12);
  c.fillV(hex("#f8d9a0"), hex("#d9a760"), row, row + 12, true);
  c.stroke(hex("#b7791f"), 2);
  // a drawer under the shelf
  c.roundRect(x + 10, row + 22, w - 20, h - row - 22, 10);
  c.blob(hex("#ffffff"), hex("#b2bec3"), 4);
  c.roundRect(x + w / 2 - 26, row + 36, 52, 10, 5);
  c.blob(hex("#74b9ff"));
}

void bvShelf(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // Ends 4 below the picture so that the bottom outline falls outside. The top edge at 40
  // disappears under the counter board, which reaches 48.
  c.rect(0, 40, w, h - 36);
  c.fill(hex("#f5f6fa"), true);
  c.stroke(hex("#a4b0be"), 4);
  // The cup's and the glass's compartments are open shelves; the two middle ones, under the sink, have doors.
  // The cup (160 wide around x 207) needs a wider cubby than a door's width.
  cubby(c, 20, 300, 60, kCupShelfRow);
  const struct {
    double x, w, knob;
  } doors[] = {{332, 172, 356}, {524, 232, 732}};
  // The knob is an absolute x, not an offset from its door: 356 is 24 from the left edge of the
  // first door and 732 is 24 from the right edge of the second.
  for (const auto& door : doors) {
    c.roundRect(door.x, 66, door.w, h - 58, 14);
    c.blob(hex("#ffffff"), hex("#b2bec3"), 4);
    c.circle(door.knob, 150, 10);
    c.blob(hex("#74b9ff"));
  }
  // Compartments are 232 wide with gaps of 20, a pitch of 252. This is the fourth place, from 776
  // to 1008.
  cubby(c, 20 + 3 * 252.0, 232, 60, kGlassShelfRow);
  c.roundRect(0, 0, w, 48, 10);
  c.fillV(hex("#f8d9a0"), hex("#e0b872"), 0, 48, true);
  c.stroke(hex("#b7791f"), 4);
}

void bvCup(Canvas& c, const AssetEntry& e) {
  // Each entry paints one layer, and any value other than back, brush or paste gives the front.
  // The layers share the same coordinates, so they fit when stacked with the front on top.
  const std::string part = e.stringParam("part", "front");
  const double w = c.width(), h = c.height();
  // The rim sits this low to leave room for the brush, whose origin is at 200 and whose head
  // reaches 192 above it before the tilt.
  const double top = 140, x0 = 22, x1 = w - 22;
  if (part == "back") {
    c.ellipse(w / 2, top, (x1 - x0) / 2, 16);
    c.blob(hex("#e1b12c"));
    c.ellipse(w / 2, top + 2, (x1 - x0) / 2 - 8, 10);
    c.fill(hex("#b7791f"));
  } else if (part == "brush") {
    c.save();
    // The origin is 60 below the rim, so the front layer hides the lower end of the handle. The
    // paste tube does the same.
    c.translate(w * 0.38, top + 60);
    c.rotate(-12);
    c.roundRect(-8, -150, 16, 160, 8);
    c.blob(hex("#0984e3"));
    c.roundRect(-12, -192, 24, 52, 8);
    c.blob(hex("#74b9ff"));
    for (int i = 0; i < 5; ++i) {
      c.rect(-24, -188 + i * 10, 12, 6);
      c.fill(hex("#ffffff"), true);
      c.stroke(hex("#b2bec3"), 1);
    }
    c.restore();
  } else if (part == "paste") {
    c.save();
    c.translate(w * 0.64, top + 60);
    c.rotate(14);
    c.poly({{-20, 0}, {20, 0}, {26, -150}, {-26, -150}});
    c.blob(hex("#ffffff"), hex("#0984e3"), 3);
    c.rect(-26, -150, 52, 12);
    c.blob(hex("#e74c3c"));
    c.rect(-20, -100, 40, 24);
    c.fill(hex("#74b9ff"));
    c.restore();
  } else {
    c.poly({{x0, top}, {x1, top}, {x1 - 8, h - 4}, {x0 + 8, h - 4}});
    c.fillV(hex("#ffeaa7"), hex("#fbc531"), top, h, true);
    c.stroke(hex("#b7791f"), 4);
    c.ellipse(w / 2, top, (x1 - x0) / 2, 12);
    c.stroke(hex("#b7791f"), 4);
    c.smiley(w / 2, top + 60, 30, hex("#e17055"));
  }
}

void bvSink(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  if (e.stringParam("part", "front") == "back") {
    // The same centre and radii as the hole cut in the front picture below. Keep them equal or the
    // bowl and its opening no longer meet.
    c.ellipse(w / 2, 70, w / 2 - 24, 50);
    c.fillV(hex("#b2bec3"), hex("#dfe6e9"), 20, 120);
    c.ellipse(w / 2, 86, 14, 6);
    c.fill(hex("#636e72"));
    return;
  }
  // white basin: rim ring and bowl, open in the middle
  cairo_new_path(c.cr());
  // With this rule the inner ellipse becomes a hole whichever way the two outlines run, so
  // whatever lies between back and front shows through.
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
  c.save();
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), 6, 70);
  cairo_curve_to(c.cr(), 6, 10, w - 6, 10, w - 6, 70);
  cairo_curve_to(c.cr(), w - 10, 140, w * 0.7, h - 6, w / 2, h - 6);
  cairo_curve_to(c.cr(), w * 0.3, h - 6, 10, 140, 6, 70);
  cairo_close_path(c.cr());
  // Without a new subpath the arc would be joined to the outline by a straight line.
  cairo_new_sub_path(c.cr());
  cairo_save(c.cr());
  cairo_translate(c.cr(), w / 2, 70);
  // Stretches a unit circle into the ellipse. Points already added keep their place when the scale
  // is undone, and undoing it before the stroke keeps the line evenly thick.
  cairo_scale(c.cr(), w / 2 - 24, 50);
  cairo_arc(c.cr(), 0, 0, 1, 0, 2 * kPi);
  cairo_restore(c.cr());
  c.fill(hex("#ffffff"), true);
  c.stroke(hex("#74b9ff"), 5);
  c.restore();
  // The restore brings back the even-odd rule, because that was set before the save. It has to be
  // reset by hand or later shapes on this canvas would be filled with it.
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
  c.shine(40, 110, 90, 40, 0.5);
}

void bvTap(Canvas& c, const AssetEntry& e) {
  const bool on = e.intParam("on", 0) != 0;
  const Rgba chrome = hex("#dfe6e9");
  const Rgba line = hex("#636e72");
  c.ellipse(50, 140, 36, 9);
  c.blob(chrome, line, 3);
  c.roundRect(36, 40, 28, 102, 12);
  c.fillV(hex("#ffffff"), hex("#b2bec3"), 40, 140, true);
  c.stroke(line, 3);
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), 40, 50);
  cairo_curve_to(c.cr(), 40, 10, 110, 6, 112, 34);
  // The spout is stroked twice along one curve, 24 wide in the line colour and then 17 in chrome,
  // which leaves a 3.5 edge on both sides. The two curves must stay identical.
  c.stroke(line, 24);
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), 40, 50);
  cairo_curve_to(c.cr(), 40, 10, 110, 6, 112, 34);
  c.stroke(chrome, 17);
  c.ellipse(112, 36, 12, 5);
  c.blob(hex("#b2bec3"), line, 2);
  c.save();
  c.translate(50, 64);
  // The lever turns about its mount at (50, 64) and lies level when the tap is off.
  c.rotate(on ? -50 : 0);
  c.roundRect(-46, -8, 46, 16, 8);
  c.blob(hex("#0984e3"));
  c.circle(-44, 0, 10);
  c.blob(hex("#74b9ff"));
  c.restore();
  if (on) {
    // The stream is centred on x 112, under the spout's mouth, and starts just below it.
    c.rect(106, 38, 12, 110);
    c.fillV(alpha(hex("#74b9ff"), 0.9), alpha(hex("#c7ecee"), 0.4), 38, 148);
    c.drop(112, 136, 16, 22);
    c.fill(alpha(hex("#0984e3"), 0.8));
  }
}

void bvFoam(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  Scatter s(9);
  for (int i = 0; i < 14; ++i) {
    // Centres keep 14 from each edge, the largest radius, so no bubble's disc is cut off by the
    // picture.
    c.circle(s.range(14, w - 14), s.range(14, h - 14), s.range(8, 14));
    c.blob(hex("#ffffff"), hex("#a5d8ff"), 2);
  }
}

void bvBrushSmall(Canvas& c, const AssetEntry&) {
  const double w = c.width();
  c.roundRect(60, 18, w - 66, 26, 13);
  c.fillV(hex("#74b9ff"), hex("#0984e3"), 18, 44, true);
  c.stroke(hex("#0652dd"), 3);
  // The head overlaps the handle from 60 to 90 and is painted second, which hides the handle's
  // rounded end.
  c.roundRect(4, 14, 86, 26, 10);
  c.blob(hex("#74b9ff"), hex("#0652dd"), 3);
  for (int i = 0; i < 7; ++i) {
    c.rect(8 + i * 11.0, 40, 7, 20);
    c.fill(hex("#ffffff"), true);
    c.stroke(hex("#b2bec3"), 1.5);
  }
  std::vector<Pt> paste;
  // Nine points alternate between 62 and 70, just below the bristles that end at 60, and the two
  // corners after them close the strip at 76.
  for (int i = 0; i <= 8; ++i) paste.push_back({6 + i * 10.0, 62.0 + (i % 2) * 8});
  paste.push_back({86, 76});
  paste.push_back({6, 76});
  c.smooth(paste);
  c.blob(hex("#ffffff"), hex("#0abde3"), 2);
  c.poly({{10, 68}, {82, 68}}, false);
  c.stroke(hex("#48dbfb"), 4);
}

void bvGlass(Canvas& c, const AssetEntry& e) {
  const std::string part = e.stringParam("part", "front");
  const double w = c.width(), h = c.height();
  // Back and front use the same outline so that their edges coincide when stacked. The water is
  // drawn slightly inside it and starts 18 below the rim.
  std::vector<Pt> body = {{8, 8}, {w - 8, 8}, {w - 18, h - 6}, {18, h - 6}};
  if (part == "back") {
    c.poly(body);
    c.fill(alpha(hex("#dff9fb"), 0.55), true);
    c.stroke(alpha(hex("#74b9ff"), 0.8), 3);
  } else if (part == "water") {
    c.poly({{12, 26}, {w - 12, 26}, {w - 20, h - 10}, {20, h - 10}});
    c.fillV(alpha(hex("#74b9ff"), 0.75), alpha(hex("#0984e3"), 0.85), 26, h);
    c.ellipse(w / 2, 26, w / 2 - 12, 6);
    c.fill(alpha(hex("#c7ecee"), 0.9));
  } else {
    // The front is only outlined, with two translucent streaks, so the water and the back remain
    // visible through it.
    c.ellipse(w / 2, 8, w / 2 - 8, 7);
    c.stroke(hex("#74b9ff"), 3);
    c.poly(body, true);
    c.stroke(hex("#74b9ff"), 4);
    c.rect(22, 22, 10, h - 50);
    c.fill(alpha(hex("#ffffff"), 0.75));
    c.rect(38, 22, 5, h - 60);
    c.fill(alpha(hex("#ffffff"), 0.5));
  }
}

void bvSpit(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.smooth({{10, h / 2}, {30, 12}, {w / 2, 6}, {w - 28, 14}, {w - 8, h / 2}, {w - 30, h - 10}, {w / 2, h - 4}, {26, h - 12}});
  c.blob(alpha(hex("#ffffff"), 0.95), hex("#81ecec"), 3);
  Scatter s(5);
  for (int i = 0; i < 6; ++i) {
    c.circle(s.range(30, w - 30), s.range(24, h - 24), s.range(6, 11));
    c.stroke(hex("#81ecec"), 2);
  }
}

void bvBrushBig(Canvas& c, const AssetEntry&) {
  const double w = c.width();
  // handle
  c.roundRect(360, 70, w - 372, 46, 23);
  c.fillV(hex("#74b9ff"), hex("#0984e3"), 70, 116, true);
  c.stroke(hex("#0652dd"), 5);
  c.roundRect(520, 82, 90, 22, 11);
  c.fill(hex("#81ecec"));
  // head
  c.roundRect(96, 96, 310, 50, 22);
  c.blob(hex("#74b9ff"), hex("#0652dd"), 5);
  // bristles on top
  for (int i = 0; i < 16; ++i) {
    // The bristles reach y 100, 4 into the head that starts at 96, so they seem rooted in it.
    // Colours change in pairs: two white, two pale blue.
    c.roundRect(116 + i * 17.0, 58, 12, 42, 4);
    c.blob(i % 4 < 2 ? hex("#ffffff") : hex("#c7ecee"), hex("#95a5a6"), 2);
  }
}

void bvTube(Canvas& c, const AssetEntry& e) {
  const bool squeezed = e.intParam("squeezed", 0) != 0;
  const double w = c.width(), h = c.height();
  // nozzle at the left, pointing down-left
  c.save();
  c.translate(70, 92);
  c.rotate(35);
  c.rect(-14, 0, 28, 34);
  c.blob(hex("#e74c3c"));
  c.restore();
  // Both shapes have their left end at x 62 and share the nozzle, so changing from the full tube
  // to the squeezed one leaves that end in place while the rest flattens.
  std::vector<Pt> body = squeezed
      ? std::vector<Pt>{{62, 40}, {180, 30}, {w - 20, 52}, {w - 14, 62}, {w - 20, 74}, {180, 96}, {62, 92}}
      : std::vector<Pt>{{62, 30}, {200, 18}, {w - 20, 20}, {w - 12, 62}, {w - 20, 104}, {200, 106}, {62, 100}};
  c.poly(body);
  c.fillV(hex("#ffffff"), hex("#dfe6e9"), 10, h - 10, true);
  c.stroke(hex("#0984e3"), 5);
  // The crimp stands 6 beyond the tube's end above and below in both states: 46 to 80 around 52 to
  // 74, or 14 to 110 around 20 to 104.
  c.roundRect(w - 36, squeezed ? 46 : 14, 24, squeezed ? 34 : 96, 6);
  c.blob(hex("#0984e3"));
  // Both label heights are centred on y 65, which is why the star needs no separate position when
  // squeezed.
  c.roundRect(100, squeezed ? 50 : 42, 110, squeezed ? 30 : 46, 10);
  c.fill(hex("#74b9ff"));
  c.star(155, squeezed ? 65 : 65, 14, 6, 5);
  c.fill(hex("#ffffff"));
}

void bvRibbon(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  std::vector<Pt> top, all;
  for (int i = 0; i <= 10; ++i) all.push_back({4 + i * (w - 8) / 10.0, h * 0.22 + (i % 2) * 5});
  // The lower edge is added from right to left, continuing where the upper one ended, so the
  // closed outline does not cross itself. For a height of 50 the upper edge swings between 11 and
  // 16 and the lower between 40 and 36.
  for (int i = 10; i >= 0; --i) all.push_back({4 + i * (w - 8) / 10.0, h * 0.8 - (i % 2) * 4});
  c.smooth(all);
  c.blob(hex("#ffffff"), hex("#0abde3"), 2.5);
  c.poly({{10, h / 2}, {w - 10, h / 2}}, false);
  c.stroke(hex("#48dbfb"), 6);
}

}  // namespace

// The painters sit in an unnamed namespace, so a new one can be reached from outside only after it
// is added here. The clock hand, cup, sink, tap, glass and tube each have one key for several
// pictures and tell them apart by the entry's parameters.
void registerLevel1Painters(PainterTable& t) {
  t.add("l1.gv_bg", gvBg);
  t.add("l1.gv_bg_up", gvBgUp);
  t.add("l1.sv_bg", svBg);
  t.add("l1.sv_character", svCharacter);
  t.add("l1.sv_eyeclose", svEyeclose);
  t.add("l1.sv_blanket", svBlanket);
  t.add("l1.sv_lamp", svLamp);
  t.add("l1.sv_rays", svRays);
  t.add("l1.sv_clock_body", svClockBody);
  t.add("l1.sv_clock_dial", svClockDial);
  t.add("l1.sv_clock_hand", svClockHand);
  t.add("l1.bv_bg", bvBg);
  t.add("l1.bv_shelf", bvShelf);
  t.add("l1.bv_cup", bvCup);
  t.add("l1.bv_sink", bvSink);
  t.add("l1.bv_tap", bvTap);
  t.add("l1.bv_foam", bvFoam);
  t.add("l1.bv_brush_small", bvBrushSmall);
  t.add("l1.bv_glass", bvGlass);
  t.add("l1.bv_spit", bvSpit);
  t.add("l1.bv_brush_big", bvBrushBig);
  t.add("l1.bv_tube", bvTube);
  t.add("l1.bv_ribbon", bvRibbon);
}

}  // namespace busyday::assets
