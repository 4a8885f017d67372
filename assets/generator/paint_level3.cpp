// Level 3 pictures: the camp site, the three tents at each build stage, the
// view from above for pegging, straps, pegs and the hammer. Palette: meadow
// green and sky blue; tents orange, blue and green.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

// Paints the camping level's pictures: two backdrops, tent thumbnails and build stages, the tent
// seen from above, and the tools. Each painter works alone on the canvas it is given and reads
// variants such as tent number, stage or state from its asset entry; registerLevel3Painters ties
// them to their ids. Tent colours and standing tents come from the shared tentColour and tentShape
// helpers, so one tent number looks alike in different pictures. Later shapes cover earlier ones,
// so the order of drawing is part of each picture.
constexpr double kPi = 3.14159265358979323846;

void tmBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#74b9ff"), hex("#dff9fb"));
  c.cloud(200, 90, 70);
  c.cloud(780, 70, 55);
  c.poly({{-20, 360}, {200, 150}, {380, 330}, {560, 120}, {800, 340}, {980, 180}, {1060, 360}});
  c.fill(hex("#a4b0be"));
  // The snow caps reuse the peaks at (200, 150) and (560, 120) of the ridge above; move a peak and
  // its cap has to move with it.
  c.poly({{170, 180}, {200, 150}, {232, 182}});
  c.fill(hex("#ffffff"));
  c.poly({{525, 153}, {560, 120}, {597, 155}});
  c.fill(hex("#ffffff"));
  // The meadow starts at 330, above the ridge's feet at 360, so no strip of sky shows between
  // them.
  c.rect(0, 330, w, h - 330);
  c.fillV(hex("#7bed9f"), hex("#2ecc71"), 330, h);
  c.ellipse(860, 420, 200, 50);
  c.fill(hex("#48dbfb"), true);
  c.stroke(hex("#0abde3"), 4);
  for (int i = 0; i < 4; ++i) c.pine(60 + i * 70.0, 400, 150, hex("#218c74"));
  c.tree(980, 470, 130, hex("#27ae60"));
  c.grassTufts(480, 0, w, hex("#20bf6b"), 30, 7);
  Scatter s(3);
  for (int i = 0; i < 20; ++i) {
    c.circle(s.range(0, w), s.range(500, h - 10), 5);
    c.fill(i % 2 ? hex("#ffffff") : hex("#fd79a8"));
  }
}

void tmPanel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#e58e26"), true, 30);
  for (int i = 0; i < 3; ++i) {
    // The slots are centred on x 140, 340 and 540; at 180 wide they leave gaps of 20. Vertically
    // they sit 5 above the panel's middle.
    c.roundRect(140 + i * 200.0 - 90, h / 2 - 95, 180, 180, 24);
    c.fill(alpha(hex("#ffffff"), 0.35), true);
    c.stroke(alpha(hex("#ffffff"), 0.8), 4);
  }
}

void tentThumb(Canvas& c, const AssetEntry& e) {
  const int n = e.intParam("tent", 1);
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, hex("#dff9fb"), true);
  c.rect(16, h * 0.72, w - 32, 10);
  c.fill(hex("#2ecc71"));
  // The box ends at h * 0.72 (30 plus the height less 30), which is the top of the green strip, so
  // the tent stands on it.
  tentShape(c, n, 22, 30, w - 44, h * 0.72 - 30, 8);
}

