// Level 10 pictures: the art room, the eleven colouring pictures (each split
// into its regions, with matching line art and a coloured preview), the tool
// and colour panels. Region pictures are white where they can be coloured and
// transparent elsewhere: the game tints them, and white carries the red the
// pixel hit test looks for.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Region and outline pictures draw straight in these 700 by 560 units, and thumb() scales the same
// units down to fit its card.
constexpr double kW = 700, kH = 560;  // the colouring picture frame

using PathFn = std::function<void(Canvas&)>;

// A region is a path recipe, not pixels: path only lays an outline on the canvas, and the caller
// then fills or strokes it. One recipe therefore serves the white region picture, the line art and
// the coloured preview, which keeps them aligned.
struct Region {
  PathFn path;
  const char* colour;  // used by the coloured preview
};

// The lambdas from this and the other path makers capture by value, because picture() keeps them
// for the whole run, long after the arguments are gone. A radius of 0 gives square corners.
PathFn R(double x, double y, double w, double h, double r = 0) {
  return [=](Canvas& c) { r > 0 ? c.roundRect(x, y, w, h, r) : c.rect(x, y, w, h); };
}
PathFn C(double x, double y, double r) { return [=](Canvas& c) { c.circle(x, y, r); }; }
PathFn E(double x, double y, double rx, double ry) { return [=](Canvas& c) { c.ellipse(x, y, rx, ry); }; }
PathFn P(std::vector<Pt> pts) { return [=](Canvas& c) { c.poly(pts); }; }
PathFn Sm(std::vector<Pt> pts) { return [=](Canvas& c) { c.smooth(pts); }; }
PathFn St(double x, double y, double r1, double r2, int n) { return [=](Canvas& c) { c.star(x, y, r1, r2, n); }; }
// Builds one outline around four overlapping circles by casting 16 rays from (x, y) and keeping
// the farthest point where each ray leaves a circle. Stroking the circles separately would show
// their inner arcs in the line art.
PathFn Cloud(double x, double y, double s) {
  return [=](Canvas& c) {
    cairo_new_path(c.cr());
    // Each row is centre x, centre y and radius in units of s. The second circle contains the
    // origin, so every ray leaves at least one circle and best ends above 0.
    const double arcs[4][3] = {{-0.55, 0.1, 0.38}, {-0.1, -0.15, 0.5}, {0.45, 0.0, 0.42}, {0.0, 0.2, 0.45}};
    // one outline around the puffs: a smooth blob through points on them
    std::vector<Pt> pts;
    for (int i = 0; i < 16; ++i) {
      const double a = i * 2 * kPi / 16;
      double best = 0;
      for (const auto& arc : arcs) {
        const double dx = std::cos(a), dy = std::sin(a);
        const double cx = arc[0] * s, cy = arc[1] * s, r = arc[2] * s;
        // Points t along the ray that lie on the circle solve t*t - 2*b*t + cc = 0, so t = b ±
        // sqrt(b*b - cc), and the plus root is the far side. For s = 70 and a = 0 the third circle
        // gives 31.5 + 29.4 = 60.9, the largest of the four.
        const double b = cx * dx + cy * dy, cc = cx * cx + cy * cy - r * r;
        const double disc = b * b - cc;
        // A negative disc means the ray's line misses this circle, as the third one is missed
        // straight up or down. Skipping it also keeps sqrt away from a negative number.
        if (disc >= 0) best = std::max(best, b + std::sqrt(disc));
      }
      // The factor 0.8 flattens the cloud vertically about y and leaves its width alone.
      pts.push_back({x + std::cos(a) * best, y + std::sin(a) * best * 0.8});
    }
    c.smooth(pts);
  };
}
// Lays two ellipses around the same centre and relies on the even-odd rule to leave the inner one
// open. The rule stays set on the context after the path is built, so code that fills a region
// must set it back to winding afterwards.
PathFn Ring(double x, double y, double rx, double ry, double t) {
  return [=](Canvas& c) {
    cairo_new_path(c.cr());
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
    for (double k : {0.0, 1.0}) {
      // Starting a new sub-path stops cairo from joining the end of the outer ellipse to the start
      // of the inner one with a line.
      cairo_new_sub_path(c.cr());
      cairo_save(c.cr());
      cairo_translate(c.cr(), x, y);
      // The inner ellipse shrinks in proportion: with rx 115, ry 28 and t 12 it is 103 by about
      // 25.1, so the band is thinner at top and bottom than at the sides. Cairo transforms points
      // as they are added, so the restore below does not undo the shape.
      cairo_scale(c.cr(), rx - k * t, ry - k * t * ry / rx);
      cairo_arc(c.cr(), 0, 0, 1, 0, 2 * kPi);
      cairo_restore(c.cr());
    }
  };
}
// The outer arc runs round the left side from lower right to upper right, and the negative arc
// comes back along a smaller circle shifted right. Cairo adds the short lines that join the arc
// ends. For r = 45 the crescent is about 33 wide at its middle.
PathFn Crescent(double x, double y, double r) {
  return [=](Canvas& c) {
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), x, y, r, 0.3 * kPi, 1.7 * kPi);
    cairo_arc_negative(c.cr(), x + r * 0.55, y - r * 0.05, r * 0.82, 1.62 * kPi, 0.38 * kPi);
    cairo_close_path(c.cr());
  };
}
// A filled body of water: up the left edge, along a sine sampled every 10 units, then down the
// right edge. y grows downwards, so a positive sine lowers the surface: with y 380 and amp 8, x =
// 60 gives about 388.
PathFn Wavy(double y, double amp) {
  return [=](Canvas& c) {
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), 0, kH);
    cairo_line_to(c.cr(), 0, y);
    for (double x = 0; x <= kW; x += 10) cairo_line_to(c.cr(), x, y + amp * std::sin(x / 40.0));
    cairo_line_to(c.cr(), kW, kH);
    cairo_close_path(c.cr());
  };
}

