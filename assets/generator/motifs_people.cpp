// Motifs of people and what they use: faces, dress-up clothes, first-aid
// tools, and the boards that panels are made of.
#include "motifs.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {
// Draws people and their things as layered vector shapes, back to front, so the order of calls
// decides what covers what. Faces, boards and first-aid tools are placed straight from the
// caller's box or radius. Clothes are instead drawn at fixed coordinates in a natural frame for
// their category, which wearItem scales into the box through fitted. Y grows downwards throughout,
// so angles between 0 and pi lie below a centre and those between pi and 2 pi above it.
constexpr double kPi = 3.14159265358979323846;

// Runs `draw` in a w0 x h0 frame fitted (centred, aspect kept) into the box.
template <typename F>
void fitted(Canvas& c, double x, double y, double w, double h, double w0, double h0, F draw) {
  // The smaller ratio makes both sides fit, and the translation shares out the space left over. A
  // 280 x 300 frame in a 140 x 300 box gets k = 0.5, is drawn 140 x 150 and starts 75 below the
  // box's top.
  const double k = std::min(w / w0, h / h0);
  c.save();
  c.translate(x + (w - w0 * k) / 2, y + (h - h0 * k) / 2);
  c.scale(k, k);
  draw();
  c.restore();
}
}  // namespace

void board(Canvas& c, double x, double y, double w, double h, Rgba colour, bool wood, double radius) {
  // The shadow ends at y + h - 2 and the body drawn over it at y + h - 7, so 5 pixels of shade
  // show along the bottom. At the sides the body is one pixel wider and hides it.
  c.roundRect(x + 4, y + 8, w - 8, h - 10, radius);
  c.fill(alpha(hex("#000000"), 0.25));
  c.roundRect(x + 3, y + 3, w - 6, h - 10, radius);
  // The last argument keeps the path, so that the stroke below outlines the same shape.
  c.fillV(lighter(colour, 0.15), darker(colour, 0.08), y, y + h, true);
  c.stroke(darker(colour, 0.5), std::max(3.0, c.line()));
  if (wood) {
    // Plank lines start 40 below the top and stop short of the last 30: a height of 200 gets them
    // at 40, 86 and 132, and a height of 70 or less gets none.
    for (double yy = y + 40; yy < y + h - 30; yy += 46) {
      c.poly({{x + 14, yy}, {x + w - 14, yy}}, false);
      c.stroke(alpha(darker(colour, 0.3), 0.5), 2.5);
    }
  }
  // The inner line's radius is 10 less than the board's, to follow its corners, but at least 4: 24
  // gives 14, and 8 gives 4.
  c.roundRect(x + 14, y + 14, w - 28, h - 32, std::max(4.0, radius - 10));
  c.stroke(alpha(hex("#ffffff"), 0.5), 3);
}

void headBand(Canvas& c, double x, double y, double w, double h, double radius, double height, Rgba colour) {
  c.save();
  c.roundRect(x, y, w, h, radius);
  // The clip gives the band its rounded top corners, while the rectangle's lower edge cuts it
  // straight at y + height. The restore below also lifts the clip; without it later drawing would
  // stay confined to this box.
  cairo_clip(c.cr());
  c.rect(0, 0, c.width(), y + height);
  c.fillV(lighter(colour, 0.2), colour, 0, y + height);
  c.restore();
}

