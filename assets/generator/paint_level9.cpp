// Level 9 pictures: the untidy room with its containers, mess and cleaning
// tools, then the car wash with the van, its decoration parts and panels.
// Palette: sky blue and sunny yellow room; car wash teal and white.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

void icrBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The floor starts at y 400 (design 368): everything lying about lies on it.
  constexpr double kFloor = 400;
  c.rect(0, 0, w, h);
  c.fill(hex("#a8e0ff"));
  for (double x = 0; x < w; x += 60) {
    c.rect(x, 0, 30, kFloor);
    c.fill(hex("#b8e6ff"));
  }
  // window (left), mirror (middle), picture (right): where the dusty smears sit
  c.roundRect(140, 110, 210, 190, 14);
  c.blob(hex("#dff9fb"), hex("#ffffff"), 12);
  c.cloud(240, 190, 50);
  c.rect(243, 116, 4, 178);
  c.fill(hex("#ffffff"));
  c.circle(650, 285, 110);
  c.blob(hex("#ecf0f1"), hex("#e58e26"), 12);
  c.roundRect(800, 130, 180, 150, 12);
  c.blob(hex("#ffeaa7"), hex("#cd6133"), 10);
  c.sun(890, 205, 32, true);
  // wooden floor boards, then the skirting board
  c.rect(0, kFloor, w, h - kFloor);
  c.fillV(hex("#f6d58d"), hex("#e8b45f"), kFloor, h);
  for (double y = kFloor + 40; y < h; y += 48) {
    c.poly({{0, y}, {w, y}}, false);
    c.stroke(alpha(hex("#b9803a"), 0.45), 2);
  }
  c.rect(0, kFloor - 12, w, 14);
  c.blob(hex("#ffffff"), hex("#d5c4a8"), 2);
  // a round rug in the middle
  c.ellipse(512, 560, 260, 60);
  c.fill(alpha(hex("#fd79a8"), 0.25));
  // the bed, standing on the floor at the right, whole on the screen: head
  // board at the left, a lower foot board at the right, legs under both
  for (const double x : {716.0, 972.0}) {
    c.rect(x, 520, 14, 44);
    c.blob(hex("#8e5a2b"));
  }
  c.roundRect(704, 430, 292, 100, 20);
  c.blob(hex("#fd79a8"));
  c.roundRect(690, 330, 28, 200, 12);
  c.blob(hex("#8e5a2b"));
  c.roundRect(984, 400, 26, 130, 12);
  c.blob(hex("#8e5a2b"));
  c.roundRect(730, 404, 100, 46, 20);
  c.blob(hex("#ffffff"));
  (void)h;
}

void container(Canvas& c, const AssetEntry& e) {
  const std::string which = e.stringParam("which", "dustbin");
  const bool back = e.stringParam("part", "front") == "back";
  const double w = c.width(), h = c.height();
  if (which == "dustbin") {
    // The rim at y 100 (design 90): things dropped in (design y 95..134) stick out of the bin.
    // The picture's centre stands at design y 80, so design y 0 is y 190 here:
    // the bin's foot stays above it, whole on the screen.
    constexpr double kRim = 100;
    constexpr double kFoot = 184;
    const Rgba col = hex("#0984e3");
    if (back) {
      c.ellipse(w / 2, kRim, w / 2 - 12, 22);
      c.blob(darker(col, 0.5), ink(col), 5);
      return;
    }
    c.poly({{14, kRim}, {w - 14, kRim}, {w - 34, kFoot}, {34, kFoot}});
    c.fillV(lighter(col, 0.2), col, kRim, kFoot, true);
    c.stroke(ink(col), 6);
    c.ellipse(w / 2, kRim, w / 2 - 12, 8);
    c.stroke(ink(col), 6);
    for (int i = 1; i < 4; ++i) {
      c.poly({{14 + i * (w - 28) / 4.0, kRim + 18}, {34 + i * (w - 68) / 4.0, kFoot - 12}}, false);
      c.stroke(alpha(hex("#ffffff"), 0.4), 5);
    }
  } else if (which == "toy_box") {
    const Rgba col = hex("#e74c3c");
    if (back) {
      c.rect(10, 20, w - 20, 60);
      c.blob(darker(col, 0.45));
      c.poly({{10, 20}, {w - 10, 20}, {w - 30, 0}, {30, 0}});
      c.blob(hex("#fbc531"));
      return;
    }
    // Design y 0 is y 180 here (the centre stands at design y 80): the box's
    // bottom stays above it. What goes in is shown, not written: a ball, a
    // star and a block on its front.
    constexpr double kTop = 70, kBottom = 176;
    c.rect(10, kTop, w - 20, kBottom - kTop);
    c.fillV(lighter(col, 0.2), col, kTop, kBottom, true);
    c.stroke(ink(col), 6);
    c.star(w / 2, 122, 32, 14, 5);
    c.blob(hex("#fbc531"));
    c.circle(58, 124, 24);
    c.blob(hex("#ffffff"));
    c.circle(58, 124, 24);
    cairo_clip(c.cr());
    c.rect(34, 100, 24, 24);
    c.fill(hex("#0984e3"));
    c.rect(58, 124, 24, 24);
    c.fill(hex("#0984e3"));
    cairo_reset_clip(c.cr());
    c.circle(58, 124, 24);
    c.stroke(ink(hex("#ffffff")), 4);
    c.roundRect(w - 84, 100, 46, 46, 6);
    c.blob(hex("#2ecc71"));
  } else {
    const Rgba col = hex("#a0522d");
    if (back) {
      c.roundRect(10, 0, w - 20, 70, 16);
      c.blob(col);
      c.rect(24, 14, w - 48, 50);
      c.fill(hex("#74b9ff"));
      c.rect(10, 60, w - 20, 40);
      c.fill(darker(col, 0.4));
      return;
    }
    c.roundRect(10, 80, w - 20, h - 86, 16);
    c.fillV(lighter(col, 0.2), col, 80, h, true);
    c.stroke(ink(col), 6);
    for (int i = 0; i < 2; ++i) {
      c.rect(50 + i * (w - 120), 80, 20, h - 86);
      c.fill(hex("#6d4c41"));
    }
    c.roundRect(w / 2 - 20, 90, 40, 20, 6);
    c.blob(hex("#fbc531"));
  }
}