// In this and the other picture lists the order carries meaning: later regions are painted over
// earlier ones, and a region's number is its position counted from 1. Inserting or moving an entry
// renumbers those after it.
std::vector<Region> house() {
  return {{R(0, 0, kW, 430), "#74b9ff"},
          {R(0, 430, kW, 130), "#2ecc71"},
          {C(590, 90, 55), "#fbc531"},
          // The house and its door stand on the ground line (y 430): an edge that
          // ran past it would draw that line through them.
          {R(190, 250, 300, 180), "#ffeaa7"},
          {R(420, 140, 40, 80), "#b33939"},
          {P({{170, 255}, {340, 120}, {510, 255}}), "#e17055"},
          {R(305, 340, 70, 90, 8), "#0984e3"},
          {R(215, 290, 70, 60, 6), "#c7ecee"},
          {R(395, 290, 70, 60, 6), "#c7ecee"},
          {[](Canvas& c) {
             // Crown and trunk share one path and so form a single region, coloured together. The
             // trunk starts at y 370, 10 units inside the crown's bottom at 380, so the two leave
             // no gap.
             c.circle(610, 320, 60);
             cairo_new_sub_path(c.cr());
             cairo_rectangle(c.cr(), 598, 370, 24, 62);
           },
           "#27ae60"}};
}

// The cabin reaches down to y 255 and the body starts at 250, so the body, painted later, covers
// the join. Windows follow both, and each hub follows the wheel it sits on.
std::vector<Region> car() {
  return {{R(0, 0, kW, 400), "#74b9ff"},
          {R(0, 400, kW, 160), "#636e72"},
          {C(90, 80, 45), "#fbc531"},
          {Cloud(520, 90, 70), "#ffffff"},
          {P({{190, 255}, {250, 170}, {460, 170}, {520, 255}}), "#e74c3c"},
          {R(110, 250, 480, 120, 30), "#e74c3c"},
          {P({{362, 182}, {452, 182}, {500, 246}, {362, 246}}), "#c7ecee"},
          {P({{262, 182}, {346, 182}, {346, 246}, {212, 246}}), "#c7ecee"},
          {C(220, 370, 55), "#2d3436"},
          {C(480, 370, 55), "#2d3436"},
          {C(220, 370, 22), "#b2bec3"},
          {C(480, 370, 22), "#b2bec3"},
          {E(572, 292, 14, 18), "#fff200"},
          {R(372, 276, 40, 12, 6), "#b2bec3"}};
}

// This picture has no backdrop region, so in the preview whatever lies beneath shows around the
// apple.
std::vector<Region> apple() {
  return {{Sm({{350, 130}, {470, 100}, {560, 200}, {540, 380}, {430, 500}, {350, 470}, {270, 500}, {160, 380}, {140, 200},
               {230, 100}}),
           "#e74c3c"},
          {[](Canvas& c) {
             c.save();
             c.translate(420, 110);
             c.rotate(-25);
             c.ellipse(0, 0, 60, 24);
             c.restore();
           },
           "#2ecc71"},
          {P({{338, 60}, {356, 56}, {362, 150}, {344, 152}}), "#8d5524"}};
}