void childFace(Canvas& c, double cx, double cy, double r, const FaceStyle& s) {
  if (s.hair_on) {
    // This disc lies behind the head and is a little larger and higher, so it shows as a rim 0.18
    // r wide at the top and only 0.02 r at the chin.
    c.circle(cx, cy - r * 0.08, r * 1.1);
    c.blob(s.hair);
  }
  // The ears come before the face disc, which then covers their inner halves.
  c.circle(cx - r * 0.98, cy + r * 0.05, r * 0.2);
  c.blob(s.skin);
  c.circle(cx + r * 0.98, cy + r * 0.05, r * 0.2);
  c.blob(s.skin);
  c.circle(cx, cy, r);
  c.blob(s.skin);
  if (s.hair_on) {
    // The fringe goes over the face but before the eyes, so it hides the top of the forehead and
    // never the eyes.
    std::vector<Pt> fringe = {{cx - r * 1.02, cy - r * 0.1}, {cx - r * 0.8, cy - r * 0.82}, {cx, cy - r * 1.14},
                              {cx + r * 0.8, cy - r * 0.82}, {cx + r * 1.02, cy - r * 0.1}, {cx + r * 0.55, cy - r * 0.5},
                              {cx + r * 0.1, cy - r * 0.36}, {cx - r * 0.4, cy - r * 0.55}};
    c.smooth(fringe);
    c.blob(s.hair);
  }
  const Rgba dark = hex("#2d3436");
  for (int side = -1; side <= 1; side += 2) {
    const double ex = cx + side * r * 0.36, ey = cy + r * 0.02;
    if (s.eyesClosed) {
      // cairo_arc draws a line from the current point if there is one, so the path is emptied
      // first.
      cairo_new_path(c.cr());
      // The angles run through pi / 2, the lowest point, so a closed eye is a curve that sags in
      // the middle.
      cairo_arc(c.cr(), ex, ey - r * 0.05, r * 0.15, 0.15 * kPi, 0.85 * kPi);
      // The lower limit of 2 keeps the line visible on small faces; it applies below a radius of
      // about 33.
      c.stroke(dark, std::max(2.0, r * 0.06));
    } else {
      c.ellipse(ex, ey, r * 0.13, r * 0.16);
      c.fill(dark);
      c.circle(ex + r * 0.04, ey - r * 0.05, r * 0.045);
      c.fill(hex("#ffffff"));
    }
    c.ellipse(cx + side * r * 0.55, cy + r * 0.34, r * 0.16, r * 0.1);
    c.fill(alpha(hex("#ff7675"), 0.45));
  }
  cairo_new_path(c.cr());
  // The sad mouth passes through 1.5 pi and arches upwards, the smile through 0.5 pi and sags. The
  // sad centre is set lower, at 0.62 r, because its arc lies above the centre.
  if (s.sad) cairo_arc(c.cr(), cx, cy + r * 0.62, r * 0.22, 1.2 * kPi, 1.8 * kPi);
  else cairo_arc(c.cr(), cx, cy + r * 0.3, r * 0.3, 0.2 * kPi, 0.8 * kPi);
  c.stroke(hex("#c0392b"), std::max(2.0, r * 0.07));
}

// ---- dress-up clothes -------------------------------------------------------
// Natural frames (pixels), matching the worn pictures: hair 280 x 300, T-shirt
// 300 x 210, trousers 210 x 230, shoes 210 x 70; their placement on the child
// follows the worn positions, so the frames line up with the body picture.