// This painter and the two after it pass on just the item number and a size taken from the canvas
// width. The canvas height plays no part.
void trash(Canvas& c, const AssetEntry& e) { trashItem(c, e.intParam("i", 1), 2, 2, c.width() - 4); }
void toy(Canvas& c, const AssetEntry& e) { toyItem(c, e.intParam("i", 1), 2, 2, c.width() - 4); }
void cloth(Canvas& c, const AssetEntry& e) { clothItem(c, e.intParam("i", 1), 2, 2, c.width() - 4); }

void cobweb(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  const Rgba thread = rgb(90, 90, 100, 0.95);
  constexpr int kSpokes = 10;
  for (int i = 0; i < kSpokes; ++i) {
    const double a = i * 2 * kPi / kSpokes + 0.2 * e.intParam("i", 1);
    c.poly({{cx, cy}, {cx + std::cos(a) * r, cy + std::sin(a) * r}}, false);
    c.stroke(thread, 2.5);
  }
  // The spiral: each turn's threads sag a little towards the middle between two spokes.
  for (int ring = 1; ring <= 5; ++ring) {
    const double rr = r * ring / 5.6;
    cairo_new_path(c.cr());
    for (int i = 0; i <= kSpokes; ++i) {
      const double a = i * 2 * kPi / kSpokes + 0.2 * e.intParam("i", 1);
      const double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
      if (i == 0) {
        cairo_move_to(c.cr(), x, y);
        continue;
      }
      const double mid = a - kPi / kSpokes;
      const double sag = rr * 0.82;
      const double qx = cx + std::cos(mid) * sag, qy = cy + std::sin(mid) * sag;
      double x0, y0;
      cairo_get_current_point(c.cr(), &x0, &y0);
      cairo_curve_to(c.cr(), x0 + (qx - x0) * 2 / 3, y0 + (qy - y0) * 2 / 3, x + (qx - x) * 2 / 3,
                     y + (qy - y) * 2 / 3, x, y);
    }
    c.stroke(thread, 1.8);
  }
}

void puddle(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  Scatter s(unsigned(e.intParam("i", 1)) * 3);
  std::vector<Pt> pts;
  for (int i = 0; i < 12; ++i) {
    // Twelve points 30 degrees apart, each pulled in to between 0.78 and 1.0 of the full radius.
    // The outline comes out uneven, but its points keep at least 5 from the canvas edge.
    const double a = i * 2 * kPi / 12, r = s.range(0.78, 1.0);
    pts.push_back({w / 2 + std::cos(a) * (w / 2 - 5) * r, h / 2 + std::sin(a) * (h / 2 - 5) * r});
  }
  c.smooth(pts);
  c.fillRadial(rgb(150, 185, 215, 0.85), rgb(95, 130, 170, 0.85), w / 2, h / 2, w / 2, true);
  c.stroke(rgb(70, 100, 140, 0.9), 3);
  // ripples and shine
  for (const double k : {0.55, 0.3}) {
    // The factor k * 2 makes one ring slightly larger than the base size and one smaller: 1.1 and
    // 0.6 times, so the horizontal radii are 0.275 w and 0.15 w.
    c.ellipse(w * 0.58, h * 0.55, w * 0.25 * k * 2, h * 0.22 * k * 2);
    c.stroke(alpha(hex("#ffffff"), 0.55), 2);
  }
  c.ellipse(w * 0.28, h * 0.38, w * 0.11, h * 0.1);
  c.fill(alpha(hex("#ffffff"), 0.75));
  // a few muddy specks in it
  for (int i = 0; i < 6; ++i) {
    c.circle(s.range(w * 0.2, w * 0.8), s.range(h * 0.35, h * 0.7), s.range(1.5, 3));
    c.fill(rgb(110, 85, 60, 0.6));
  }
}