// Tail and fins come before the body, which hides their roots. The stripes are slightly shorter
// than the body at their x (90 against about 103 at x 265), so they stay inside its edge.
std::vector<Region> fish() {
  return {{R(0, 0, kW, 470), "#74b9ff"},
          {R(0, 470, kW, 90), "#f6e58d"},
          {P({{480, 280}, {610, 190}, {590, 280}, {610, 370}}), "#e67e22"},
          {P({{250, 200}, {320, 120}, {410, 195}}), "#e67e22"},
          {P({{290, 355}, {345, 420}, {390, 355}}), "#e67e22"},
          {E(330, 280, 190, 110), "#f39c12"},
          {E(265, 280, 16, 90), "#ffffff"},
          {E(335, 280, 16, 98), "#ffffff"},
          {E(405, 280, 16, 88), "#ffffff"},
          {C(200, 255, 28), "#ffffff"},
          {C(192, 255, 12), "#2d3436"},
          {C(150, 140, 20), "#dff9fb"},
          {C(120, 80, 14), "#dff9fb"},
          {C(170, 38, 10), "#dff9fb"},
          {Sm({{60, 470}, {50, 400}, {80, 340}, {60, 300}, {95, 320}, {105, 380}, {90, 430}, {105, 470}}), "#27ae60"},
          {Sm({{600, 470}, {590, 410}, {620, 350}, {605, 310}, {640, 330}, {645, 390}, {630, 430}, {645, 470}}), "#27ae60"},
          {St(560, 512, 36, 15, 5), "#fd79a8"}};
}

std::vector<Region> butterfly() {
  // Lays an ellipse turned about its own centre. The pairs below mirror each other around x 350 by
  // using opposite angles, so a change to one wing needs the matching change to its partner.
  auto wing = [](double x, double y, double rx, double ry, double rot) {
    return PathFn([=](Canvas& c) {
      c.save();
      c.translate(x, y);
      c.rotate(rot);
      c.ellipse(0, 0, rx, ry);
      c.restore();
    });
  };
  // The small circles at (295, 52) and (405, 52) are where the antennae drawn by extraLines() end,
  // so those numbers have to move together.
  return {{R(0, 0, kW, 440), "#dff9fb"},
          {R(0, 440, kW, 120), "#2ecc71"},
          {wing(240, 200, 135, 100, -20), "#fd79a8"},
          {wing(460, 200, 135, 100, 20), "#fd79a8"},
          {wing(270, 340, 90, 75, 20), "#a29bfe"},
          {wing(430, 340, 90, 75, -20), "#a29bfe"},
          {E(350, 280, 22, 130), "#2d3436"},
          {C(350, 128, 28), "#2d3436"},
          {C(235, 195, 40), "#fbc531"},
          {C(465, 195, 40), "#fbc531"},
          {C(272, 345, 28), "#74b9ff"},
          {C(428, 345, 28), "#74b9ff"},
          {C(160, 165, 16), "#ffffff"},
          {C(540, 165, 16), "#ffffff"},
          {C(230, 385, 12), "#ffffff"},
          {C(470, 385, 12), "#ffffff"},
          {C(295, 52, 12), "#e84393"},
          {C(405, 52, 12), "#e84393"},
          {C(110, 442, 18), "#e74c3c"},
          {C(140, 472, 18), "#e74c3c"},
          {C(110, 502, 18), "#e74c3c"},
          {C(80, 472, 18), "#e74c3c"},
          {C(110, 472, 13), "#fbc531"}};
}

