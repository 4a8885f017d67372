// Motifs of things: shop goods, hidden objects, toys, trash, clothes for the
// suitcase, instruments, tents, flames and logs.
#include "motifs.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The cap is painted first and ends at 0.14 h, just under the top of the body at 0.13 h, so the
// body covers the joint. The neck is about a third of the width, and the slanted shoulders run
// from there down to 0.34 h.
void bottle(Canvas& c, double x, double y, double w, double h, Rgba body, Rgba label, Rgba cap) {
  const double neck = w * 0.32;
  c.roundRect(x + w / 2 - neck / 2, y + h * 0.02, neck, h * 0.12, 3);
  c.blob(cap);
  std::vector<Pt> p = {{x + w / 2 - neck / 2, y + h * 0.13}, {x + w / 2 + neck / 2, y + h * 0.13},
                       {x + w * 0.92, y + h * 0.34}, {x + w * 0.92, y + h * 0.97}, {x + w * 0.08, y + h * 0.97},
                       {x + w * 0.08, y + h * 0.34}};
  c.poly(p);
  c.blob(body);
  c.rect(x + w * 0.08, y + h * 0.5, w * 0.84, h * 0.25);
  c.blob(label);
  // Painted last and partly transparent, the light strip crosses the label as well as the body, so
  // both appear to lie under one shiny surface.
  c.rect(x + w * 0.2, y + h * 0.36, w * 0.12, h * 0.5);
  c.fill(alpha(hex("#ffffff"), 0.45));
}

void packet(Canvas& c, double x, double y, double w, double h, Rgba body, Rgba band) {
  // The corner radius follows the shorter side, which keeps the corners in proportion when the box
  // is very tall or very wide.
  c.roundRect(x + w * 0.06, y + h * 0.04, w * 0.88, h * 0.92, std::min(w, h) * 0.08);
  c.blob(body);
  c.rect(x + w * 0.06, y + h * 0.38, w * 0.88, h * 0.26);
  c.fill(band);
  c.rect(x + w * 0.14, y + h * 0.1, w * 0.14, h * 0.8);
  c.fill(alpha(hex("#ffffff"), 0.3));
}

void jar(Canvas& c, double x, double y, double w, double h, Rgba content, Rgba lid) {
  c.roundRect(x + w * 0.12, y + h * 0.22, w * 0.76, h * 0.74, w * 0.18);
  c.blob(content);
  // The lid comes after the content and reaches down to 0.26 h, over the content's top edge at
  // 0.22 h. That hides the rounded shoulders of the jar.
  c.roundRect(x + w * 0.08, y + h * 0.06, w * 0.84, h * 0.2, 4);
  c.blob(lid);
  c.roundRect(x + w * 0.22, y + h * 0.48, w * 0.56, h * 0.26, 4);
  c.blob(hex("#fffbe6"), 2);
  c.rect(x + w * 0.2, y + h * 0.3, w * 0.1, h * 0.55);
  c.fill(alpha(hex("#ffffff"), 0.35));
}

// Takes a centre and a radius instead of a box, so the caller must leave room for the leaf and
// stalk. The stalk reaches 1.35 r above the centre. In a 100 pixel square box, goods passes a
// centre at 55 and a radius of 40, which puts the top of the stalk at 55 - 54 = 1.
void roundFruit(Canvas& c, double cx, double cy, double r, Rgba skin, bool leaf) {
  c.circle(cx, cy, r);
  c.blob(skin);
  c.shine(cx - r * 0.6, cy - r * 0.75, r * 0.6, r * 0.45, 0.6);
  if (leaf) {
    c.poly({{cx, cy - r}, {cx + 2, cy - r * 1.35}}, false);
    c.stroke(hex("#6d4c41"), std::max(2.0, r * 0.12));
    c.ellipse(cx + r * 0.32, cy - r * 1.15, r * 0.3, r * 0.14);
    c.blob(hex("#4cd137"));
  }
}

}  // namespace

// The end sizes depend on h and not on w, so a longer log keeps the same cut face. The width must
// be more than 0.6 h, since that much is taken off the bark for the two ends.
void log(Canvas& c, double x, double y, double w, double h, Rgba bark) {
  c.roundRect(x + h * 0.3, y, w - h * 0.6, h, h * 0.2);
  c.blob(bark);
  for (int i = 0; i < 3; ++i) {
    c.poly({{x + w * (0.25 + i * 0.2), y + h * 0.25}, {x + w * (0.38 + i * 0.2), y + h * 0.3}}, false);
    c.stroke(darker(bark, 0.35), std::max(1.5, h * 0.06));
  }
  // The cut face is drawn over the right end of the bark. It is centred 0.32 h from the edge with
  // a half width of 0.3 h, so it stops 0.02 h inside the box. The smaller ellipse adds a growth
  // ring.
  c.ellipse(x + w - h * 0.32, y + h / 2, h * 0.3, h / 2 - 1);
  c.blob(hex("#f5cd79"));
  c.ellipse(x + w - h * 0.32, y + h / 2, h * 0.15, h * 0.25);
  c.stroke(hex("#c8a165"), std::max(1.5, h * 0.05));
}