// The ground line of every stage picture, and the stages before the cloth stands.
void tentStage(Canvas& c, const AssetEntry& e) {
  // Stages 1 to 4 each draw their own picture and return early; other values fall through to
  // tentShape at the end. An entry without parameters gives tent 1, packed.
  const int n = e.intParam("tent", 1), stage = e.intParam("stage", 1);
  const double w = c.width(), h = c.height();
  const Rgba col = tentColour(n);
  // The 24 units below the ground line leave room for the shadow, which is centred 6 under it.
  const double ground = h - 24;
  c.shadow(w / 2, ground + 6, w * 0.48, 16, 0.18);
  if (stage == 1) {  // the packed tent: a fat roll lying on the grass at the left, its end towards us
    // The roll's top is fixed while its bottom follows the picture's height, so a taller picture
    // gives a fatter roll. With h = 380, ground is 356, bottom 354, mid 247 and ry 107.
    const double top = 140, bottom = ground - 2, mid = (top + bottom) / 2, ry = (bottom - top) / 2;
    c.rect(40, top, 210, bottom - top);
    c.fillV(lighter(col, 0.15), darker(col, 0.2), top, bottom, true);
    c.stroke(ink(col), 5);
    c.ellipse(250, mid, 30, ry);
    c.blob(darker(col, 0.1));
    for (int i = 0; i < 2; ++i) {  // the straps round the roll
      c.rect(95 + i * 85.0, top - 2, 18, bottom - top + 4);
      c.blob(hex("#2d3436"));
    }
    // The rolled end, with the cloth's spiral.
    c.ellipse(40, mid, 32, ry);
    c.fillRadial(lighter(col, 0.35), col, 34, mid - 20, ry, true);
    c.stroke(ink(col), 5);
    cairo_new_path(c.cr());
    // Two and a half turns. The factor k falls from 1 to about 0.07; dividing by 5.4 rather than 5
    // stops the curve just short of the centre. The radii 26 and ry - 8 keep it inside the end's
    // outline.
    for (double t = 0; t < 5 * kPi; t += 0.1) {
      const double k = 1 - t / (5.4 * kPi);
      const double px = 40 + std::cos(t) * 26 * k, py = mid + std::sin(t) * (ry - 8) * k;
      // Only the first pass has t exactly 0, so it opens the path and the later ones extend it.
      t == 0 ? cairo_move_to(c.cr(), px, py) : cairo_line_to(c.cr(), px, py);
    }
    c.stroke(alpha(ink(col), 0.7), 3);
    // Poles poke out of the far end.
    for (int i = 0; i < 3; ++i) {
      c.poly({{262, mid - 30 + i * 22.0}, {300, mid - 42 + i * 22.0}}, false);
      c.stroke(hex("#636e72"), 7);
    }
    return;
  }
  // the groundsheet
  c.poly({{30, ground}, {w - 30, ground}, {w - 70, ground - 40}, {70, ground - 40}});
  // As the thing being laid out, the cloth has the tent's full colour; from stage 3 on it is
  // darker, so that poles, pegs and tent stand out against it.
  c.blob(stage == 2 ? col : darker(col, 0.25));
  if (stage == 2) {
    for (int i = 1; i < 4; ++i) {
      // Quarter points of the long front edge are joined to those of the shorter back edge, so the
      // lines lean inwards with distance. For i = 2 both ends fall on w / 2 and the line is
      // upright.
      c.poly({{30 + i * (w - 60) / 4.0, ground}, {70 + i * (w - 140) / 4.0, ground - 40}}, false);
      c.stroke(alpha(ink(col), 0.5), 3);
    }
    // The pole bag leans on the cloth, ready to be opened.
    c.save();
    // From here to the restore, coordinates are relative to the bag's middle: it runs from -95 to
    // 95 along its own length, and the three pole ends sit on its upper edge.
    c.translate(150, 215);
    c.rotate(-35);
    c.roundRect(-22, -95, 44, 190, 20);
    c.fillV(hex("#b2bec3"), hex("#636e72"), -95, 95, true);
    c.stroke(hex("#2d3436"), 4);
    c.rect(-24, -70, 48, 10);
    c.fill(hex("#2d3436"));
    for (int i = -1; i <= 1; ++i) {
      c.circle(i * 11.0, -95, 6);
      c.blob(hex("#dfe6e9"), hex("#2d3436"), 3);
    }
    c.restore();
    return;
  }
  const Rgba pole = hex("#636e72");
  if (stage == 3) {  // poles laid out beside the fabric, pegs ready
    for (int i = 0; i < 3; ++i) {
      c.poly({{60, ground - 50 - i * 12.0}, {w - 60, ground - 56 - i * 12.0}}, false);
      c.stroke(pole, 7);
    }
    for (int i = 0; i < 4; ++i) {
      c.poly({{120 + i * 80.0, ground - 6}, {132 + i * 80.0, ground - 22}}, false);
      c.stroke(hex("#b2bec3"), 6);
    }
    return;
  }
  if (stage == 4) {  // the frame stands
    if (n == 1) {
      for (int i = -1; i <= 1; i += 2) {
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), w / 2 + i * 210, ground - 20);
        // A cubic curve does not reach its control points: the top is 0.25 * 20 + 0.75 * 330 =
        // 252.5 above the ground, close to the height of 250 used once the cloth is on.
        cairo_curve_to(c.cr(), w / 2 + i * 160, ground - 330, w / 2 - i * 160, ground - 330, w / 2 - i * 210, ground - 20);
        c.stroke(pole, 8);
      }
    } else if (n == 2) {
      c.poly({{w / 2 - 210, ground - 20}, {w / 2, ground - 290}, {w / 2 + 210, ground - 20}}, false);
      c.stroke(pole, 8);
      c.poly({{w / 2, ground - 290}, {w / 2, ground - 20}}, false);
      c.stroke(pole, 6);
    } else {
      for (int i = -2; i <= 2; ++i) {
        // Feet are spread by 90 and tops by 12 to the opposite side, so the poles cross at w / 2,
        // about 276 above the ground, and their ends fan out over the crossing.
        c.poly({{w / 2 + i * 90.0, ground - 20}, {w / 2 - i * 12.0, ground - 310}}, false);
        c.stroke(hex("#8d5524"), 8);
      }
    }
    // Pegs and a hammer on the groundsheet: what the next tap is for.
    for (int i = 0; i < 4; ++i) {
      const double px = w / 2 - 60 + i * 22.0;
      c.poly({{px, ground - 78}, {px + 8, ground - 78}, {px + 5, ground - 20}, {px + 4, ground - 14}, {px + 3, ground - 20}});
      c.blob(hex("#dfe6e9"), hex("#57606f"), 2.5);
      // Without a fresh path cairo_arc would join the arc to any current point with a line. As y
      // grows downwards, kPi to 2 * kPi is the upper half of the circle.
      cairo_new_path(c.cr());
      cairo_arc(c.cr(), px - 3, ground - 78, 7, kPi, 2 * kPi);
      c.stroke(hex("#57606f"), 5);
    }
    c.save();
    c.translate(w / 2 + 70, ground - 40);
    c.rotate(-20);
    c.roundRect(-6, -10, 12, 60, 5);
    c.blob(hex("#e1a95f"), hex("#7e5109"), 3);
    c.roundRect(-30, -30, 60, 24, 6);
    c.fillV(hex("#b2bec3"), hex("#636e72"), -30, -6, true);
    c.stroke(hex("#2d3436"), 3);
    c.restore();
    return;
  }
  const double tentH = 250;
  // The box's lower edge is the ground line, so the height can change without lifting the tent off
  // the grass.
  tentShape(c, n, 40, ground - tentH, w - 80, tentH, stage);
  if (stage == 9) {  // the backpack inside and a flag on top
    c.roundRect(w / 2 - 26, ground - 70, 52, 60, 12);
    c.blob(hex("#8e44ad"));
    // The flag is placed from the tent's top, taken as 242.5 above the ground for tent 1 and 250
    // for the others. The staff starts 2 lower so that no gap shows.
    const double apex = ground - tentH * (n == 1 ? 0.97 : 1.0);
    c.poly({{w / 2, apex + 2}, {w / 2, apex - 46}}, false);
    c.stroke(hex("#2d3436"), 4);
    c.poly({{w / 2, apex - 46}, {w / 2 + 44, apex - 34}, {w / 2, apex - 22}});
    c.blob(hex("#e74c3c"));
  }
}