void spraySpot(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4);
  c.fillRadial(rgb(116, 185, 255, 0.8), rgb(116, 185, 255, 0.1), w / 2, h / 2, w / 2);
  Scatter s(4);
  for (int i = 0; i < 8; ++i) {
    // The centres stay 14 from the sides and 12 from the top and bottom. With a radius of at most
    // 8, the drops don't get cut off at the picture's edge.
    c.circle(s.range(14, w - 14), s.range(12, h - 12), s.range(4, 8));
    c.blob(alpha(hex("#ffffff"), 0.9), hex("#74b9ff"), 1.5);
  }
}

void towelDust(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  Scatter s(unsigned(e.intParam("i", 1)) * 11);
  // A soft grey film, thickest in the middle, fading out at its ragged edge.
  for (int i = 0; i < 9; ++i) {
    // The centres keep to the middle of the picture and each patch fades to zero alpha at its own
    // radius. Overlapping patches therefore add up in the middle without showing circle outlines.
    const double x = s.range(w * 0.28, w * 0.72), y = s.range(h * 0.3, h * 0.7), r = s.range(24, 36);
    c.circle(x, y, r);
    c.fillRadial(rgb(128, 120, 110, 0.42), rgb(128, 120, 110, 0.0), x, y, r);
  }
  // Specks of dust.
  for (int i = 0; i < 40; ++i) {
    c.circle(s.range(12, w - 12), s.range(10, h - 10), s.range(0.8, 2.2));
    c.fill(rgb(95, 85, 75, 0.75));
  }
  // Fluff: short curly grey hairs.
  for (int i = 0; i < 5; ++i) {
    // A hair extends 18 to the right of its start, so x stops at w - 30 to leave 12 free at the
    // right edge.
    const double x = s.range(20, w - 30), y = s.range(18, h - 18);
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), x, y);
    cairo_curve_to(c.cr(), x + 6, y - 8, x + 12, y + 6, x + 18, y - 2);
    c.stroke(rgb(110, 105, 100, 0.8), 1.5);
  }
  // A finger's wipe through the dust.
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), w * 0.3, h * 0.62);
  cairo_curve_to(c.cr(), w * 0.45, h * 0.45, w * 0.55, h * 0.5, w * 0.7, h * 0.36);
  // A pale, mostly transparent stroke laid over the dust. It lightens what is below and erases
  // nothing, so it has to come last.
  c.stroke(rgb(240, 240, 240, 0.35), 7);
}

void carpetDirt(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 8);
  c.fill(rgb(120, 90, 60, 0.45));
  Scatter s(19);
  for (int i = 0; i < 40; ++i) {
    c.circle(s.range(20, w - 20), s.range(12, h - 12), s.range(2, 6));
    // Every third speck, starting with the first, is the light colour: 14 of the 40.
    c.fill(i % 3 ? rgb(100, 70, 45, 0.9) : rgb(200, 170, 120, 0.9));
  }
}

void duster(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(w / 2 - 8, h * 0.45, 16, h * 0.53, 8);
  c.blob(hex("#e1a95f"));
  const Rgba cols[4] = {hex("#fd79a8"), hex("#a29bfe"), hex("#ffeaa7"), hex("#55efc4")};
  for (int i = 0; i < 9; ++i) {
    // Each feather gets its own save and restore, otherwise the rotations would add up. The origin
    // moves to the top of the handle first, and the ellipse's lower tip sits exactly on that
    // origin, so the nine feathers fan out from one point, from -60 to 60.
    c.save();
    c.translate(w / 2, h * 0.48);
    c.rotate(-60 + i * 15);
    c.ellipse(0, -h * 0.22, w * 0.14, h * 0.22);
    c.blob(cols[i % 4]);
    c.restore();
  }
}

void mop(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(w / 2 - 7, 4, 14, h * 0.72, 7);
  c.blob(hex("#0984e3"));
  for (int i = 0; i < 9; ++i) {
    // The strands are 10 wide at steps of 10.5 and run from w / 2 - 48 to w / 2 + 46, inside the
    // 100-wide yellow head. The head is drawn afterwards to cover their top ends.
    c.roundRect(w / 2 - 48 + i * 10.5, h * 0.7, 10, h * 0.29, 5);
    c.blob(i % 2 ? hex("#ffffff") : hex("#dfe6e9"), hex("#95a5a6"), 2);
  }
  c.rect(w / 2 - 50, h * 0.68, 100, 16);
  c.blob(hex("#fbc531"));
}

void vacuum(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // the nozzle at the bottom sucks the dirt; body on top
  c.roundRect(30, h - 40, w - 60, 34, 14);
  c.blob(hex("#636e72"));
  // The tube leans right on its way up and ends at half height. The body ellipse painted next
  // reaches down to 0.6 h and hides that end.
  c.poly({{w / 2 - 10, h - 40}, {w / 2 + 10, h - 40}, {w / 2 + 26, h * 0.5}, {w / 2 + 6, h * 0.5}});
  c.blob(hex("#b2bec3"));
  c.ellipse(w / 2, h * 0.34, w * 0.4, h * 0.26);
  c.fillV(hex("#ff7675"), hex("#d63031"), 0, h * 0.6, true);
  c.stroke(hex("#8e1c1c"), 5);
  c.circle(w * 0.32, h * 0.34, 22);
  c.blob(hex("#dfe6e9"), hex("#636e72"), 4);
  c.roundRect(w * 0.5, h * 0.1, w * 0.34, 18, 9);
  c.blob(hex("#2d3436"));
}