namespace {

void hairStyle(Canvas& c, int item, bool thumb) {
  const double hx = 140, hy = 193, r = 88;  // head centre and radius in the hair frame
  // A thumbnail has no child behind it, so a bald face is painted first, outside the group, where
  // the cut-out below cannot erase it.
  if (thumb) childFace(c, hx, hy, r, FaceStyle{.skin = hex("#ffdbac"), .hair_on = false});
  const Rgba cols[5] = {hex("#6d3b1e"), hex("#f6d365"), hex("#e8590c"), hex("#2d2a26"), hex("#8d5524")};
  // Items count from 1, and item must not be lower, or the index turns negative. Item 6 would
  // reuse the first colour with the ponytail shape.
  const Rgba col = cols[(item - 1) % 5];
  // The hair is collected in a group of its own, so that cutting out the face removes hair only
  // and not the picture underneath.
  cairo_push_group(c.cr());
  switch (item) {
    case 1:  // bob
      c.roundRect(hx - r * 1.2, hy - r * 1.25, r * 2.4, r * 2.0, r * 0.8);
      c.blob(col);
      break;
    case 2: {  // long hair, down to the shoulders: rounded on top, its ends just inside the frame
      // With r = 88 the hair spans x from about 36 to 244 and y from about 86 to 296, which leaves
      // 4 pixels of the 300 high frame for the outline.
      const double x0 = hx - r * 1.18, x1 = hx + r * 1.18, top = hy - r * 1.22, bottom = 296;
      const double crown = r * 0.9, ends = r * 0.3;
      cairo_t* cr = c.cr();
      cairo_new_path(cr);
      cairo_move_to(cr, x0, bottom - ends);
      // Each arc is joined to the previous point by a straight line, so these four corners in
      // clockwise order also draw the sides.
      cairo_arc(cr, x0 + crown, top + crown, crown, kPi, 1.5 * kPi);
      cairo_arc(cr, x1 - crown, top + crown, crown, 1.5 * kPi, 2 * kPi);
      cairo_arc(cr, x1 - ends, bottom - ends, ends, 0, 0.5 * kPi);
      cairo_arc(cr, x0 + ends, bottom - ends, ends, 0.5 * kPi, kPi);
      cairo_close_path(cr);
      c.blob(col);
      break;
    }
    case 3:  // pigtails
      c.circle(hx, hy - r * 0.2, r * 1.12);
      c.blob(col);
      for (int side = -1; side <= 1; side += 2) {
        c.ellipse(hx + side * r * 1.25, hy + r * 0.45, r * 0.28, r * 0.6);
        c.blob(col);
        c.circle(hx + side * r * 1.12, hy - r * 0.05, r * 0.14);
        c.blob(hex("#74b9ff"));
      }
      break;
    case 4:  // afro
      for (int i = 0; i < 14; ++i) {
        // The 14 puffs have 13 gaps between them, hence the division by 13. They run from -1.1 pi
        // to 0.1 pi, over the top of the head, ending slightly below the arc's centre on both
        // sides.
        const double a = -kPi * 1.1 + i * kPi * 1.2 / 13;
        c.circle(hx + std::cos(a) * r * 1.0, hy - r * 0.15 + std::sin(a) * r * 0.95, r * 0.38);
        c.blob(col);
      }
      break;
    default:  // ponytail
      // The tail is drawn before the cap so that the cap covers its root; the tie then goes on top
      // of both.
      c.ellipse(hx + r * 1.05, hy - r * 0.2, r * 0.35, r * 0.75);
      c.blob(col);
      c.circle(hx, hy - r * 0.2, r * 1.1);
      c.blob(col);
      c.circle(hx + r * 0.9, hy - r * 0.75, r * 0.15);
      c.blob(hex("#e84393"));
      break;
  }
  // Cut the face out below the fringe so the child's face shows, the brows
  // (up to 0.64 r above the head's centre on the worn child) included.
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_DEST_OUT);
  // The opening reaches down to 193 + 1.4 x 88, about 316, past the frame's bottom edge of 300.
  // Long hair is thereby left as two separate sides instead of closing under the chin.
  std::vector<Pt> face = {{hx - r * 0.88, hy + r * 0.2}, {hx - r * 0.86, hy - r * 0.52}, {hx - r * 0.5, hy - r * 0.76},
                          {hx, hy - r * 0.66}, {hx + r * 0.5, hy - r * 0.78}, {hx + r * 0.86, hy - r * 0.54},
                          {hx + r * 0.9, hy + r * 0.2}, {hx + r * 0.6, hy + r * 1.4}, {hx - r * 0.6, hy + r * 1.4}};
  c.smooth(face);
  // With DEST_OUT only the opacity of the fill matters, not its colour: opaque black removes the
  // hair completely.
  c.fill(hex("#000000"));
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_OVER);
  cairo_pop_group_to_source(c.cr());
  cairo_paint(c.cr());
}

void tshirt(Canvas& c, int item) {
  const Rgba cols[5] = {hex("#e74c3c"), hex("#fbc531"), hex("#9b59b6"), hex("#27ae60"), hex("#3498db")};
  const Rgba col = cols[(item - 1) % 5];
  std::vector<Pt> p = {{105, 28}, {128, 22}, {150, 40}, {172, 22}, {195, 28}, {262, 58}, {286, 112}, {236, 128},
                       {226, 104}, {226, 204}, {74, 204}, {74, 104}, {64, 128}, {14, 112}, {38, 58}};
  c.poly(p);
  // The body is filled and outlined first, and the item's decoration goes over it inside that
  // outline.
  c.blob(col);
  if (item == 4) {  // hoodie pocket and strings
    c.roundRect(100, 140, 100, 50, 18);
    c.blob(darker(col, 0.12));
    c.poly({{135, 40}, {132, 90}}, false);
    c.stroke(hex("#ffffff"), 4);
    c.poly({{165, 40}, {168, 90}}, false);
    c.stroke(hex("#ffffff"), 4);
  } else if (item == 1) {
    c.star(150, 112, 38, 16, 5);
    c.blob(hex("#fff200"));
  } else if (item == 2) {
    c.sun(150, 112, 24, true);
  } else if (item == 3) {
    for (int i = 0; i < 4; ++i) {
      // The stripes run from x 76 to 224, just inside the body's edges at 74 and 226, so the side
      // outlines stay uncovered. The last one spans y 172 to 186, above the hem at 204.
      c.rect(76, 70 + i * 34, 148, 14);
      c.fill(alpha(hex("#ffffff"), 0.8));
    }
  } else {  // plain, with a breast pocket and a white band round the hem
    c.roundRect(176, 84, 34, 32, 6);
    c.blob(darker(col, 0.12));
    c.rect(74, 180, 152, 12);
    c.fill(alpha(hex("#ffffff"), 0.85));
  }
  // The neck opening comes last so that no pattern or hoodie string runs across it.
  c.ellipse(150, 30, 24, 10);
  c.fill(alpha(darker(col, 0.25), 0.8));
}