void backpack(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(26, 16, w - 52, h - 22, 30);
  c.fillV(hex("#a55eea"), hex("#8854d0"), 16, h, true);
  c.stroke(hex("#4b2c7e"), 5);
  c.roundRect(44, 60, w - 88, 50, 14);
  c.blob(hex("#d6a2e8"));
  cairo_new_path(c.cr());
  // The handle's ends, at y 22, lie below the bag's top edge at 16, so it looks attached.
  cairo_arc(c.cr(), w / 2, 22, 22, kPi, 2 * kPi);
  c.stroke(hex("#4b2c7e"), 8);
  c.rect(w / 2 - 4, 64, 8, 20);
  c.fill(hex("#fbc531"));
}

void tiBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#6ab04c"));
  // Grass, flowers and stones all draw from this one Scatter in turn; an extra draw in an early
  // loop changes which values the later ones get.
  Scatter s(8);
  for (int i = 0; i < 260; ++i) {
    const double x = s.range(0, w), y = s.range(0, h);
    c.poly({{x, y}, {x + s.range(-4, 4), y - s.range(6, 14)}}, false);
    c.stroke(i % 2 ? hex("#badc58") : hex("#4c8a36"), 3);
  }
  for (int i = 0; i < 18; ++i) {
    const double x = s.range(0, w), y = s.range(0, h);
    for (int k = 0; k < 5; ++k) {
      // Steps of 1.256 radians are about a fifth of a turn, which spaces five petals evenly. The
      // yellow centre comes afterwards to cover where they meet.
      c.circle(x + std::cos(k * 1.256) * 7, y + std::sin(k * 1.256) * 7, 5);
      c.fill(i % 3 ? hex("#ffffff") : hex("#fd79a8"));
    }
    c.circle(x, y, 4);
    c.fill(hex("#fbc531"));
  }
  // Small stones: solid, lit from the top left, with no outline that could pass for a ring.
  for (int i = 0; i < 10; ++i) {
    const double x = s.range(0, w), y = s.range(0, h), rx = s.range(8, 15), ry = s.range(5, 9);
    c.ellipse(x + 2, y + 3, rx, ry);
    c.fill(alpha(hex("#000000"), 0.18));
    c.ellipse(x, y, rx, ry);
    c.fillRadial(hex("#dfe6e9"), hex("#8395a7"), x - rx * 0.4, y - ry * 0.5, rx * 1.4);
  }
}