// The van's body outline (design points, y up) in a picture placed at `p`:
// a boxy van with a rounded rear, a sloping windscreen and a short bonnet.
void vanBodyPath(Canvas& c, const Place& p) {
  // Some calls below use just the x or the y of a result, with 0 for the other coordinate. That
  // works because the placement maps the two axes independently, and a rotated placement would
  // break it.
  auto P = [&](double x, double y) { return p.at(x, y); };
  cairo_t* cr = c.cr();
  // Replaces whatever path was current and leaves the finished outline on the context without
  // painting it. The caller decides what happens next: vanPart fills and strokes it, vanDust clips
  // to it.
  cairo_new_path(cr);
  const Pt a = P(76, 172), b = P(76, 380), b2 = P(106, 410), d = P(588, 410), e = P(664, 322), e2 = P(678, 300),
           f = P(680, 172), g = P(660, 156), h = P(96, 156);
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_curve_to(cr, b.x, P(0, 400).y, P(86, 0).x, b2.y, b2.x, b2.y);
  cairo_line_to(cr, d.x, d.y);
  cairo_curve_to(cr, P(620, 0).x, d.y, P(640, 0).x, P(0, 360).y, e.x, e.y);
  cairo_curve_to(cr, P(670, 0).x, P(0, 310).y, P(678, 0).x, P(0, 306).y, e2.x, e2.y);
  cairo_line_to(cr, f.x, f.y);
  // Both control points lie level with the end point, the first directly below the start, which
  // rounds the lower front corner. The lower rear corner further down works the same way.
  cairo_curve_to(cr, f.x, g.y, g.x, g.y, g.x, g.y);
  cairo_line_to(cr, h.x, h.y);
  cairo_curve_to(cr, a.x, h.y, a.x, h.y, a.x, a.y);
  cairo_close_path(cr);
}

// Looks up the frame for a part and hands it to the callback. The callback runs before this
// function returns, so it may capture the caller's locals by reference.
void vanPlace(Canvas& c, int part, std::function<void(const Place&)> draw) {
  // Centre and size of each part's picture in design units, for parts 1 to 3. vanThumb holds the
  // same table and relies on it, so a change here has to be made there too.
  static const Place places[3] = {{379, 371, 610, 300}, {458, 322, 800, 370}, {216, 167, 770, 140}};
  // The clamp keeps a part number outside 1 to 3 from indexing past the table.
  draw(places[std::clamp(part, 1, 3) - 1]);
  (void)c;
}