void trousers(Canvas& c, int item) {
  const Rgba cols[5] = {hex("#2e86de"), hex("#fd79a8"), hex("#27ae60"), hex("#e67e22"), hex("#7f8c8d")};
  const Rgba col = cols[(item - 1) % 5];
  if (item == 2) {  // skirt
    c.poly({{62, 62}, {148, 62}, {190, 150}, {20, 150}});
    c.blob(col);
    for (int i = 0; i < 5; ++i) {
      // The pleats are 18 apart at the waist and 32 apart at the hem, so they fan out with the
      // skirt. The .0 is needed because braces do not accept a computed int as a double.
      c.poly({{70 + i * 18.0, 66}, {40 + i * 32.0, 148}}, false);
      c.stroke(alpha(darker(col, 0.3), 0.7), 3);
    }
    c.rect(60, 56, 90, 14);
    c.blob(darker(col, 0.15));
    return;
  }
  // Long trousers stop at the top of the shoes, which show below them.
  const double bottom = item == 3 ? 140 : 196;
  // The legs part at y 110, so a bottom of 140 leaves short legs of 30 while 196 leaves 86.
  c.poly({{60, 60}, {150, 60}, {160, bottom}, {112, bottom}, {105, 110}, {98, bottom}, {50, bottom}});
  c.blob(col);
  // The waistband is drawn over the finished legs and hides their top edge.
  c.rect(58, 56, 94, 14);
  c.blob(darker(col, 0.2));
  if (item == 1) {
    c.poly({{105, 70}, {105, 100}}, false);
    c.stroke(hex("#f6e58d"), 2.5);
  }
  if (item == 4) {
    c.roundRect(60, 150, 30, 26, 6);
    c.blob(hex("#f9ca24"));
    c.roundRect(122, 120, 28, 24, 6);
    c.blob(hex("#74b9ff"));
  }
}

void shoes(Canvas& c, int item) {
  const Rgba cols[5] = {hex("#e74c3c"), hex("#fd79a8"), hex("#fbc531"), hex("#0984e3"), hex("#8d5524")};
  const Rgba col = cols[(item - 1) % 5];
  for (int side = -1; side <= 1; side += 2) {
    // The shoes are centred at x 63 and 147. The extra side * 4 below pushes each foot outwards,
    // to 27..91 and 119..183, which leaves a gap of 28 between them.
    const double cx = 105 + side * 42;
    if (item == 3) {  // rain boots
      // The boot's shaft reaches down to y 58 and the foot starts at 36, so the foot drawn next
      // covers the joint.
      c.roundRect(cx - 20, 2, 40, 56, 8);
      c.blob(col);
    }
    c.roundRect(cx - 32 + side * 4, 36, 64, 30, 14);
    c.blob(col);
    if (item == 1) {
      c.rect(cx - 30 + side * 4, 58, 60, 7);
      c.fill(hex("#ffffff"));
      c.poly({{cx - 10, 42}, {cx + 10, 42}}, false);
      c.stroke(hex("#ffffff"), 3);
    } else if (item == 2) {
      c.circle(cx, 40, 6);
      c.blob(hex("#ffffff"));
    } else if (item == 4) {
      c.poly({{cx - 20, 40}, {cx + 20, 56}}, false);
      c.stroke(hex("#74b9ff"), 5);
    }
  }
}

}  // namespace

void wearItem(Canvas& c, int category, int item, double x, double y, double w, double h, bool thumb) {
  // The rows are in category order and must match the branches below, since each drawing uses the
  // coordinates of its own frame.
  static const double frames[4][2] = {{280, 300}, {300, 210}, {210, 230}, {210, 70}};
  // A category outside 1..4 is moved to the nearest one, so 0 draws hair and 9 draws shoes; item
  // is passed on unchecked.
  const int k = std::clamp(category, 1, 4) - 1;
  fitted(c, x, y, w, h, frames[k][0], frames[k][1], [&] {
    if (k == 0) hairStyle(c, item, thumb);
    else if (k == 1) tshirt(c, item);
    else if (k == 2) trousers(c, item);
    else shoes(c, item);
  });
}