void tiTent(Canvas& c, const AssetEntry& e) {
  const int n = e.intParam("tent", 1);
  // The picture has two layers, "back" for the shadow and the dark base, otherwise the tent
  // itself. Both use the same centre, so they line up when stacked.
  const bool back = e.stringParam("part", "up") == "back";
  const Rgba col = tentColour(n);
  const double cx = 512, cy = 384;
  if (back) {
    c.ellipse(cx + 20, cy + 26, 290, 230);
    c.fill(alpha(hex("#000000"), 0.22));
    // The branches only choose the outline; the blob after them paints it. The base is larger than
    // the tent's main shape and shows as a rim: 30 on each side for tent 2, and 250 against 215,
    // so 35, for the others.
    if (n == 2) c.roundRect(cx - 270, cy - 200, 540, 400, 30);
    else c.circle(cx, cy, 250);
    c.blob(darker(col, 0.35));
    return;
  }
  if (n == 1) {  // dome: seams crossing
    c.circle(cx, cy, 215);
    c.fillRadial(lighter(col, 0.35), col, cx - 60, cy - 60, 260, true);
    c.stroke(ink(col), 7);
    // 152 is 215 divided by the square root of 2, so the diagonal seams end on the dome's edge.
    c.poly({{cx - 152, cy - 152}, {cx + 152, cy + 152}}, false);
    c.stroke(alpha(ink(col), 0.6), 6);
    c.poly({{cx + 152, cy - 152}, {cx - 152, cy + 152}}, false);
    c.stroke(alpha(ink(col), 0.6), 6);
  } else if (n == 2) {  // A-frame: two roof halves and a ridge
    c.rect(cx - 240, cy - 170, 480, 170);
    c.fillV(lighter(col, 0.3), col, cy - 170, cy, true);
    c.stroke(ink(col), 7);
    c.rect(cx - 240, cy, 480, 170);
    c.fillV(col, darker(col, 0.15), cy, cy + 170, true);
    c.stroke(ink(col), 7);
    // Seams across both slopes, and the door's triangle at the front end.
    for (int i = 1; i < 4; ++i) {
      const double x = cx - 240 + i * 120.0;
      c.poly({{x, cy - 166}, {x, cy + 166}}, false);
      c.stroke(alpha(ink(col), 0.45), 4);
    }
    c.poly({{cx + 240, cy - 90}, {cx + 300, cy}, {cx + 240, cy + 90}});
    c.blob(lighter(col, 0.2), ink(col), 6);
    c.poly({{cx + 246, cy}, {cx + 292, cy}}, false);
    c.stroke(alpha(ink(col), 0.6), 3);
    // The ridge is drawn after both halves and the seams, covering the line where the slopes meet.
    c.poly({{cx - 250, cy}, {cx + 250, cy}}, false);
    c.stroke(hex("#2d3436"), 8);
  } else {  // tipi: eight panels to the top
    for (int i = 0; i < 8; ++i) {
      const double a0 = i * kPi / 4, a1 = (i + 1) * kPi / 4;
      c.poly({{cx, cy}, {cx + std::cos(a0) * 215, cy + std::sin(a0) * 215}, {cx + std::cos(a1) * 215, cy + std::sin(a1) * 215}});
      // Two colours alternate cleanly round the circle only because the number of panels is even.
      c.blob(i % 2 ? col : hex("#e74c3c"));
    }
    for (int i = 0; i < 4; ++i) {
      // The 0.3 radian turn puts the pole ends between the panel seams, which lie at multiples of
      // kPi / 4.
      c.poly({{cx, cy}, {cx + std::cos(i * kPi / 2 + 0.3) * 40, cy + std::sin(i * kPi / 2 + 0.3) * 40}}, false);
      c.stroke(hex("#8d5524"), 8);
    }
  }
  c.circle(cx, cy, 16);
  c.blob(hex("#2d3436"));
}