// The van on the screen: body x 70..670, y 150..410 (design); wheels at
// (190, 160) and (540, 160). Each part picture draws its piece there.
void vanPart(Canvas& c, const AssetEntry& e) {
  const int part = e.intParam("part", 1), k = e.intParam("i", 1);
  vanPlace(c, part, [&](const Place& p) {
    auto P = [&](double x, double y) { return p.at(x, y); };
    if (part == 2) {  // body paint
      const Rgba cols[5] = {hex("#fbc531"), hex("#74b9ff"), hex("#fd79a8"), hex("#2ecc71"), hex("#e67e22")};
      const Rgba col = cols[(k - 1) % 5];
      vanBodyPath(c, p);
      c.fillV(lighter(col, 0.2), col, P(0, 410).y, P(0, 150).y, true);
      c.stroke(ink(col), 7);
      // a bumper at each end
      for (const double bx : {70.0, 664.0}) {
        const Pt q = P(bx, 200);
        c.roundRect(q.x, q.y, 24, 26, 8);
        c.blob(hex("#b2bec3"), hex("#636e72"), 3);
      }
      for (const double wx : {190.0, 540.0}) {
        const Pt a = P(wx, 160);
        c.circle(a.x, a.y, 70);
        c.fill(hex("#2d3436"));
      }
      const Pt door0 = P(420, 370), door1 = P(520, 190);
      c.roundRect(door0.x, door0.y, door1.x - door0.x, door1.y - door0.y, 10);
      c.stroke(ink(col), 5);
      const Pt light = P(655, 250);
      c.circle(light.x, light.y, 16);
      c.blob(hex("#fff200"));
      if (k == 3) {
        for (int i = 0; i < 4; ++i) {
          const Pt q = P(150 + i * 70.0, 230 + (i % 2) * 30);
          c.heart(q.x, q.y, 34);
          c.fill(hex("#ffffff"));
        }
      } else if (k == 4) {
        const Pt a = P(90, 240), b = P(660, 240);
        c.rect(a.x, a.y, b.x - a.x, 22);
        c.fill(hex("#ffffff"));
        c.rect(a.x, a.y + 28, b.x - a.x, 10);
        c.fill(hex("#1e8449"));
      } else if (k == 5) {
        for (int i = 0; i < 4; ++i) {
          const Pt q = P(120 + i * 60.0, 200);
          c.poly({{q.x - 20, q.y + 20}, {q.x, q.y - 30}, {q.x + 20, q.y + 20}});
          c.fill(hex("#e74c3c"));
        }
      }
    } else if (part == 1) {  // windows and roof decoration
      const Rgba glass = hex("#c7ecee");
      const Pt w0 = P(120, 395), w1 = P(400, 320);
      for (int i = 0; i < 3; ++i) {
        const double x0 = w0.x + i * (w1.x - w0.x) / 3.0;
        if (k == 1) c.circle(x0 + (w1.x - w0.x) / 6.0, (w0.y + w1.y) / 2, 34);
        else c.roundRect(x0 + 6, w0.y, (w1.x - w0.x) / 3.0 - 12, w1.y - w0.y, 12);
        c.blob(glass, hex("#2d3436"), 5);
      }
      const Pt f0 = P(540, 395), f1 = P(620, 320);
      c.poly({{f0.x, f0.y}, {f1.x - 10, f0.y}, {f1.x + 20, f1.y}, {f0.x, f1.y}});
      c.blob(glass, hex("#2d3436"), 5);
      // Everything on the roof stands on it (the roof line is design y 410),
      // on feet, posts or a box, never floating above it.
      const Pt roof = P(330, 410);
      const Rgba grey = hex("#636e72");
      auto feet = [&](double half, double height) {
        for (const double side : {-1.0, 1.0}) {
          c.rect(roof.x + side * half - 6, roof.y - height, 12, height + 2);
          c.blob(grey, hex("#2d3436"), 3);
        }
      };
      if (k == 2) {  // roof rack
        feet(150, 22);
        c.rect(roof.x - 180, roof.y - 32, 360, 12);
        c.blob(grey);
        for (int i = 0; i < 3; ++i) {
          c.roundRect(roof.x - 150 + i * 110, roof.y - 74, 90, 42, 8);
          c.blob(i % 2 ? hex("#e67e22") : hex("#8e44ad"));
        }
      } else if (k == 3) {  // surfboard
        feet(120, 14);
        c.ellipse(roof.x, roof.y - 28, 230, 16);
        c.blob(hex("#00cec9"));
        c.rect(roof.x - 226, roof.y - 31, 452, 6);
        c.fill(hex("#ffffff"));
      } else if (k == 4) {  // siren light
        c.roundRect(roof.x - 40, roof.y - 66, 80, 58, 24);
        c.blob(hex("#e74c3c"));
        c.rect(roof.x - 55, roof.y - 16, 110, 16);
        c.blob(grey);
      } else if (k == 5) {  // flowers in a window box on the roof
        for (int i = 0; i < 5; ++i) {
          const double fx = roof.x - 160 + i * 80;
          c.poly({{fx, roof.y - 20}, {fx, roof.y - 44}}, false);
          c.stroke(hex("#1e8449"), 5);
          for (int pp = 0; pp < 5; ++pp) {
            c.circle(fx + std::cos(pp * 1.256) * 12, roof.y - 50 + std::sin(pp * 1.256) * 12, 10);
            c.blob(i % 2 ? hex("#fd79a8") : hex("#fdcb6e"));
          }
          c.circle(fx, roof.y - 50, 7);
          c.fill(hex("#e17055"));
        }
        c.roundRect(roof.x - 190, roof.y - 24, 380, 26, 6);
        c.blob(hex("#27ae60"));
      } else if (k == 6) {  // star sign
        feet(70, 20);
        board(c, roof.x - 110, roof.y - 104, 220, 86, hex("#6c5ce7"), false, 20);
        c.star(roof.x, roof.y - 61, 30, 13, 5);
        c.blob(hex("#fbc531"));
      }
    } else {  // wheels
      const Rgba hubs[5] = {hex("#dfe6e9"), hex("#e74c3c"), hex("#fbc531"), hex("#0984e3"), hex("#fd79a8")};
      for (const double wx : {190.0, 540.0}) {
        const Pt a = P(wx, 160);
        c.circle(a.x, a.y, 58);
        c.blob(hex("#2d3436"), hex("#000000"), 5);
        c.circle(a.x, a.y, 30);
        c.blob(hubs[(k - 1) % 5], hex("#636e72"), 3);
        if (k == 2) {
          c.star(a.x, a.y, 24, 10, 5);
          c.fill(hex("#ffffff"));
        } else if (k == 4) {
          cairo_new_path(c.cr());
          for (double t = 0; t < 3 * kPi; t += 0.2) cairo_line_to(c.cr(), a.x + std::cos(t) * t * 2.6, a.y + std::sin(t) * t * 2.6);
          c.stroke(hex("#ffffff"), 3);
        } else if (k == 5) {
          for (int pp = 0; pp < 5; ++pp) {
            c.circle(a.x + std::cos(pp * 1.256) * 12, a.y + std::sin(pp * 1.256) * 12, 8);
            c.fill(hex("#ffffff"));
          }
        } else {
          c.circle(a.x, a.y, 8);
          c.fill(hex("#636e72"));
        }
      }
    }
  });
}