// Shapes that fill the box scale with w and h separately, while most round details use s, the
// shorter side, and so stay round in a narrow box. The default case draws the cabbage for 38 and
// for any number without a case, so a wrong kind gives a visible picture, not an empty one.
// hiddenObject borrows kinds 6 and 36, and changes to those show up there too.
void goods(Canvas& c, int kind, double x, double y, double w, double h) {
  const double cx = x + w / 2, cy = y + h / 2, s = std::min(w, h);
  switch (kind) {
    case 1:  // milk carton
      // The roof triangle and the carton meet exactly at 0.25 h, so the two heights must change
      // together.
      c.poly({{x + w * 0.1, y + h * 0.25}, {x + w / 2, y + h * 0.05}, {x + w * 0.9, y + h * 0.25}});
      c.blob(hex("#74b9ff"));
      c.rect(x + w * 0.1, y + h * 0.25, w * 0.8, h * 0.72);
      c.blob(hex("#ffffff"));
      c.rect(x + w * 0.1, y + h * 0.55, w * 0.8, h * 0.2);
      c.fill(hex("#74b9ff"));
      break;
    case 2:  // cereal box
      packet(c, x, y, w, h, hex("#fdcb6e"), hex("#e17055"));
      c.circle(cx, cy - h * 0.22, s * 0.14);
      c.blob(hex("#fab1a0"));
      break;
    case 3: bottle(c, x, y, w, h, hex("#ffa502"), hex("#ffffff"), hex("#2ed573")); break;
    case 4: jar(c, x, y, w, h, hex("#e84118"), hex("#dcdde1")); break;
    case 5:  // bread loaf
      c.roundRect(x + w * 0.05, y + h * 0.3, w * 0.9, h * 0.62, h * 0.28);
      c.blob(hex("#e1a95f"));
      for (int i = 0; i < 3; ++i) {
        c.poly({{x + w * (0.28 + i * 0.22), y + h * 0.38}, {x + w * (0.2 + i * 0.22), y + h * 0.6}}, false);
        c.stroke(hex("#a0522d"), 2.5);
      }
      break;
    case 6: roundFruit(c, cx, cy + h * 0.05, s * 0.4, hex("#e74c3c"), true); break;
    case 7:  // bananas
      for (int i = 0; i < 3; ++i) {
        // The state is saved and restored on each pass because turns add up: without it the second
        // banana would start from the first one's angle. All three turn about the shared stem at
        // 0.2 h, by -25, 0 and 25 degrees.
        c.save();
        c.translate(cx, y + h * 0.2);
        c.rotate(-25 + i * 25);
        std::vector<Pt> b = {{-s * 0.1, 0}, {s * 0.1, 0}, {s * 0.16, h * 0.55}, {0, h * 0.72}, {-s * 0.16, h * 0.55}};
        c.smooth(b);
        c.blob(hex("#fbc531"));
        c.restore();
      }
      break;
    case 8:  // cheese wedge
      c.poly({{x + w * 0.05, y + h * 0.85}, {x + w * 0.95, y + h * 0.85}, {x + w * 0.95, y + h * 0.3}});
      c.blob(hex("#f9ca24"));
      c.circle(x + w * 0.7, y + h * 0.65, s * 0.08);
      c.fill(hex("#f0932b"));
      c.circle(x + w * 0.85, y + h * 0.5, s * 0.05);
      c.fill(hex("#f0932b"));
      break;
    case 9:  // carrot
      c.poly({{cx - w * 0.25, y + h * 0.25}, {cx + w * 0.25, y + h * 0.25}, {cx, y + h * 0.97}});
      c.blob(hex("#e67e22"));
      for (int i = -1; i <= 1; ++i) {
        // The leaves sit at 0.02 to 0.26 h and overlap the top of the root at 0.25 h, so they look
        // attached.
        c.ellipse(cx + i * w * 0.12, y + h * 0.14, w * 0.08, h * 0.12);
        c.blob(hex("#44bd32"));
      }
      break;
    case 10:  // egg box
      c.roundRect(x + 2, y + h * 0.35, w - 4, h * 0.6, 6);
      c.blob(hex("#d1ccc0"));
      for (int i = 0; i < 3; ++i) {
        // The eggs are centred on the upper edge of the box at 0.2, 0.5 and 0.8 of the width, and
        // are painted over it.
        c.ellipse(x + w * (0.2 + i * 0.3), y + h * 0.35, w * 0.12, h * 0.16);
        c.blob(hex("#fffaf0"));
      }
      break;
    case 11:  // tin of tomatoes
      c.roundRect(x + w * 0.1, y + h * 0.1, w * 0.8, h * 0.85, 6);
      c.blob(hex("#bdc3c7"));
      c.rect(x + w * 0.1, y + h * 0.3, w * 0.8, h * 0.45);
      c.fill(hex("#e74c3c"));
      c.circle(cx, y + h * 0.52, s * 0.14);
      c.blob(hex("#ff7979"));
      break;
    case 12:  // cookies packet
      packet(c, x, y, w, h, hex("#0984e3"), hex("#74b9ff"));
      for (int i = 0; i < 2; ++i) {
        c.circle(x + w * (0.35 + i * 0.3), cy, s * 0.16);
        c.blob(hex("#e1a95f"));
      }
      break;
    case 13: bottle(c, x, y, w, h, alpha(hex("#81ecec"), 0.9), hex("#0984e3"), hex("#0984e3")); break;
    case 14:  // lollipop
      c.rect(cx - 2, cy, 4, h * 0.48);
      // The second argument keeps the path after filling, so that the stroke below can outline the
      // same stick.
      c.fill(hex("#ffffff"), true);
      c.stroke(hex("#b2bec3"), 1);
      c.circle(cx, y + h * 0.3, s * 0.42);
      c.blob(hex("#fd79a8"));
      cairo_new_path(c.cr());
      // The spiral makes two turns while its radius grows evenly with the angle, from 0 to 0.38 s:
      // after one turn it is 0.19 s. It ends inside the sweet's radius of 0.42 s. The first
      // cairo_line_to has no current point and so acts as a move, which is why the path is cleared
      // just before.
      for (double a = 0; a < 4 * kPi; a += 0.2) {
        const double r = s * 0.38 * a / (4 * kPi);
        cairo_line_to(c.cr(), cx + r * std::cos(a), y + h * 0.3 + r * std::sin(a));
      }
      c.stroke(hex("#ffffff"), 2.5);
      break;
    case 15: jar(c, x, y, w, h, hex("#fbc531"), hex("#e58e26")); break;
    case 16:  // yoghurt pot
      c.poly({{x + w * 0.1, y + h * 0.3}, {x + w * 0.9, y + h * 0.3}, {x + w * 0.78, y + h * 0.96}, {x + w * 0.22, y + h * 0.96}});
      c.blob(hex("#ffffff"));
      c.rect(x + w * 0.06, y + h * 0.22, w * 0.88, h * 0.1);
      c.blob(hex("#fd79a8"));
      c.circle(cx, y + h * 0.62, s * 0.14);
      c.blob(hex("#ff7675"));
      break;
    case 17:  // soap bar
      c.roundRect(x + w * 0.08, y + h * 0.4, w * 0.84, h * 0.5, 10);
      c.blob(hex("#a29bfe"));
      // The bubbles are stroked and not filled, so the background shows through them.
      c.circle(x + w * 0.3, y + h * 0.25, s * 0.1);
      c.stroke(hex("#74b9ff"), 2);
      c.circle(x + w * 0.6, y + h * 0.18, s * 0.07);
      c.stroke(hex("#74b9ff"), 2);
      break;
    case 18: roundFruit(c, cx, cy + h * 0.05, s * 0.4, hex("#f39c12"), true); break;
    case 19:  // pear
      c.smooth({{cx, y + h * 0.18}, {cx + w * 0.22, y + h * 0.45}, {cx + w * 0.38, y + h * 0.8}, {cx, y + h * 0.96},
                {cx - w * 0.38, y + h * 0.8}, {cx - w * 0.22, y + h * 0.45}});
      c.blob(hex("#badc58"));
      c.poly({{cx, y + h * 0.18}, {cx + 3, y + h * 0.05}}, false);
      c.stroke(hex("#6d4c41"), 3);
      break;
    case 20:  // grapes
      // The rows hold 4, 3, 2 and 1 grapes, which makes a triangle pointing down.
      for (int row = 0; row < 4; ++row)
        for (int i = 0; i <= 3 - row; ++i) {
          // The division by 2.0 keeps half steps. In the top row i - 1.5 gives -1.5, -0.5, 0.5 and
          // 1.5, which is centred; whole-number division would give 1 and push the row to the
          // right.
          c.circle(cx + (i - (3 - row) / 2.0) * s * 0.22, y + h * (0.3 + row * 0.17), s * 0.13);
          c.blob(hex("#8e44ad"));
        }
      c.ellipse(cx + s * 0.1, y + h * 0.14, s * 0.16, s * 0.08);
      c.blob(hex("#44bd32"));
      break;
    case 21: bottle(c, x, y, w, h, hex("#e74c3c"), hex("#ffffff"), hex("#ffffff")); break;
    case 22: bottle(c, x, y, w, h, hex("#fbc531"), hex("#e74c3c"), hex("#e74c3c")); break;
    case 23:  // cupcake
      c.poly({{x + w * 0.15, y + h * 0.55}, {x + w * 0.85, y + h * 0.55}, {x + w * 0.72, y + h * 0.96}, {x + w * 0.28, y + h * 0.96}});
      c.blob(hex("#74b9ff"));
      // The icing starts at 0.57 h, slightly below the rim of the case at 0.55 h, and is painted
      // after it so that it hangs over the edge.
      c.smooth({{x + w * 0.08, y + h * 0.57}, {cx, y + h * 0.15}, {x + w * 0.92, y + h * 0.57}});
      c.blob(hex("#fd79a8"));
      c.circle(cx, y + h * 0.16, s * 0.09);
      c.blob(hex("#e74c3c"));
      break;
    case 24:  // ice cream tub
      c.poly({{x + w * 0.08, y + h * 0.35}, {x + w * 0.92, y + h * 0.35}, {x + w * 0.82, y + h * 0.95}, {x + w * 0.18, y + h * 0.95}});
      c.blob(hex("#ffeaa7"));
      c.rect(x + w * 0.05, y + h * 0.26, w * 0.9, h * 0.12);
      c.blob(hex("#6c5ce7"));
      c.circle(cx, y + h * 0.62, s * 0.15);
      c.blob(hex("#fd79a8"));
      break;
    case 25: packet(c, x, y, w, h, hex("#f6e58d"), hex("#e55039")); break;
    case 26:  // rice bag
      c.smooth({{x + w * 0.2, y + h * 0.1}, {x + w * 0.8, y + h * 0.1}, {x + w * 0.92, y + h * 0.9}, {x + w * 0.08, y + h * 0.9}});
      c.blob(hex("#f5f6fa"));
      c.rect(x + w * 0.2, y + h * 0.45, w * 0.6, h * 0.2);
      c.fill(hex("#27ae60"));
      break;
    case 27: packet(c, x, y, w, h, hex("#27ae60"), hex("#f1c40f")); break;
    case 28: bottle(c, x, y, w, h, hex("#f9ca24"), hex("#6ab04c"), hex("#6ab04c")); break;
    case 29:  // baguette standing
      c.roundRect(x + w * 0.15, y + h * 0.03, w * 0.7, h * 0.94, w * 0.35);
      c.blob(hex("#e1a95f"));
      for (int i = 0; i < 4; ++i) {
        // Each cut rises by 0.06 h from left to right, and the cuts follow each other at steps of
        // 0.2 h.
        c.poly({{x + w * 0.3, y + h * (0.18 + i * 0.2)}, {x + w * 0.7, y + h * (0.12 + i * 0.2)}}, false);
        c.stroke(hex("#a0522d"), 2.5);
      }
      break;
    case 30:  // watermelon
      c.ellipse(cx, cy + h * 0.05, w * 0.46, h * 0.4);
      c.blob(hex("#27ae60"));
      for (int i = -2; i <= 2; ++i) {
        c.ellipse(cx + i * w * 0.14, cy + h * 0.05, w * 0.04, h * 0.36);
        c.fill(hex("#1e8449"));
      }
      break;
    case 31:  // box of strawberries
      c.rect(x + w * 0.06, y + h * 0.5, w * 0.88, h * 0.46);
      c.blob(hex("#e1b12c"));
      for (int i = 0; i < 3; ++i) {
        c.drop(x + w * (0.22 + i * 0.28), y + h * 0.45, s * 0.3, s * 0.38);
        c.blob(hex("#e84118"));
      }
      break;
    case 32:  // chocolate bar
      c.roundRect(x + w * 0.08, y + h * 0.25, w * 0.84, h * 0.6, 5);
      c.blob(hex("#6d4c41"));
      c.rect(x + w * 0.08, y + h * 0.55, w * 0.84, h * 0.3);
      c.fill(hex("#e84393"));
      break;
    case 33:  // sack of potatoes
      c.smooth({{x + w * 0.25, y + h * 0.12}, {x + w * 0.75, y + h * 0.12}, {x + w * 0.95, y + h * 0.95}, {x + w * 0.05, y + h * 0.95}});
      c.blob(hex("#c8a165"));
      for (int i = 0; i < 3; ++i) {
        // The potatoes are painted after the sack, at its mouth, and the tie is stroked lower down
        // at 0.22 h.
        c.ellipse(x + w * (0.3 + i * 0.2), y + h * 0.1, w * 0.09, h * 0.07);
        c.blob(hex("#a1887f"));
      }
      c.poly({{x + w * 0.3, y + h * 0.22}, {x + w * 0.7, y + h * 0.22}}, false);
      c.stroke(hex("#6d4c41"), 3);
      break;
    case 34:  // pumpkin
      for (int i = -1; i <= 1; ++i) {
        // Three ribs with a half width of 0.26 w, centred at -0.2, 0 and 0.2 w, reach 0.46 w to
        // either side and so stay in the box. They are painted from left to right, each
        // overlapping the one before.
        c.ellipse(cx + i * w * 0.2, cy + h * 0.08, w * 0.26, h * 0.36);
        c.blob(hex("#e67e22"));
      }
      c.rect(cx - 3, y + h * 0.1, 6, h * 0.14);
      c.blob(hex("#6d4c41"));
      break;
    case 35:  // broccoli
      c.rect(cx - w * 0.1, cy, w * 0.2, h * 0.45);
      c.blob(hex("#a3cb38"));
      for (int i = 0; i < 4; ++i) {
        // The four florets are centred at -0.3, -0.1, 0.1 and 0.3 of the width. i % 2 lifts the
        // second and the fourth by 0.1 h, which breaks up the straight top.
        c.circle(cx + (i - 1.5) * w * 0.2, cy - h * 0.05 - (i % 2) * h * 0.1, s * 0.2);
        c.blob(hex("#009432"));
      }
      break;
    case 36:  // fish
      c.ellipse(cx - w * 0.05, cy, w * 0.36, h * 0.28);
      c.blob(hex("#74b9ff"));
      // The body ends at 0.81 w and the tail begins at 0.72 w, so the tail overlaps it and stays
      // joined at any box shape.
      c.poly({{x + w * 0.72, cy}, {x + w * 0.96, cy - h * 0.25}, {x + w * 0.96, cy + h * 0.25}});
      c.blob(hex("#0984e3"));
      c.circle(x + w * 0.25, cy - h * 0.05, s * 0.05);
      c.fill(hex("#2d3436"));
      break;
    case 37:  // pineapple
      c.ellipse(cx, y + h * 0.66, w * 0.4, h * 0.3);
      c.blob(hex("#f9ca24"));
      for (int i = -1; i <= 1; ++i) {
        // The leaves start close together and their tips spread to 0.25 w on each side. Their
        // feet, at about 0.4 h, lie over the top of the fruit at 0.36 h.
        c.poly({{cx + i * w * 0.12, y + h * 0.4}, {cx + i * w * 0.25, y + h * 0.05}, {cx + i * w * 0.02 + w * 0.05, y + h * 0.38}});
        c.blob(hex("#27ae60"));
      }
      c.poly({{cx - w * 0.25, y + h * 0.55}, {cx + w * 0.25, y + h * 0.8}}, false);
      c.stroke(hex("#e58e26"), 2);
      c.poly({{cx + w * 0.25, y + h * 0.55}, {cx - w * 0.25, y + h * 0.8}}, false);
      c.stroke(hex("#e58e26"), 2);
      break;
    default:  // 38 cabbage
      c.circle(cx, cy + h * 0.05, s * 0.42);
      c.blob(hex("#a3cb38"));
      c.ellipse(cx, cy + h * 0.05, s * 0.2, s * 0.36);
      c.stroke(hex("#6ab04c"), 2.5);
      break;
  }
}