void tiStrap(Canvas& c, const AssetEntry& e) {
  const Rgba col = darker(tentColour(e.intParam("tent", 1)), 0.15);
  const double w = c.width(), h = c.height();
  c.roundRect(4, 2, w - 8, h - 4, 8);
  c.blob(col, ink(col), 3);
  // A stitch starts above h - 10 and is 10 long, so the last one cannot run past the picture's
  // bottom.
  for (double y = 14; y < h - 10; y += 22) {
    c.poly({{9, y}, {9, y + 10}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.7), 2);
    c.poly({{w - 9, y}, {w - 9, y + 10}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.7), 2);
  }
}

// A strap end: a loop of webbing through a steel ring, the same whichever way it lies.
void stripThumb(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Rgba webbing = hex("#f0932b");
  c.roundRect(6, h / 2 - 13, w - 12, 26, 9);
  c.blob(webbing, hex("#a04f0b"), 3);
  for (double x = 16; x < w - 14; x += 14) {
    c.poly({{x, h / 2 - 7}, {x + 7, h / 2 - 7}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.7), 2);
    c.poly({{x, h / 2 + 7}, {x + 7, h / 2 + 7}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.7), 2);
  }
  c.circle(w / 2, h / 2, 19);
  // A wide dark stroke under a narrower light one leaves a dark edge of 2 on both sides of the
  // ring. The circle is built again because the first stroke used up its path.
  c.stroke(hex("#2d3436"), 9);
  c.circle(w / 2, h / 2, 19);
  c.stroke(hex("#dfe6e9"), 5);
  c.circle(w / 2 - 6, h / 2 - 8, 3);
  c.fill(alpha(hex("#ffffff"), 0.9));
}