// An item card shows what tapping it changes: the paints show the whole van
// in that colour; the roof things and the hubs show their own part close up,
// the roof things on a plain white van roof, so that no card shows a body
// colour the van may not have.
void vanThumb(Canvas& c, const AssetEntry& e) {
  const int part = e.intParam("part", 1), k = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  const int count = part == 1 ? 6 : 5;
  pressableBase(c, 0, 0, w, h, hex("#dff9fb"), true);
  if (k > count) return;  // a blank card: the panel parks it and never shows it
  static const Place places[3] = {{379, 371, 610, 300}, {458, 322, 800, 370}, {216, 167, 770, 140}};
  // The design rectangle the card shows: left, top (design y) and width.
  struct View {
    double left, top, width;
  };
  static const View views[3] = {{90, 530, 560}, {50, 520, 640}, {118, 232, 144}};
  const View& v = views[part - 1];
  const double scale = (w - 24) / v.width;
  const double depth = std::max(3.0, h * 0.07);
  const double contentH = (v.top - (part == 2 ? 80 : part == 1 ? 300 : 88)) * scale;
  c.save();
  c.roundRect(6, 6, w - 12, h - depth - 12, 14);
  cairo_clip(c.cr());
  c.translate(12, (h - depth - contentH) / 2);
  c.scale(scale, scale);
  c.translate(-v.left, -(768 - v.top));
  auto drawPart = [&](int pp, int item) {
    const Place& p = places[pp - 1];
    AssetEntry entry;
    entry.params = {{"part", pp}, {"i", item}};
    c.save();
    // the part picture at its design place in a screen-sized frame
    c.translate(p.cx - p.w / 2, 768 - p.cy - p.h / 2);
    vanPart(c, entry);
    c.restore();
  };
  if (part == 2) {
    for (int pp : {2, 3, 1}) drawPart(pp, pp == 2 ? k : 1);
  } else if (part == 1) {
    const Place& body = places[1];
    c.save();
    c.translate(body.cx - body.w / 2, 768 - body.cy - body.h / 2);
    vanBodyPath(c, body);
    c.blob(hex("#ffffff"), hex("#636e72"), 7);
    c.restore();
    drawPart(1, k);
  } else {
    drawPart(3, k);
  }
  c.restore();
}

void vanDust(Canvas& c, const AssetEntry&) {
  const Place p{381, 298, 640, 300};
  Scatter s(41);
  // Everything stays on the van: the dirt is clipped to the body's outline.
  c.save();
  // Uses the same outline as the body paint, so dirt and van agree as long as the shape lives in
  // one function. A cairo clip can only be narrowed, so it is set inside a save and lifted by the
  // restore at the end.
  vanBodyPath(c, p);
  cairo_clip(c.cr());
  // A dusty haze over the whole body, heavier towards the bottom.
  c.rect(0, 0, c.width(), c.height());
  c.fillV(rgb(150, 120, 80, 0.12), rgb(120, 85, 50, 0.45), p.py(410), p.py(160));
  // Mud thrown up by the wheels: splashes along the bottom and over the arches.
  for (const double wx : {190.0, 540.0}) {
    for (int i = 0; i < 9; ++i) {
      // Angles between 27 and 153 degrees give the arc above the wheel, since design y points up.
      // The distance of 78 or more puts the splash centres outside the arch's radius of 70.
      const double a = s.range(0.15, 0.85) * kPi;
      const double r = s.range(78, 110);
      const Pt q = p.at(wx + std::cos(a) * r, 160 + std::sin(a) * r);
      std::vector<Pt> splash;
      const double size = s.range(10, 20);
      for (int k = 0; k < 8; ++k) {
        // Eight points 45 degrees apart, each at its own distance from the centre, give an
        // irregular blot once smoothed.
        const double b = k * kPi / 4, rr = size * s.range(0.7, 1.1);
        splash.push_back({q.x + std::cos(b) * rr, q.y + std::sin(b) * rr});
      }
      c.smooth(splash);
      c.fill(rgb(110, 75, 40, 0.85));
      c.circle(q.x + s.range(-24, 24), q.y + s.range(-24, 24), s.range(3, 6));
      c.fill(rgb(110, 75, 40, 0.8));
    }
  }
  // Mud runs dripping down from the lower edge of the windows.
  for (int i = 0; i < 5; ++i) {
    // The runs start at design y 290 to 310, just under the side windows, which end at 320. Their
    // length is added in picture coordinates, so they go down.
    const Pt top = p.at(s.range(110, 620), s.range(290, 310));
    const double len = s.range(20, 45);
    c.roundRect(top.x - 3, top.y, 6, len, 3);
    c.fill(rgb(120, 85, 50, 0.5));
    c.circle(top.x, top.y + len, 4.5);
    c.fill(rgb(120, 85, 50, 0.5));
  }
  // Specks of dirt everywhere.
  for (int i = 0; i < 90; ++i) {
    const Pt q = p.at(s.range(80, 675), s.range(160, 410));
    c.circle(q.x, q.y, s.range(1.5, 4));
    c.fill(rgb(100, 70, 45, 0.8));
  }
  c.restore();
}