void aidTool(Canvas& c, int kind, double x, double y, double w, double h) {
  // Only the tissue uses s and so keeps its proportions; the other tools stretch with the box.
  const double cx = x + w / 2, cy = y + h / 2, s = std::min(w, h);
  switch (kind) {
    case 1:  // tissue
      c.poly({{cx - s * 0.4, cy - s * 0.3}, {cx + s * 0.3, cy - s * 0.4}, {cx + s * 0.42, cy + s * 0.32}, {cx - s * 0.3, cy + s * 0.42}});
      c.blob(hex("#ffffff"), hex("#74b9ff"), 3);
      c.poly({{cx - s * 0.35, cy}, {cx + s * 0.36, cy - s * 0.04}}, false);
      c.stroke(hex("#c7ecee"), 3);
      break;
    case 2: {  // eye dropper, tip at the bottom
      c.roundRect(cx - w * 0.3, y + h * 0.02, w * 0.6, h * 0.3, w * 0.28);
      c.blob(hex("#e84393"));
      c.rect(cx - w * 0.22, y + h * 0.3, w * 0.44, h * 0.06);
      c.blob(hex("#636e72"));
      c.poly({{cx - w * 0.18, y + h * 0.36}, {cx + w * 0.18, y + h * 0.36}, {cx + w * 0.06, y + h * 0.98}, {cx - w * 0.06, y + h * 0.98}});
      c.blob(alpha(hex("#dff9fb"), 0.95), hex("#0984e3"), 2.5);
      c.rect(cx - w * 0.1, y + h * 0.6, w * 0.2, h * 0.25);
      c.fill(alpha(hex("#48dbfb"), 0.8));
      break;
    }
    case 3:  // plaster
      c.roundRect(x + w * 0.04, cy - h * 0.3, w * 0.92, h * 0.6, h * 0.28);
      c.blob(hex("#f8c291"));
      c.roundRect(cx - w * 0.16, cy - h * 0.24, w * 0.32, h * 0.48, 6);
      c.blob(hex("#ffffff"));
      for (int i = 0; i < 4; ++i) {
        // The added 0.52 carries the last two holes across the pad: they lie at 0.14, 0.19, 0.76
        // and 0.81 of the width, and the pad covers 0.34 to 0.66.
        c.circle(x + w * (0.14 + i * 0.05 + (i > 1 ? 0.52 : 0)), cy, 2);
        c.fill(darker(hex("#f8c291"), 0.3));
      }
      break;
    case 4: {  // tweezers, tips at the bottom left
      c.save();
      // With the origin moved to the box's centre the tool turns about its own middle; the
      // clockwise turn swings the lower tips to the left.
      c.translate(cx, cy);
      c.rotate(28);
      for (int side = -1; side <= 1; side += 2) {
        // Multiplying x by side mirrors one arm into the other, and both meet at the shared point
        // on the centre line.
        c.poly({{side * w * 0.05, -h * 0.46}, {side * w * 0.2, -h * 0.2}, {side * w * 0.06, h * 0.46}, {side * w * 0.01, h * 0.46},
                {side * w * 0.13, -h * 0.2}, {0, -h * 0.4}});
        c.blob(hex("#dfe6e9"), hex("#636e72"), 2);
      }
      c.restore();
      break;
    }
    case 5: {  // cream tube, nozzle at the top left
      c.save();
      c.translate(cx, cy);
      // The negative angle turns the tube anticlockwise, which brings the nozzle at its top over
      // to the left.
      c.rotate(-35);
      c.poly({{-w * 0.28, -h * 0.3}, {w * 0.28, -h * 0.3}, {w * 0.34, h * 0.42}, {-w * 0.34, h * 0.42}});
      c.blob(hex("#ffffff"), hex("#0984e3"), 2.5);
      c.rect(-w * 0.34, h * 0.34, w * 0.68, h * 0.1);
      c.blob(hex("#74b9ff"));
      c.rect(-w * 0.12, -h * 0.44, w * 0.24, h * 0.15);
      c.blob(hex("#0984e3"));
      c.poly({{-w * 0.12, -h * 0.02}, {w * 0.12, -h * 0.02}}, false);
      c.stroke(hex("#e74c3c"), 4);
      c.poly({{0, -h * 0.12}, {0, h * 0.08}}, false);
      c.stroke(hex("#e74c3c"), 4);
      c.restore();
      break;
    }
    // Kind 6 and any number outside 1..5 end up here.
    default:  // towel
      c.roundRect(x + w * 0.06, y + h * 0.18, w * 0.88, h * 0.66, 12);
      c.blob(hex("#81ecec"));
      for (int i = 0; i < 2; ++i) {
        c.rect(x + w * 0.06, y + h * (0.32 + i * 0.3), w * 0.88, h * 0.08);
        c.fill(hex("#ffffff"));
      }
      break;
  }
}

}  // namespace busyday::assets