// One side length replaces w and h, so every offset is a share of s from the centre of a square.
// Several kinds are shared: two are borrowed from goods, and toyItem calls back here for four of
// its toys. Numbers without a case draw the sunglasses.
void hiddenObject(Canvas& c, int kind, double x, double y, double s) {
  const double cx = x + s / 2, cy = y + s / 2;
  switch (kind) {
    case 1:  // rubber duck
      c.ellipse(cx + s * 0.02, cy + s * 0.14, s * 0.38, s * 0.26);
      c.blob(hex("#fbc531"));
      c.circle(cx - s * 0.14, cy - s * 0.16, s * 0.2);
      c.blob(hex("#fbc531"));
      c.poly({{cx - s * 0.32, cy - s * 0.18}, {cx - s * 0.48, cy - s * 0.1}, {cx - s * 0.32, cy - s * 0.06}});
      c.blob(hex("#e67e22"));
      c.circle(cx - s * 0.16, cy - s * 0.2, s * 0.04);
      c.fill(hex("#2d3436"));
      break;
    case 2:  // beach ball
      c.circle(cx, cy, s * 0.42);
      c.blob(hex("#ffffff"));
      for (int i = 0; i < 3; ++i) {
        c.save();
        c.translate(cx, cy);
        // The wedges are a sixth of the circle each and start 120 degrees apart, which leaves
        // white wedges of the same size between them.
        c.rotate(i * 120);
        cairo_new_path(c.cr());
        // Starting the path at the centre makes cairo join it to the arc, and closing it gives a
        // pie slice. Without this point the fill would be a thin cap at the rim.
        cairo_move_to(c.cr(), 0, 0);
        cairo_arc(c.cr(), 0, 0, s * 0.42, -kPi / 2, -kPi / 2 + kPi / 3);
        cairo_close_path(c.cr());
        c.fill(i == 0 ? hex("#e74c3c") : (i == 1 ? hex("#3498db") : hex("#f1c40f")));
        c.restore();
      }
      // The circle is outlined again because the coloured wedges reach its full radius and cover
      // the inner half of the first outline.
      c.circle(cx, cy, s * 0.42);
      c.stroke(hex("#2d3436"), 2.5);
      break;
    case 3:  // key
      c.circle(cx - s * 0.22, cy, s * 0.18);
      c.blob(hex("#f1c40f"));
      // The hole is white paint and not a real opening, so it stays white on a coloured
      // background.
      c.circle(cx - s * 0.22, cy, s * 0.07);
      c.fill(hex("#ffffff"));
      c.rect(cx - s * 0.06, cy - s * 0.05, s * 0.5, s * 0.1);
      c.blob(hex("#f1c40f"));
      c.rect(cx + s * 0.3, cy, s * 0.06, s * 0.16);
      c.blob(hex("#f1c40f"));
      break;
    case 4: c.star(cx, cy + s * 0.03, s * 0.45, s * 0.2, 5); c.blob(hex("#fbc531")); break;
    case 5: goods(c, 6, x + s * 0.1, y + s * 0.05, s * 0.8, s * 0.9); break;
    case 6:  // umbrella
      cairo_new_path(c.cr());
      // Pi to 2 pi is the upper half of the circle, as y grows downwards. Closing the path draws
      // the flat lower edge of the canopy.
      cairo_arc(c.cr(), cx, cy, s * 0.42, kPi, 2 * kPi);
      cairo_close_path(c.cr());
      c.blob(hex("#e84393"));
      c.poly({{cx, cy}, {cx, cy + s * 0.36}}, false);
      c.stroke(hex("#2d3436"), 3);
      cairo_new_path(c.cr());
      // This half circle runs below its centre, which lies 0.07 s to the right of the pole. Its
      // radius is also 0.07 s, so the hook begins exactly where the pole ends.
      cairo_arc(c.cr(), cx + s * 0.07, cy + s * 0.36, s * 0.07, 0, kPi);
      c.stroke(hex("#2d3436"), 3);
      break;
    case 7:  // teddy bear
      // The ears go first so that the head covers their lower parts. The body follows and overlaps
      // the chin, and the face details come last.
      for (int side = -1; side <= 1; side += 2) {
        c.circle(cx + side * s * 0.22, cy - s * 0.3, s * 0.1);
        c.blob(hex("#b97a57"));
      }
      c.circle(cx, cy - s * 0.14, s * 0.22);
      c.blob(hex("#b97a57"));
      c.ellipse(cx, cy + s * 0.24, s * 0.24, s * 0.22);
      c.blob(hex("#b97a57"));
      c.ellipse(cx, cy - s * 0.08, s * 0.09, s * 0.07);
      c.fill(hex("#e6c29a"));
      c.circle(cx - s * 0.08, cy - s * 0.2, s * 0.03);
      c.fill(hex("#2d3436"));
      c.circle(cx + s * 0.08, cy - s * 0.2, s * 0.03);
      c.fill(hex("#2d3436"));
      break;
    case 8:  // alarm clock
      // Both bells are painted before the case, which hides their lower edges. The two hands start
      // from the centre of the dial, at cy + 0.04 s, and must move with it.
      c.circle(cx - s * 0.24, cy - s * 0.3, s * 0.1);
      c.blob(hex("#e74c3c"));
      c.circle(cx + s * 0.24, cy - s * 0.3, s * 0.1);
      c.blob(hex("#e74c3c"));
      c.circle(cx, cy + s * 0.04, s * 0.36);
      c.blob(hex("#e74c3c"));
      c.circle(cx, cy + s * 0.04, s * 0.27);
      c.blob(hex("#ffffff"));
      c.poly({{cx, cy + s * 0.04}, {cx, cy - s * 0.15}}, false);
      c.stroke(hex("#2d3436"), 2.5);
      c.poly({{cx, cy + s * 0.04}, {cx + s * 0.12, cy + s * 0.1}}, false);
      c.stroke(hex("#2d3436"), 2.5);
      break;
    case 9:  // trainer
      c.smooth({{x + s * 0.08, cy + s * 0.3}, {x + s * 0.1, cy - s * 0.1}, {cx - s * 0.08, cy - s * 0.12},
                {cx + s * 0.1, cy + s * 0.05}, {x + s * 0.92, cy + s * 0.12}, {x + s * 0.94, cy + s * 0.3}});
      c.blob(hex("#0984e3"));
      c.rect(x + s * 0.08, cy + s * 0.24, s * 0.86, s * 0.1);
      c.blob(hex("#ffffff"));
      break;
    case 10:  // tea cup
      c.poly({{cx - s * 0.32, cy - s * 0.12}, {cx + s * 0.26, cy - s * 0.12}, {cx + s * 0.2, cy + s * 0.28}, {cx - s * 0.26, cy + s * 0.28}});
      c.blob(hex("#ffffff"));
      c.circle(cx + s * 0.32, cy + s * 0.02, s * 0.1);
      c.stroke(hex("#636e72"), 3.5);
      c.ellipse(cx - s * 0.03, cy + s * 0.32, s * 0.4, s * 0.07);
      c.blob(hex("#74b9ff"));
      c.heart(cx - s * 0.03, cy + s * 0.06, s * 0.18);
      c.fill(hex("#e84393"));
      break;
    case 11:  // book
      c.roundRect(cx - s * 0.36, cy - s * 0.3, s * 0.72, s * 0.6, 4);
      c.blob(hex("#6c5ce7"));
      c.rect(cx - s * 0.36, cy - s * 0.3, s * 0.1, s * 0.6);
      c.fill(hex("#a29bfe"));
      c.star(cx + s * 0.05, cy, s * 0.14, s * 0.06, 5);
      c.fill(hex("#ffeaa7"));
      break;
    case 12:  // toy car
      c.roundRect(cx - s * 0.42, cy - s * 0.05, s * 0.84, s * 0.24, 6);
      c.blob(hex("#e74c3c"));
      c.roundRect(cx - s * 0.22, cy - s * 0.24, s * 0.42, s * 0.22, 6);
      c.blob(hex("#e74c3c"));
      c.rect(cx - s * 0.16, cy - s * 0.19, s * 0.3, s * 0.12);
      c.fill(hex("#c7ecee"));
      c.circle(cx - s * 0.22, cy + s * 0.2, s * 0.1);
      c.blob(hex("#2d3436"));
      c.circle(cx + s * 0.22, cy + s * 0.2, s * 0.1);
      c.blob(hex("#2d3436"));
      break;
    // Reuses the fish from goods and tints it. In this box its body has half axes of about 0.35 s
    // and 0.2 s; the orange ellipse, 0.3 s by 0.18 s on nearly the same centre, leaves a rim of
    // the first colour. At 0.85 alpha a little of the fish shows through.
    case 13: goods(c, 36, x + s * 0.02, y + s * 0.15, s * 0.96, s * 0.7); c.ellipse(cx - s * 0.05, cy, s * 0.3, s * 0.18); c.fill(alpha(hex("#e67e22"), 0.85)); break;
    case 14:  // top hat
      // The brim is painted before the crown, whose lower edge ends on the brim's centre line. The
      // front half of the brim therefore stays visible.
      c.ellipse(cx, cy + s * 0.26, s * 0.44, s * 0.1);
      c.blob(hex("#2d3436"));
      c.rect(cx - s * 0.25, cy - s * 0.32, s * 0.5, s * 0.58);
      c.blob(hex("#2d3436"));
      c.rect(cx - s * 0.25, cy + s * 0.08, s * 0.5, s * 0.1);
      c.fill(hex("#e84393"));
      break;
    case 15:  // bell
      c.smooth({{cx, cy - s * 0.38}, {cx + s * 0.24, cy - s * 0.2}, {cx + s * 0.3, cy + s * 0.18}, {cx + s * 0.4, cy + s * 0.26},
                {cx - s * 0.4, cy + s * 0.26}, {cx - s * 0.3, cy + s * 0.18}, {cx - s * 0.24, cy - s * 0.2}});
      c.blob(hex("#f1c40f"));
      c.circle(cx, cy + s * 0.32, s * 0.08);
      c.blob(hex("#e67e22"));
      break;
    case 16:  // crown
      c.poly({{cx - s * 0.4, cy + s * 0.25}, {cx - s * 0.42, cy - s * 0.25}, {cx - s * 0.2, cy}, {cx, cy - s * 0.32},
              {cx + s * 0.2, cy}, {cx + s * 0.42, cy - s * 0.25}, {cx + s * 0.4, cy + s * 0.25}});
      c.blob(hex("#fbc531"));
      c.circle(cx, cy + s * 0.1, s * 0.07);
      c.blob(hex("#e74c3c"));
      break;
    case 17:  // butterfly
      for (int side = -1; side <= 1; side += 2) {
        c.ellipse(cx + side * s * 0.2, cy - s * 0.12, s * 0.2, s * 0.22);
        c.blob(hex("#fd79a8"));
        c.ellipse(cx + side * s * 0.16, cy + s * 0.2, s * 0.14, s * 0.15);
        c.blob(hex("#a29bfe"));
      }
      c.ellipse(cx, cy + s * 0.03, s * 0.05, s * 0.3);
      c.blob(hex("#2d3436"));
      break;
    case 18:  // ice cream cone
      c.poly({{cx - s * 0.2, cy}, {cx + s * 0.2, cy}, {cx, cy + s * 0.45}});
      c.blob(hex("#e1a95f"));
      c.circle(cx, cy - s * 0.1, s * 0.22);
      c.blob(hex("#fd79a8"));
      c.circle(cx + s * 0.06, cy - s * 0.3, s * 0.06);
      c.blob(hex("#e74c3c"));
      break;
    case 19:  // sunflower
      c.poly({{cx, cy}, {cx, cy + s * 0.46}}, false);
      c.stroke(hex("#27ae60"), 4);
      for (int i = 0; i < 10; ++i) {
        c.save();
        c.translate(cx, cy - s * 0.08);
        // Ten petals at steps of 36 degrees close the full circle. A different number of petals
        // needs a step of 360 divided by it.
        c.rotate(i * 36);
        c.ellipse(0, -s * 0.22, s * 0.07, s * 0.13);
        c.blob(hex("#fbc531"));
        c.restore();
      }
      // The seed disc has to follow the petals. They begin 0.09 s from the centre and the disc
      // reaches 0.14 s, so it covers their inner tips.
      c.circle(cx, cy - s * 0.08, s * 0.14);
      c.blob(hex("#6d4c41"));
      break;
    default:  // 20 sunglasses
      for (int side = -1; side <= 1; side += 2) {
        c.roundRect(cx + side * s * 0.22 - s * 0.17, cy - s * 0.12, s * 0.34, s * 0.26, s * 0.1);
        c.blob(hex("#2d3436"));
        c.rect(cx + side * s * 0.22 - s * 0.1, cy - s * 0.08, s * 0.08, s * 0.06);
        c.fill(alpha(hex("#ffffff"), 0.6));
      }
      // The bridge spans 0.06 s to each side while the lenses begin at 0.05 s, so its ends run
      // into both lenses.
      c.poly({{cx - s * 0.06, cy - s * 0.05}, {cx + s * 0.06, cy - s * 0.05}}, false);
      c.stroke(hex("#2d3436"), 3);
      break;
  }
}