void scratch(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  Scatter s(unsigned(e.intParam("i", 1)) * 17);
  // Three long scrapes across the paint, like a branch dragged along the van:
  // a dark groove, tapering at both ends, with bare bright metal in it.
  for (int i = 0; i < 3; ++i) {
    // The scrapes sit around 0.22, 0.44 and 0.66 of the height, shifted by up to 3. The right end
    // lies 6 to 12 lower than the left, so all three slant the same way.
    const double y0 = h * (0.22 + 0.22 * i) + s.range(-3, 3), y1 = y0 + s.range(6, 12);
    // Scratch 2 sits at the van's rear edge: its scrapes start where the paint does.
    const double start = e.intParam("i", 1) == 2 ? 34 : 6;
    const double x0 = start + s.range(0, 8), x1 = w - 6 - s.range(0, 8);
    std::vector<Pt> upper, lower;
    constexpr int kSteps = 8;
    for (int k = 0; k <= kSteps; ++k) {
      const double t = double(k) / kSteps;
      const double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t + s.range(-1.5, 1.5);
      // Half the groove's width: 0.3 at both ends, where the sine is zero, and 2.9 in the middle.
      // The added 0.3 keeps the tips from shrinking to nothing.
      const double half = 2.6 * std::sin(t * kPi) + 0.3;
      upper.push_back({x, y - half});
      lower.push_back({x, y + half});
    }
    std::vector<Pt> groove = upper;
    // The lower edge is appended in reverse, so the outline goes right along the top and back left
    // along the bottom. In the original order it would cross itself. The upper edge is copied
    // first because the highlight below still needs it.
    groove.insert(groove.end(), lower.rbegin(), lower.rend());
    c.poly(groove);
    c.fill(rgb(60, 60, 70, 0.9));
    c.poly(upper, false);
    c.stroke(rgb(235, 240, 245, 0.95), 1.6);
    // chips of paint knocked off beside the scrape
    for (int k = 0; k < 3; ++k) {
      const double t = s.range(0.2, 0.8);
      // The chips lie 3 to 6 below the scrape's centre line and keep away from its first and last
      // fifth.
      c.circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + s.range(3, 6), s.range(1, 2));
      c.fill(rgb(235, 240, 245, 0.9));
    }
  }
}

void sponge(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(6, 14, w - 12, h - 20, 22);
  c.fillV(hex("#fff200"), hex("#f6b93b"), 0, h, true);
  c.stroke(hex("#b7791f"), 4);
  Scatter s(8);
  for (int i = 0; i < 12; ++i) {
    c.circle(s.range(20, w - 20), s.range(28, h - 16), s.range(3, 6));
    c.fill(hex("#e1b12c"));
  }
  for (int i = 0; i < 4; ++i) {
    // Foam bubbles at x 20, 52, 84 and 116, centred on the sponge's top edge. These positions are
    // fixed and don't follow the canvas width.
    c.circle(20 + i * 32.0, 14, 10);
    c.blob(hex("#ffffff"), hex("#74b9ff"), 2);
  }
}

void hose(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // nozzle at the left end, the hose runs off to the right
  c.rect(150, h / 2 - 12, w - 150, 24);
  c.fillV(hex("#55efc4"), hex("#00b894"), h / 2 - 12, h / 2 + 12, true);
  c.stroke(hex("#006b5a"), 3);
  // The nozzle ends at x 160, 10 past the start of the hose, and is drawn later so that it covers
  // the hose's cut end.
  c.roundRect(10, h / 2 - 22, 150, 44, 14);
  c.fillV(hex("#fdcb6e"), hex("#e17055"), h / 2 - 22, h / 2 + 22, true);
  c.stroke(hex("#8e3b24"), 4);
  c.roundRect(0, h / 2 - 12, 24, 24, 6);
  c.blob(hex("#636e72"));
  c.roundRect(70, h / 2 + 16, 30, 36, 8);
  c.blob(hex("#e17055"));
}

void polisher(Canvas& c, const AssetEntry& e) {
  const bool on = e.intParam("on", 0) != 0;
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h - 26, w / 2 - 8, 20);
  c.blob(hex("#dfe6e9"), hex("#636e72"), 4);
  c.roundRect(w * 0.22, h * 0.3, w * 0.56, h * 0.44, 18);
  c.fillV(hex("#fab1a0"), hex("#e17055"), 0, h, true);
  c.stroke(hex("#8e3b24"), 4);
  c.roundRect(w * 0.3, 8, w * 0.4, h * 0.24, 10);
  c.blob(hex("#2d3436"));
  if (on) {
    for (int i = 0; i < 3; ++i) {
      cairo_new_path(c.cr());
      // Three arcs of 45 degrees, starting 108 degrees apart, around the centre of the pad and
      // slightly wider than it. Without the new path, cairo would draw a line from the previous
      // point to the start of each arc.
      cairo_arc(c.cr(), w / 2, h - 26, w / 2 - 2 + i * 0.0, (0.1 + i * 0.6) * kPi, (0.35 + i * 0.6) * kPi);
      c.stroke(hex("#fbc531"), 4);
    }
  }
}

void panel(Canvas& c, const AssetEntry&) { board(c, 0, 0, c.width(), c.height(), hex("#0abde3"), false, 26); }