std::vector<Region> castle() {
  // Sky and ground meet at y 430, where the walls, towers and gate end.
  return {{R(0, 0, kW, 430), "#74b9ff"},
          {R(0, 430, kW, kH - 430), "#2ecc71"},
          {C(625, 70, 40), "#fbc531"},
          {Cloud(130, 80, 60), "#ffffff"},
          {Cloud(420, 60, 50), "#ffffff"},
          {R(200, 240, 300, 190), "#dfe6e9"},
          {R(140, 180, 80, 250), "#b2bec3"},
          {R(480, 180, 80, 250), "#b2bec3"},
          {R(310, 130, 80, 110), "#b2bec3"},
          {P({{130, 180}, {180, 92}, {230, 180}}), "#e74c3c"},
          {P({{470, 180}, {520, 92}, {570, 180}}), "#e74c3c"},
          {P({{300, 130}, {350, 50}, {400, 130}}), "#0984e3"},
          {P({{182, 60}, {216, 70}, {182, 80}}), "#fbc531"},
          {P({{522, 60}, {556, 70}, {522, 80}}), "#fbc531"},
          {P({{352, 18}, {386, 28}, {352, 38}}), "#fbc531"},
          {[](Canvas& c) {
             cairo_new_path(c.cr());
             cairo_move_to(c.cr(), 305, 430);
             cairo_line_to(c.cr(), 305, 370);
             // With y pointing down, the arc from pi to 2 pi passes over the top, from (305, 370)
             // to (395, 370) with its peak at y 325, which meets both straight sides of the gate.
             cairo_arc(c.cr(), 350, 370, 45, kPi, 2 * kPi);
             cairo_line_to(c.cr(), 395, 430);
             cairo_close_path(c.cr());
           },
           "#8d5524"},
          {R(165, 220, 30, 40, 12), "#2d3436"},
          {R(165, 300, 30, 40, 12), "#2d3436"},
          {R(505, 220, 30, 40, 12), "#2d3436"},
          {R(505, 300, 30, 40, 12), "#2d3436"},
          {R(335, 160, 30, 40, 12), "#2d3436"},
          {R(240, 285, 36, 40, 12), "#2d3436"},
          {R(220, 215, 40, 25), "#dfe6e9"},
          {R(280, 215, 30, 25), "#dfe6e9"},
          {R(390, 215, 30, 25), "#dfe6e9"},
          {R(440, 215, 40, 25), "#dfe6e9"},
          {P({{310, 430}, {390, 430}, {430, 560}, {270, 560}}), "#e1a95f"},
          {[](Canvas& c) {
             c.circle(610, 440, 40);
             // Without this break cairo would draw a line from the first bush to the start of the
             // second arc at (685, 452).
             cairo_new_sub_path(c.cr());
             cairo_arc(c.cr(), 655, 452, 30, 0, 2 * kPi);
           },
           "#27ae60"}};
}

std::vector<Region> garden() {
  std::vector<Region> r = {{R(0, 0, kW, 400), "#74b9ff"}, {R(0, 400, kW, 160), "#2ecc71"}, {C(600, 80, 45), "#fbc531"}};
  const double xs[3] = {150, 350, 550}, ys[3] = {250, 200, 260};
  const char* petal[3] = {"#fd79a8", "#e74c3c", "#a29bfe"};
  // All stems come first so that no stem crosses a flower. This also fixes the numbering: stems
  // are regions 4 to 6 and the flowers follow in blocks of five, 7 to 11, 12 to 16 and 17 to 21.
  for (int i = 0; i < 3; ++i) r.push_back({R(xs[i] - 7, ys[i], 14, 500 - ys[i]), "#27ae60"});
  for (int i = 0; i < 3; ++i) {
    const double x = xs[i], y = ys[i];
    r.push_back({C(x - 34, y, 28), petal[i]});
    r.push_back({C(x + 34, y, 28), petal[i]});
    r.push_back({C(x, y - 34, 28), petal[i]});
    r.push_back({C(x, y + 34, 28), petal[i]});
    // The centre goes last: opposite petals leave a 12 unit gap (68 apart, radius 28 each), and
    // this disc covers it.
    r.push_back({C(x, y, 20), "#fbc531"});
  }
  return r;
}

std::vector<Region> balloon() {
  // Neighbouring gores repeat the same seam points, such as (305, 120), (300, 250) and (318, 380).
  // A point moved in only one list opens a gap or an overlap along that seam.
  auto gore = [](std::vector<Pt> outer) { return PathFn([=](Canvas& c) { c.smooth(outer, true); }); };
  return {{R(0, 0, kW, kH), "#74b9ff"},
          {C(600, 90, 45), "#fbc531"},
          {Cloud(140, 420, 70), "#ffffff"},
          {gore({{350, 40}, {250, 60}, {195, 170}, {230, 300}, {318, 380}, {300, 250}, {305, 120}}), "#e74c3c"},
          {gore({{350, 40}, {305, 120}, {300, 250}, {318, 380}, {382, 380}, {400, 250}, {395, 120}}), "#fbc531"},
          {gore({{350, 40}, {395, 120}, {400, 250}, {382, 380}, {470, 300}, {505, 170}, {450, 60}}), "#2ecc71"},
          {R(315, 420, 70, 55, 8), "#8d5524"}};
}