// Everything is measured from the centre with the shorter side, so a wide or tall box adds empty
// space and does not stretch the instrument. Any kind other than 1 or 2 draws the guitar.
void instrument(Canvas& c, int kind, double x, double y, double w, double h) {
  const double cx = x + w / 2, cy = y + h / 2, s = std::min(w, h);
  if (kind == 1) {  // hand drum
    c.rect(cx - s * 0.35, cy - s * 0.2, s * 0.7, s * 0.5);
    c.blob(hex("#d35400"));
    for (int i = 0; i < 5; ++i) {
      c.poly({{cx - s * 0.33 + i * s * 0.165, cy - s * 0.16}, {cx - s * 0.25 + i * s * 0.165, cy + s * 0.26}}, false);
      c.stroke(hex("#fdebd0"), 2.5);
    }
    c.ellipse(cx, cy + s * 0.3, s * 0.35, s * 0.1);
    c.blob(hex("#a04000"));
    // The skin is an ellipse centred on the top edge of the drum's side wall. It comes last so
    // that it hides that straight edge and the upper ends of the cords.
    c.ellipse(cx, cy - s * 0.2, s * 0.35, s * 0.12);
    c.blob(hex("#fdebd0"));
  } else if (kind == 2) {  // maracas
    for (int side = -1; side <= 1; side += 2) {
      c.save();
      c.translate(cx + side * s * 0.16, cy + s * 0.05);
      // The turn has the sign of side, so the left one leans left and the right one leans right.
      // The heads spread apart while the handles come together. The handle is painted first and
      // the head covers its top.
      c.rotate(side * 18);
      c.rect(-s * 0.04, 0, s * 0.08, s * 0.4);
      c.blob(hex("#8d5524"));
      c.ellipse(0, -s * 0.12, s * 0.16, s * 0.2);
      c.blob(side < 0 ? hex("#e84393") : hex("#00b894"));
      c.poly({{-s * 0.1, -s * 0.14}, {s * 0.1, -s * 0.14}}, false);
      c.stroke(hex("#ffeaa7"), 3);
      c.restore();
    }
  } else {  // guitar, neck up-right
    c.save();
    c.translate(cx, cy);
    // The guitar is laid out along the x axis, with the body on the left and the neck on the
    // right, and the turn then lifts the right end.
    c.rotate(-40);
    // The length may exceed s because the guitar lies on a slant. With s = 100 the far end of the
    // neck lies 60.5 from the centre, which is only about 46 across after the turn.
    const double L = s * 1.1;
    c.rect(-L * 0.05, -s * 0.05, L * 0.55, s * 0.1);
    c.blob(hex("#8d5524"));
    c.roundRect(L * 0.45, -s * 0.08, L * 0.1, s * 0.16, 3);
    c.blob(hex("#5d3a1a"));
    c.circle(-L * 0.25, 0, s * 0.22);
    c.blob(hex("#e58e26"));
    c.circle(-L * 0.05, 0, s * 0.16);
    c.blob(hex("#e58e26"));
    c.circle(-L * 0.12, 0, s * 0.06);
    c.fill(hex("#5d3a1a"));
    c.restore();
  }
}