// The button numbers match the part numbers of vanPart: 1 for windows and roof, 2 for paint,
// anything else for wheels.
void groupButton(Canvas& c, const AssetEntry& e) {
  const int k = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, hex("#ffeaa7"), true);
  const double cx = w / 2, cy = h / 2 - 4;
  if (k == 1) {  // windows and roof
    c.roundRect(cx - 40, cy - 20, 80, 40, 8);
    c.blob(hex("#c7ecee"), hex("#2d3436"), 4);
    c.rect(cx - 46, cy - 34, 92, 10);
    c.blob(hex("#636e72"));
  } else if (k == 2) {  // paint
    c.poly({{cx - 26, cy - 20}, {cx + 26, cy - 20}, {cx + 20, cy + 30}, {cx - 20, cy + 30}});
    c.blob(hex("#fd79a8"));
    // Painted over the top edge of the bucket, so its flat rim turns into a round opening.
    c.ellipse(cx, cy - 20, 26, 8);
    c.blob(hex("#e84393"));
    c.drop(cx + 34, cy + 6, 12, 18);
    c.fill(hex("#e84393"));
  } else {  // wheel
    c.circle(cx, cy, 32);
    c.blob(hex("#2d3436"), hex("#000000"), 4);
    c.circle(cx, cy, 14);
    c.blob(hex("#dfe6e9"));
  }
}

void ocrBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#48dbfb"), hex("#c7ecee"));
  c.cloud(860, 90, 60);
  c.rect(0, 120, w, 380);
  c.fill(hex("#f5f6fa"));
  for (double x = 0; x < w; x += 64)
    for (double y = 120; y < 500; y += 64) {
      c.rect(x + 2, y + 2, 60, 60);
      c.fill(((int(x / 64) + int(y / 64)) % 2) ? hex("#dff9fb") : hex("#ffffff"));
    }
  // the car wash's sign, said with a picture: a van in bubbles under a shower
  board(c, 300, 30, 420, 90, hex("#00b894"), false, 20);
  c.roundRect(440, 58, 130, 40, 12);
  c.blob(hex("#ffffff"), hex("#006b5a"), 4);
  c.roundRect(540, 66, 34, 22, 6);
  c.blob(hex("#ffffff"), hex("#006b5a"), 4);
  for (const double x : {462.0, 492.0, 522.0}) {
    c.roundRect(x - 11, 64, 22, 14, 4);
    c.fill(hex("#74b9ff"));
  }
  for (const double x : {470.0, 548.0}) {
    c.circle(x, 100, 11);
    c.blob(hex("#2d3436"), hex("#000000"), 2);
  }
  for (const Pt b : {Pt{430, 60}, Pt{418, 84}, Pt{588, 56}, Pt{600, 82}, Pt{586, 104}}) {
    c.circle(b.x, b.y, 9);
    c.blob(alpha(hex("#ffffff"), 0.9), hex("#74b9ff"), 2);
  }
  for (int i = 0; i < 4; ++i) {
    c.drop(470 + i * 24.0, 44, 9, 14);
    c.blob(hex("#74b9ff"), hex("#0652dd"), 2);
  }
  // the hose reel on the wall, left of where the decoration panels slide in
  c.circle(770, 285, 50);
  c.blob(hex("#00b894"));
  c.circle(770, 285, 22);
  c.blob(hex("#dfe6e9"));
  c.rect(0, 500, w, h - 500);
  c.fillV(hex("#95a5a6"), hex("#7f8c8d"), 500, h);
  for (int i = 0; i < 6; ++i) {
    c.ellipse(100 + i * 170.0, 660 + (i % 2) * 40, 60, 14);
    c.fill(alpha(hex("#74b9ff"), 0.5));
  }
}

void busShadow(Canvas& c, const AssetEntry&) { c.shadow(c.width() / 2.0, c.height() / 2.0, c.width() / 2.0 - 6, c.height() / 2.0 - 6, 0.35); }

}  // namespace

// The painters have internal linkage, so other source files reach them through this table. Each
// name is the key a picture is looked up by, and renaming one means renaming it wherever it is
// used.
void registerLevel9Painters(PainterTable& t) {
  t.add("l9.icr_bg", icrBg);
  t.add("l9.container", container);
  t.add("l9.trash", trash);
  t.add("l9.toy", toy);
  t.add("l9.cloth", cloth);
  t.add("l9.cobweb", cobweb);
  t.add("l9.puddle", puddle);
  t.add("l9.spray_spot", spraySpot);
  t.add("l9.towel_dust", towelDust);
  t.add("l9.carpet_dirt", carpetDirt);
  t.add("l9.duster", duster);
  t.add("l9.mop", mop);
  t.add("l9.vacuum", vacuum);
  t.add("l9.ocr_bg", ocrBg);
  t.add("l9.bus_shadow", busShadow);
  t.add("l9.van_part", vanPart);
  t.add("l9.van_thumb", vanThumb);
  t.add("l9.van_dust", vanDust);
  t.add("l9.scratch", scratch);
  t.add("l9.sponge", sponge);
  t.add("l9.hose", hose);
  t.add("l9.polisher", polisher);
  t.add("l9.panel", panel);
  t.add("l9.group_button", groupButton);
}

}  // namespace busyday::assets