// The flames and fins precede the hull so that it covers their inner ends, and the smaller flame
// follows the larger one. The nose reaches y 185, past the hull's top at 170, to overlap the join.
std::vector<Region> rocket() {
  return {{R(0, 0, kW, kH), "#2c2c54"},
          {C(130, 430, 70), "#e67e22"},
          {Ring(130, 430, 115, 28, 12), "#fbc531"},
          {Crescent(600, 95, 45), "#f7f1e3"},
          {St(80, 80, 20, 8, 5), "#fbc531"},
          {St(220, 150, 16, 7, 5), "#fbc531"},
          {St(560, 270, 18, 8, 5), "#fbc531"},
          {St(640, 410, 16, 7, 5), "#fbc531"},
          {St(460, 60, 14, 6, 5), "#fbc531"},
          {[](Canvas& c) { c.drop(350, 470, 80, 150); }, "#e67e22"},
          {[](Canvas& c) { c.drop(350, 460, 40, 90); }, "#fff200"},
          {P({{300, 330}, {240, 420}, {300, 410}}), "#e74c3c"},
          {P({{400, 330}, {460, 420}, {400, 410}}), "#e74c3c"},
          {R(300, 170, 100, 250, 30), "#dfe6e9"},
          {[](Canvas& c) {
             cairo_new_path(c.cr());
             cairo_move_to(c.cr(), 300, 185);
             cairo_curve_to(c.cr(), 300, 120, 340, 80, 350, 60);
             cairo_curve_to(c.cr(), 360, 80, 400, 120, 400, 185);
             cairo_close_path(c.cr());
           },
           "#e74c3c"},
          {C(350, 250, 34), "#0984e3"},
          {C(350, 250, 22), "#c7ecee"}};
}

// Ears come before the head, which hides their bases, and the collar comes late because it lies
// across the place where head and body overlap.
std::vector<Region> cat() {
  return {{R(0, 0, kW, kH), "#ffeaa7"},
          {Sm({{470, 440}, {560, 400}, {600, 300}, {640, 230}, {670, 250}, {630, 330}, {600, 420}, {500, 480}}), "#e67e22"},
          {E(360, 410, 150, 110), "#e67e22"},
          {P({{270, 170}, {280, 70}, {340, 130}}), "#e67e22"},
          {P({{380, 130}, {440, 70}, {450, 170}}), "#e67e22"},
          {C(360, 220, 110), "#e67e22"},
          {P({{286, 130}, {290, 96}, {314, 118}}), "#fd79a8"},
          {P({{406, 118}, {430, 96}, {434, 130}}), "#fd79a8"},
          {E(318, 210, 20, 26), "#2ecc71"},
          {E(402, 210, 20, 26), "#2ecc71"},
          {P({{345, 250}, {375, 250}, {360, 268}}), "#fd79a8"},
          {E(300, 505, 42, 26), "#ffffff"},
          {E(420, 505, 42, 26), "#ffffff"},
          {C(590, 480, 55), "#a29bfe"},
          {R(290, 318, 140, 22, 11), "#e74c3c"},
          {C(360, 350, 15), "#fbc531"}};
}

std::vector<Region> boat() {
  // Traces a bird as a thin closed shape, out along the top of both wings and back underneath,
  // because a region needs an area to fill and a bare line has none.
  auto bird = [](double x, double y) {
    return PathFn([=](Canvas& c) {
      cairo_new_path(c.cr());
      cairo_move_to(c.cr(), x - 26, y);
      cairo_curve_to(c.cr(), x - 14, y - 16, x - 4, y - 10, x, y);
      cairo_curve_to(c.cr(), x + 4, y - 10, x + 14, y - 16, x + 26, y);
      cairo_curve_to(c.cr(), x + 12, y - 6, x + 4, y - 2, x, y + 6);
      cairo_curve_to(c.cr(), x - 4, y - 2, x - 12, y - 6, x - 26, y);
      cairo_close_path(c.cr());
    });
  };
  return {{R(0, 0, kW, 380), "#74b9ff"},
          {Wavy(380, 8), "#0984e3"},
          {C(590, 80, 45), "#fbc531"},
          {Cloud(150, 80, 60), "#ffffff"},
          {Cloud(330, 50, 45), "#ffffff"},
          {bird(450, 130), "#2d3436"},
          {bird(510, 170), "#2d3436"},
          {R(345, 100, 12, 252), "#8d5524"},
          {P({{357, 100}, {410, 115}, {357, 130}}), "#e74c3c"},
          {P({{362, 140}, {362, 330}, {520, 330}}), "#ffffff"},
          {P({{340, 140}, {340, 330}, {210, 330}}), "#ffeaa7"},
          {P({{150, 350}, {550, 350}, {500, 432}, {200, 432}}), "#e74c3c"},
          {P({{160, 362}, {540, 362}, {533, 378}, {168, 378}}), "#ffffff"},
          {C(260, 404, 14), "#c7ecee"},
          {C(350, 404, 14), "#c7ecee"},
          {C(440, 404, 14), "#c7ecee"},
          {[](Canvas& c) {
             cairo_new_path(c.cr());
             cairo_move_to(c.cr(), 170, 440);
             for (double x = 170; x <= 530; x += 10) cairo_line_to(c.cr(), x, 436 + 6 * std::sin(x / 12.0));
             cairo_line_to(c.cr(), 530, 452);
             cairo_line_to(c.cr(), 170, 452);
             cairo_close_path(c.cr());
           },
           "#dff9fb"}};
}