// Numbers other than 2 and 3 get the dome's orange. tentShape treats unknown numbers differently:
// it draws them as a tipi.
Rgba tentColour(int n) { return n == 2 ? hex("#3498db") : (n == 3 ? hex("#27ae60") : hex("#e67e22")); }

// The stage controls two things: how high the cloth stands and which details appear. Up to stage 4
// the height is zero and the shape collapses to a line on the base. At 5 and 6 it rises without
// details, at 7 it stands complete with the door closed, and from 8 the door is open. Heights are
// taken upwards from base, so the tent grows from the ground.
void tentShape(Canvas& c, int n, double x, double y, double w, double h, int stage) {
  const Rgba col = tentColour(n);
  const double base = y + h, cx = x + w / 2;
  // How high the cloth stands: stages 5 and 6 are partly raised.
  const double raise = stage <= 4 ? 0.0 : (stage == 5 ? 0.45 : (stage == 6 ? 0.75 : 1.0));
  // For h = 200 this gives 90 at stage 5, 150 at stage 6 and 200 from stage 7 on. All later
  // heights use th, so the details keep their place on the cloth.
  const double th = h * raise;
  // Shared by the three tents and called last, so the door lies on top of seams and stripes. An
  // open door is a dark triangle plus a lighter flap folded to the left; a closed one is a single
  // line up the middle.
  auto door = [&](double doorW, double doorH, bool open) {
    if (open) {
      c.poly({{cx - doorW / 2, base}, {cx, base - doorH}, {cx + doorW / 2, base}});
      c.fill(hex("#2d3436"));
      c.poly({{cx, base - doorH}, {cx - doorW * 0.7, base}, {cx - doorW * 0.45, base}});
      c.blob(lighter(col, 0.3));
    } else {
      c.poly({{cx, base - doorH}, {cx, base}}, false);
      c.stroke(ink(col), 3);
    }
  };
  const bool open = stage >= 8;
  if (n == 1) {  // dome
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), x, base);
    // A cubic curve whose two control points share a height peaks at three quarters of it. The
    // factor 1.3 therefore puts the top at 0.975 th, just inside the box.
    cairo_curve_to(c.cr(), x, base - th * 1.3, x + w, base - th * 1.3, x + w, base);
    cairo_close_path(c.cr());
    c.fillV(lighter(col, 0.15), darker(col, 0.1), base - th, base, true);
    c.stroke(ink(col), c.line());
    if (stage >= 7) {
      for (int i = -1; i <= 1; i += 2) {
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), cx + i * w * 0.2, base);
        // The seams meet at 0.97 th, close to the dome's peak of 0.975 th. If the factor of the
        // outline changes, these ends must follow.
        cairo_curve_to(c.cr(), cx + i * w * 0.1, base - th * 0.9, cx, base - th * 0.98, cx, base - th * 0.97);
        c.stroke(alpha(ink(col), 0.6), 3);
      }
      door(w * 0.34, th * 0.6, open);
    }
  } else if (n == 2) {  // A-frame
    c.poly({{x, base}, {cx, base - th}, {x + w, base}});
    c.fillV(lighter(col, 0.15), darker(col, 0.1), base - th, base, true);
    c.stroke(ink(col), c.line());
    if (stage >= 7) {
      // The pole rises a fixed 10 pixels above the peak whatever the tent's size, so a picture
      // needs that much room above the box.
      c.poly({{cx, base - th}, {cx + w * 0.1, base - th - 10}}, false);
      c.stroke(hex("#2d3436"), 3);
      door(w * 0.36, th * 0.7, open);
    }
  } else {  // tipi with stripes
    c.poly({{x + w * 0.08, base}, {cx, base - th}, {x + w * 0.92, base}});
    c.fillV(lighter(col, 0.15), darker(col, 0.1), base - th, base, true);
    c.stroke(ink(col), c.line());
    if (stage >= 7) {
      for (int i = 1; i <= 2; ++i) {
        const double yy = base - th * i * 0.3;
        // The cloth is 0.42 w wide to each side at the ground and narrows evenly to nothing at the
        // top. At 0.3 of the height the half width is 0.294 w, and at 0.6 it is 0.168 w, so the
        // lower edge of each stripe meets the sides.
        const double half = (w * 0.42) * (1 - i * 0.3);
        c.poly({{cx - half, yy}, {cx + half, yy}, {cx + half * 0.88, yy - th * 0.07}, {cx - half * 0.88, yy - th * 0.07}});
        c.fill(hex("#e74c3c"));
      }
      for (int i = -1; i <= 1; i += 2) {
        // The two pole tips extend a fixed 22 pixels above the peak, one to each side, and need
        // that room above the box.
        c.poly({{cx, base - th}, {cx + i * w * 0.06, base - th - 22}}, false);
        c.stroke(hex("#8d5524"), 4);
      }
      door(w * 0.3, th * 0.55, open);
    }
  }
}