// A tent peg: a shepherd's-crook hook at the top and a spike below; standing
// it is stuck in a little mound of earth, driven only the hook shows above it.
void peg(Canvas& c, const AssetEntry& e) {
  const std::string state = e.stringParam("state", "tool");
  const double w = c.width(), h = c.height();
  const Rgba metal = hex("#dfe6e9"), line = hex("#2d3436");
  // A driven peg has its hook lower, at 45% of the height, since the shaft is in the earth; the
  // other states need the length below y 22 for the spike.
  const double hookY = state == "driven" ? h * 0.45 : 22;
  // The arc's right end is at w / 2 + 1, on the shaft, so the crook joins it. Stroking dark at 10
  // and then light at 5 leaves an outline of 2.5.
  auto hook = [&](double y) {
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), w / 2 - 10, y, 11, kPi, 2 * kPi);
    c.stroke(line, 10);
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), w / 2 - 10, y, 11, kPi, 2 * kPi);
    c.stroke(metal, 5);
  };
  if (state == "driven") {
    // Here the mound comes first, so the stub and hook show in front of it.
    c.ellipse(w / 2, hookY + 14, w / 2 - 3, 12);
    c.fillRadial(hex("#a1887f"), hex("#6d4c41"), w / 2, hookY + 10, w / 2);
    c.rect(w / 2 - 4, hookY, 8, 12);
    c.blob(metal, line, 3);
    hook(hookY);
    return;
  }
  // The standing tip at h - 16 lies within the mound, which spans h - 21 to h - 3 and is painted
  // last to hide it. A loose peg has no mound and uses nearly the full height.
  const double tip = state == "standing" ? h - 16 : h - 4;
  c.poly({{w / 2 - 7, hookY}, {w / 2 + 7, hookY}, {w / 2 + 4, tip - 10}, {w / 2, tip}, {w / 2 - 4, tip - 10}});
  c.fillV(hex("#ffffff"), hex("#a4b0be"), hookY, tip, true);
  c.stroke(line, 3);
  hook(hookY);
  if (state == "standing") {
    c.ellipse(w / 2, h - 12, w / 2 - 3, 9);
    c.fillRadial(hex("#a1887f"), hex("#6d4c41"), w / 2, h - 14, w / 2);
  }
}

// The hammer: the steel head at the top, its flat striking face at the right
// end (the end that meets the peg) and a narrower peen at the left.
void hammer(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The handle starts at y 50, above the head's lower edge, and is drawn first so that the head
  // hides its upper end.
  c.roundRect(w / 2 - 10, 50, 20, h - 54, 9);
  c.fillV(hex("#e1a95f"), hex("#b9770e"), 50, h, true);
  c.stroke(hex("#7e5109"), 3);
  for (double y = h - 50; y < h - 10; y += 9) {
    c.poly({{w / 2 - 9, y}, {w / 2 + 9, y + 4}}, false);
    c.stroke(hex("#7e5109"), 3);
  }
  c.poly({{8, 20}, {w - 28, 8}, {w - 28, 62}, {8, 50}});
  c.fillV(hex("#d5dbe0"), hex("#636e72"), 8, 62, true);
  c.stroke(hex("#2d3436"), 4);
  // The striking face overlaps the head by 4, from w - 32 to w - 28, so no gap opens between them.
  c.roundRect(w - 32, 4, 26, 62, 6);
  c.fillV(hex("#b2bec3"), hex("#2d3436"), 4, 66, true);
  c.stroke(hex("#2d3436"), 4);
  c.rect(14, 22, w - 48, 8);
  c.fill(alpha(hex("#ffffff"), 0.5));
}

}  // namespace

// The painters have internal linkage, so this table is how other code reaches them. An id must
// match the one its asset entries use; variants share an id and differ only in parameters.
void registerLevel3Painters(PainterTable& t) {
  t.add("l3.tm_bg", tmBg);
  t.add("l3.tm_panel", tmPanel);
  t.add("l3.tent_thumb", tentThumb);
  t.add("l3.tent_stage", tentStage);
  t.add("l3.backpack", backpack);
  t.add("l3.ti_bg", tiBg);
  t.add("l3.ti_tent", tiTent);
  t.add("l3.ti_strap", tiStrap);
  t.add("l3.strip_thumb", stripThumb);
  t.add("l3.peg", peg);
  t.add("l3.hammer", hammer);
}

}  // namespace busyday::assets