// Builds all the lists once, on the first call, and hands out references that stay valid for the
// rest of the run. The position in this table is the picture number, which extraLines() also
// relies on.
const std::vector<Region>& picture(int s) {
  static const std::vector<std::vector<Region>> all = {house(), car(),    apple(),  fish(),  butterfly(), castle(),
                                                       garden(), balloon(), rocket(), cat(), boat()};
  // Numbers outside the range fall back to the nearest picture: 0 gives the house and 20 gives the
  // boat. The 11 has to match the table's length, so a new picture needs both changed.
  return all[size_t(std::clamp(s, 1, 11) - 1)];
}

// Extra lines the outline draws that are no region's edge (antennae, ropes).
void extraLines(Canvas& c, int s) {
  const Rgba ink = hex("#2d3436");
  // These numbers are picture() positions: 5 is the butterfly, 8 the balloon and 10 the cat.
  // Reordering that table without changing them would put the lines on the wrong picture.
  if (s == 5) {
    c.poly({{340, 100}, {295, 52}}, false);
    c.stroke(ink, 5);
    c.poly({{360, 100}, {405, 52}}, false);
    c.stroke(ink, 5);
  } else if (s == 8) {
    for (const Pt a : {Pt{320, 378}, Pt{380, 378}}) {
      // The rope's top tells which side it is on: 320 runs to 318 and 380 runs to 382, both ending
      // on the basket's top edge at y 420.
      c.poly({a, {a.x < 350 ? 318.0 : 382.0, 420}}, false);
      c.stroke(ink, 5);
    }
  } else if (s == 10) {
    for (int side = -1; side <= 1; side += 2)
      for (int k = -1; k <= 1; ++k) {
        // Three whiskers per side fan out from the face: side 1 with k -1 runs from (400, 254) to
        // (460, 241), and side -1 mirrors it around x 360.
        c.poly({{360 + side * 40.0, 262 + k * 8.0}, {360 + side * 100.0, 255 + k * 14.0}}, false);
        c.stroke(ink, 3);
      }
  }
}

// Every edge is stroked in full, even where a later region covers it in the preview, so shapes
// that overlap show each other's lines. Keep this in mind when placing regions.
void drawOutline(Canvas& c, int s, double width) {
  for (const auto& r : picture(s)) {
    r.path(c);
    c.stroke(hex("#2d3436"), width);
  }
  extraLines(c, s);
}

// Paints the whole shape of one region, including parts that later regions overlap, so stacking
// the pictures in region order gives the same layering as coloured().
void regionPicture(Canvas& c, const AssetEntry& e) {
  const auto& regions = picture(e.intParam("picture", 1));
  const int k = e.intParam("region", 1);
  // Unlike the picture number, a region number out of range is not clamped: region 4 of the
  // three-region apple draws nothing.
  if (k < 1 || k > int(regions.size())) return;
  regions[size_t(k - 1)].path(c);
  c.fill(hex("#ffffff"));
  // Ring leaves the even-odd rule set, so the usual rule is put back before anything else is
  // filled on this canvas.
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
}

void outlinePicture(Canvas& c, const AssetEntry& e) { drawOutline(c, e.intParam("picture", 1), 5); }

// All fills are finished before any line is drawn, otherwise later regions would paint over the
// outlines of earlier ones.
void coloured(Canvas& c, int s) {
  for (const auto& r : picture(s)) {
    r.path(c);
    c.fill(hex(r.colour));
    // Reset inside the loop, so that a ring's even-odd rule does not reach the region after it.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
  }
  drawOutline(c, s, 5);
}

void thumb(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#e58e26"), false, 24);
  // The smaller ratio makes the picture fit both ways without distortion. A 400 by 336 card gives
  // 350/700 and 280/560, both 0.5, and the offsets below then come to 25 and 25.
  const double k = std::min((w - 50) / kW, (h - 56) / kH);
  c.save();
  c.translate((w - kW * k) / 2, (h - 6 - kH * k) / 2);
  c.scale(k, k);
  c.rect(0, 0, kW, kH);
  // Strokes along the frame's edge are half outside it, and the clip keeps them off the card's
  // border. The restore at the end lifts the clip.
  cairo_clip(c.cr());
  coloured(c, e.intParam("picture", 1));
  c.restore();
}

void cgsBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#fff8e1"));
  Scatter s(23);
  const Rgba cols[6] = {hex("#ff6b6b"), hex("#feca57"), hex("#48dbfb"), hex("#1dd1a1"), hex("#ff9ff3"), hex("#5f27cd")};
  for (int i = 0; i < 14; ++i) {
    std::vector<Pt> blob;
    const double x = s.range(0, w), y = s.range(0, h), r = s.range(30, 70);
    for (int k = 0; k < 10; ++k) {
      // Ten points at 36 degree steps, each at 0.7 to 1.1 times the blob's radius, give an uneven
      // outline once smoothed.
      const double a = k * 2 * kPi / 10, rr = r * s.range(0.7, 1.1);
      blob.push_back({x + std::cos(a) * rr, y + std::sin(a) * rr});
    }
    c.smooth(blob);
    c.fill(alpha(cols[i % 6], 0.35));
  }
  for (int i = 0; i < 8; ++i) {
    c.save();
    // Moving before turning makes each crayon lean about its own point 40 above the bottom edge.
    // The body reaches 40 below that point, so it stands on the edge when upright.
    c.translate(60 + i * 125.0, h - 40);
    c.rotate(-10 + i * 3);
    c.rect(-12, -70, 24, 110);
    c.blob(cols[i % 6]);
    c.poly({{-12, -70}, {0, -100}, {12, -70}});
    c.blob(hex("#f6e58d"));
    c.restore();
  }
}

void cvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fillV(hex("#fff3c4"), hex("#ffe08a"), 0, h);
  // Each 48 wide step gets a 24 wide stripe, so stripes and gaps are equal. The last one may run
  // past the right edge, where it is cut off.
  for (double x = 0; x < w; x += 48) {
    c.rect(x, 0, 24, h);
    c.fill(alpha(hex("#ffffff"), 0.25));
  }
}

void paper(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The shadow goes down first and ends 6 further right and 8 lower than the sheet, so only those
  // two strips of it show.
  c.rect(14, 16, w - 20, h - 20);
  c.fill(alpha(hex("#000000"), 0.2));
  c.rect(4, 4, w - 16, h - 16);
  c.fill(hex("#ffffff"), true);
  c.stroke(hex("#dfe6e9"), 3);
}

void frame(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // With the even-odd rule the second rectangle becomes a hole, leaving the opening transparent.
  // Its size makes the top rail 34 thick and the other three 22.
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(c.cr());
  cairo_rectangle(c.cr(), 0, 0, w, h);
  cairo_rectangle(c.cr(), 22, 34, w - 44, h - 56);
  c.fillV(hex("#e1a95f"), hex("#b9770e"), 0, h, true);
  c.stroke(hex("#7e5109"), 4);
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
  // Plain wood: a row of crayons here looked like something to tap, and the
  // colours are chosen on the colour panel.
  for (const double y : {12.0, 22.0}) {
    c.poly({{30, y}, {w - 30, y}}, false);
    c.stroke(alpha(hex("#7e5109"), 0.35), 2);
  }
}

void panel(Canvas& c, const AssetEntry& e) {
  // Only the style "tools" gets the colour band down the left side; any other value gets it along
  // the bottom.
  const bool tools = e.stringParam("style", "tools") == "tools";
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#ffffff"), false, 26);
  const Rgba cols[6] = {hex("#ff6b6b"), hex("#feca57"), hex("#48dbfb"), hex("#1dd1a1"), hex("#ff9ff3"), hex("#5f27cd")};
  if (tools) {
    for (int i = 0; i < 6; ++i) {
      // Six equal pieces fill the span from y 20 to h - 30, so a panel 350 high gets pieces of 50.
      c.rect(10, 20 + i * (h - 50) / 6.0, 8, (h - 50) / 6.0);
      c.fill(cols[i]);
    }
  } else {
    for (int i = 0; i < 6; ++i) {
      c.rect(10 + i * (w - 20) / 6.0, h - 30, (w - 20) / 6.0, 10);
      c.fill(cols[i]);
    }
  }
}