void flame(Canvas& c, int frame, double x, double y, double w, double h) {
  const double cx = x + w / 2, base = y + h;
  // Six frames share one full wave: frame 1 is at 0 and frame 6 at 300 degrees. Frame 7 would
  // equal frame 1, so the animation repeats without a jump.
  const double f = (frame - 1) / 6.0 * 2 * kPi;
  // Builds one layer of fire that stands on the base line. The tip moves by the full sway, the
  // points below it by 0.8 down to 0.3 of it, and the lowest four not at all. The flame bends
  // while its foot stays in place.
  auto tongue = [&](double scale, Rgba col, double sway) {
    std::vector<Pt> p;
    const double ww = w * 0.46 * scale, hh = h * 0.95 * scale;
    p.push_back({cx - ww, base - hh * 0.18});
    p.push_back({cx - ww * 0.8 + sway * 0.3, base - hh * 0.5});
    p.push_back({cx - ww * 0.35 + sway * 0.6, base - hh * 0.62});
    p.push_back({cx - ww * 0.2 + sway * 0.8, base - hh * 0.82});
    p.push_back({cx + sway, base - hh});
    p.push_back({cx + ww * 0.3 + sway * 0.7, base - hh * 0.7});
    p.push_back({cx + ww * 0.55 + sway * 0.5, base - hh * 0.78});
    p.push_back({cx + ww * 0.85 + sway * 0.3, base - hh * 0.45});
    p.push_back({cx + ww, base - hh * 0.18});
    p.push_back({cx + ww * 0.6, base - hh * 0.02});
    p.push_back({cx - ww * 0.6, base - hh * 0.02});
    c.smooth(p);
    c.fill(col);
  };
  // The glow is painted first, behind the tongues, and fades to full transparency so that it has
  // no visible edge.
  c.ellipse(cx, base - h * 0.3, w * 0.5, h * 0.34);
  c.fillRadial(alpha(hex("#ffdd59"), 0.4), alpha(hex("#ff9f1a"), 0), cx, base - h * 0.3, w * 0.5);
  // The layers go from large and red to small and nearly white, and each would hide the next in
  // the opposite order. The added phases keep them from moving together: in frame 1 the outer
  // layer is upright, while the second leans by sin(1.2) * 0.07 w, about 6.5 pixels at w = 100.
  tongue(1.0, hex("#ff5e3a"), std::sin(f) * w * 0.08);
  tongue(0.78, hex("#ff9f1a"), std::sin(f + 1.2) * w * 0.07);
  tongue(0.52, hex("#ffdd59"), std::sin(f + 2.4) * w * 0.05);
  tongue(0.28, hex("#fffae6"), std::sin(f + 3.1) * w * 0.03);
}

// Works in the same square box as hiddenObject, with offsets as shares of s from the centre. Any
// kind without a case draws the juice box.
void trashItem(Canvas& c, int kind, double x, double y, double s) {
  const double cx = x + s / 2, cy = y + s / 2;
  switch (kind) {
    case 1:  // banana peel
      for (int i = -1; i <= 1; ++i) {
        c.save();
        c.translate(cx, cy + s * 0.1);
        // The strips turn by -55, 0 and 55 degrees about a point just below the centre. Each
        // ellipse is shifted up from that point, so the turn spreads them like a fan, and the knob
        // painted afterwards covers their shared end.
        c.rotate(i * 55);
        c.ellipse(0, -s * 0.2, s * 0.09, s * 0.22);
        c.blob(hex("#fbc531"));
        c.restore();
      }
      c.circle(cx, cy + s * 0.12, s * 0.1);
      c.blob(hex("#e1b12c"));
      break;
    case 2:  // paper ball
      c.smooth({{cx - s * 0.36, cy}, {cx - s * 0.2, cy - s * 0.34}, {cx + s * 0.12, cy - s * 0.36}, {cx + s * 0.38, cy - s * 0.08},
                {cx + s * 0.3, cy + s * 0.3}, {cx - s * 0.1, cy + s * 0.38}, {cx - s * 0.34, cy + s * 0.22}});
      c.blob(hex("#f5f6fa"));
      c.poly({{cx - s * 0.2, cy - s * 0.1}, {cx, cy + s * 0.05}, {cx + s * 0.2, cy - s * 0.15}}, false);
      c.stroke(hex("#a4b0be"), 2);
      break;
    case 3:  // squashed can
      // The half width shrinks from 0.22 s at the top to 0.12 s in the middle and grows to 0.24 s
      // at the bottom. This waist is what makes the can look crushed.
      c.poly({{cx - s * 0.22, cy - s * 0.34}, {cx + s * 0.22, cy - s * 0.34}, {cx + s * 0.12, cy}, {cx + s * 0.24, cy + s * 0.34},
              {cx - s * 0.24, cy + s * 0.34}, {cx - s * 0.12, cy}});
      c.blob(hex("#e74c3c"));
      c.rect(cx - s * 0.2, cy - s * 0.08, s * 0.4, s * 0.1);
      c.fill(hex("#ffffff"));
      break;
    case 4:  // apple core
      c.smooth({{cx - s * 0.2, cy - s * 0.3}, {cx + s * 0.2, cy - s * 0.3}, {cx + s * 0.08, cy}, {cx + s * 0.2, cy + s * 0.32},
                {cx - s * 0.2, cy + s * 0.32}, {cx - s * 0.08, cy}});
      c.blob(hex("#ffeaa7"));
      // The two flat red ellipses lie over the ends of the core as the remains of the skin, so
      // they must be painted after it.
      c.ellipse(cx, cy - s * 0.32, s * 0.2, s * 0.06);
      c.fill(hex("#e74c3c"));
      c.ellipse(cx, cy + s * 0.33, s * 0.2, s * 0.06);
      c.fill(hex("#e74c3c"));
      c.poly({{cx, cy - s * 0.36}, {cx + s * 0.04, cy - s * 0.46}}, false);
      c.stroke(hex("#6d4c41"), 3);
      break;
    default:  // juice box
      c.roundRect(cx - s * 0.22, cy - s * 0.3, s * 0.44, s * 0.64, 4);
      c.blob(hex("#2ecc71"));
      c.circle(cx, cy + s * 0.04, s * 0.12);
      c.blob(hex("#f39c12"));
      c.poly({{cx + s * 0.1, cy - s * 0.3}, {cx + s * 0.18, cy - s * 0.46}}, false);
      c.stroke(hex("#ffffff"), 3);
      break;
  }
}