// Draws the button base and then the icon for number i: 1 is the bucket, 2 and 3 the brushes, and
// any other number gives the eraser. Icons use coordinates around their own centre, so the
// rotation tilts them in place.
void tool(Canvas& c, const AssetEntry& e) {
  const int k = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, hex("#dff9fb"), true);
  const double cx = w / 2, cy = h / 2 - 4;
  if (k == 1) {  // paint bucket tipping out paint
    c.save();
    c.translate(cx - 6, cy);
    c.rotate(-25);
    c.poly({{-22, -20}, {22, -20}, {18, 24}, {-18, 24}});
    c.blob(hex("#b2bec3"), hex("#2d3436"), 3);
    c.ellipse(0, -20, 22, 7);
    c.blob(hex("#e74c3c"), hex("#2d3436"), 3);
    c.restore();
    // Drawn after the restore so that the falling drop hangs upright and does not tilt with the
    // bucket.
    c.drop(cx + 28, cy + 8, 14, 22);
    c.blob(hex("#e74c3c"), hex("#922b21"), 2);
  } else if (k == 2 || k == 3) {  // brushes, thin and thick
    // Half the width of the metal band and bristles, so the brushes are 10 and 22 wide. The tip
    // also depends on it, at -39 and -45, while the handle is the same for both.
    const double t = k == 2 ? 5 : 11;
    c.save();
    c.translate(cx, cy);
    c.rotate(-40);
    c.roundRect(-4, -6, 8, 44, 4);
    c.blob(hex("#e1a95f"), hex("#7e5109"), 2);
    c.rect(-t, -16, t * 2, 12);
    c.blob(hex("#b2bec3"), hex("#2d3436"), 2);
    c.poly({{-t, -16}, {t, -16}, {t * 0.3, -34 - t}, {-t * 0.3, -34 - t}});
    c.blob(hex("#3498db"), hex("#0652dd"), 2);
    c.restore();
  } else {  // eraser
    c.save();
    c.translate(cx, cy);
    c.rotate(-25);
    c.roundRect(-30, -16, 60, 32, 6);
    c.blob(hex("#fd79a8"), hex("#b33771"), 3);
    c.rect(6, -16, 24, 32);
    c.fill(hex("#74b9ff"));
    c.restore();
  }
}

void swatch(Canvas& c, const AssetEntry& e) {
  const int k = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  const Rgba edge = hex("#b2bec3");
  if (k == 1) {
    c.smooth({{w * 0.15, h * 0.5}, {w * 0.25, h * 0.15}, {w * 0.5, h * 0.1}, {w * 0.78, h * 0.18}, {w * 0.9, h * 0.5},
              {w * 0.75, h * 0.85}, {w * 0.5, h * 0.9}, {w * 0.25, h * 0.82}});
    c.blob(hex("#ffffff"), edge, 3);
    c.circle(w * 0.9, h * 0.82, 7);
    c.blob(hex("#ffffff"), edge, 2);
  } else {
    // The stroke thickness follows the height: at h = 100 it is 14 for swatch 2 and 30 for any
    // other number except 1.
    const double t = k == 2 ? h * 0.14 : h * 0.3;
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), w * 0.12, h * 0.6);
    cairo_curve_to(c.cr(), w * 0.35, h * 0.2, w * 0.6, h * 0.85, w * 0.88, h * 0.4);
    // The grey line is 6 wider than the white one laid over the same curve, which leaves a 3 wide
    // border on each side. Both copies of the curve must stay identical or the border becomes
    // uneven.
    c.stroke(edge, t + 6);
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), w * 0.12, h * 0.6);
    cairo_curve_to(c.cr(), w * 0.35, h * 0.2, w * 0.6, h * 0.85, w * 0.88, h * 0.4);
    c.stroke(hex("#ffffff"), t);
  }
}

// Takes its centre and radius from the width alone, so it expects a square canvas.
void dab(Canvas& c, const AssetEntry&) {
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 1);
  cairo_pattern_t* p = cairo_pattern_create_radial(m, m, 0, m, m, m - 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  // White stays solid to 70 percent of the radius and then fades to nothing at the rim. At width
  // 64 the radius is 31, so the fade starts about 21.7 from the centre.
  cairo_pattern_add_color_stop_rgba(p, 0.7, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  // Cairo holds its own reference to the source pattern, so this releases only the one created
  // here. Without it each dab would leak a pattern.
  cairo_pattern_destroy(p);
}

}  // namespace

// The number of regions each colouring picture is made of (pictures 1..11).
int colouringRegionCount(int pictureNumber) { return int(picture(pictureNumber).size()); }

// Ties each painter to its key. The region painter reads "picture" and "region", outline and thumb
// read "picture", panel reads "style", tool and swatch read "i", and the rest depend only on the
// canvas size.
void registerLevel10Painters(PainterTable& t) {
  t.add("l10.region", regionPicture);
  t.add("l10.outline", outlinePicture);
  t.add("l10.thumb", thumb);
  t.add("l10.cgs_bg", cgsBg);
  t.add("l10.cv_bg", cvBg);
  t.add("l10.paper", paper);
  t.add("l10.frame", frame);
  t.add("l10.panel", panel);
  t.add("l10.tool", tool);
  t.add("l10.swatch", swatch);
  t.add("l10.dab", dab);
}

}  // namespace busyday::assets