// Four toys are the hidden objects under other numbers: 1 is 2, 2 is 7, 3 is 12 and 4 is 1. A
// change to those drawings changes both levels of use, and renumbering hiddenObject would swap the
// toys here.
void toyItem(Canvas& c, int kind, double x, double y, double s) {
  const double cx = x + s / 2, cy = y + s / 2;
  switch (kind) {
    case 1: hiddenObject(c, 2, x, y, s); break;
    case 2: hiddenObject(c, 7, x, y, s); break;
    case 3: hiddenObject(c, 12, x, y, s); break;
    case 4: hiddenObject(c, 1, x, y, s); break;
    default:  // building blocks
      c.rect(cx - s * 0.4, cy, s * 0.38, s * 0.38);
      c.blob(hex("#e74c3c"));
      c.rect(cx + s * 0.02, cy, s * 0.38, s * 0.38);
      c.blob(hex("#3498db"));
      // The top block's lower edge lies at cy, the upper edge of the other two, and its centre is
      // over the gap between them. The letter is placed at the middle of this block, 0.19 s above
      // cy.
      c.rect(cx - s * 0.19, cy - s * 0.38, s * 0.38, s * 0.38);
      c.blob(hex("#f1c40f"));
      c.text("A", cx, cy - s * 0.19, s * 0.3, hex("#ffffff"));
      break;
  }
}

void clothItem(Canvas& c, int kind, double x, double y, double s) {
  const double cx = x + s / 2, cy = y + s / 2;
  switch (kind) {
    case 1:  // striped sock
      c.smooth({{cx - s * 0.05, cy - s * 0.4}, {cx + s * 0.18, cy - s * 0.4}, {cx + s * 0.18, cy + s * 0.1}, {cx + s * 0.35, cy + s * 0.28},
                {cx + s * 0.1, cy + s * 0.42}, {cx - s * 0.1, cy + s * 0.2}, {cx - s * 0.08, cy - s * 0.1}}, true);
      c.blob(hex("#ffffff"));
      for (int i = 0; i < 3; ++i) {
        // The stripes start at -0.34, -0.18 and -0.02 s, all on the straight leg, above where the
        // foot turns off.
        c.rect(cx - s * 0.07, cy - s * 0.34 + i * s * 0.16, s * 0.25, s * 0.06);
        c.fill(hex("#e74c3c"));
      }
      break;
    // The T-shirt in its fifth colour. For s = 100 the box is 100 x 80, and the 300 x 210 frame
    // fits it at 100 x 70, so the shirt starts 15 pixels below y. The last argument has no effect
    // outside the hair category.
    case 2: wearItem(c, 2, 5, x, y + s * 0.1, s, s * 0.8, true); break;
    case 3:  // sun hat
      c.ellipse(cx, cy + s * 0.12, s * 0.46, s * 0.14);
      c.blob(hex("#f6e58d"));
      c.ellipse(cx, cy - s * 0.02, s * 0.24, s * 0.2);
      c.blob(hex("#f6e58d"));
      // The band comes after the crown and is as wide as it, covering the line where the crown
      // meets the brim.
      c.rect(cx - s * 0.24, cy + s * 0.0, s * 0.48, s * 0.07);
      c.fill(hex("#e84393"));
      break;
    // Item 3 of the trousers is the short pair. Its 210 x 230 frame is limited by the height: for
    // s = 100 it is drawn about 91 wide and centred.
    case 4: wearItem(c, 3, 3, x, y, s, s, true); break;
    default:  // scarf
      c.roundRect(cx - s * 0.4, cy - s * 0.2, s * 0.8, s * 0.18, 6);
      c.blob(hex("#9b59b6"));
      // The hanging end begins at cy - 0.1 s, inside the part round the neck, and is painted over
      // it so that the two look like one folded cloth.
      c.roundRect(cx + s * 0.1, cy - s * 0.1, s * 0.18, s * 0.5, 6);
      c.blob(hex("#9b59b6"));
      for (int i = 0; i < 3; ++i) {
        c.rect(cx - s * 0.3 + i * s * 0.22, cy - s * 0.2, s * 0.06, s * 0.18);
        c.fill(hex("#f1c40f"));
      }
      break;
  }
}

void thoughtBubble(Canvas& c, double x, double y, double w, double h) {
  const Rgba white = hex("#ffffff");
  const Rgba edge = hex("#74b9ff");
  // The trail grows towards the cloud, with radii of 0.04 and then 0.065 of the width. The cloud
  // is drawn last.
  c.circle(x + w * 0.06, y + h * 0.94, w * 0.04);
  c.blob(white, edge, 3);
  c.circle(x + w * 0.16, y + h * 0.82, w * 0.065);
  c.blob(white, edge, 3);
  std::vector<Pt> cloud;
  const double cx = x + w * 0.6, cy = y + h * 0.42, rx = w * 0.38, ry = h * 0.36;
  for (int i = 0; i < 10; ++i) {
    const double a = i * 2 * kPi / 10;
    // The points alternate between the full radius and 0.86 of it, which gives the smoothed
    // outline its bumps. The number of points must stay even, or two full points would meet where
    // the outline closes. For w = 100 the first point lies at 60 + 38 = 98, just inside the right
    // edge.
    const double r = (i % 2 == 0) ? 1.0 : 0.86;
    cloud.push_back({cx + std::cos(a) * rx * r, cy + std::sin(a) * ry * r});
  }
  c.smooth(cloud);
  c.blob(white, edge, 4);
}

}  // namespace busyday::assets
