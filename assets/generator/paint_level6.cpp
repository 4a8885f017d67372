// Level 6 pictures: the forest clearing, log seats, firewood, stones, the
// fire, marshmallows and the instrument panel. Palette: sunset orange and
// forest green, warm browns.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kBark = hex("#8d5524");

// Paint order sets the depth here. The pines come before the ground rectangle, so the ground
// covers whatever part of them falls below y 330; the grass and flowers come after it so that they
// stay visible.
void fvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#fd9644"), hex("#ffeaa7"));
  c.sun(820, 300, 70, false);
  c.cloud(240, 100, 70, Rgba{1, 0.9, 0.8, 0.9});
  for (int i = 0; i < 12; ++i) c.pine(i * 92.0 + 20, 360 + (i % 3) * 14, 260 + (i % 2) * 50, darker(hex("#20bf6b"), 0.15 + (i % 3) * 0.08));
  c.rect(0, 330, w, h - 330);
  c.fillV(hex("#7bed9f"), hex("#26de81"), 330, h);
  c.grassTufts(380, 0, w, hex("#20bf6b"), 40, 13);
  c.grassTufts(720, 0, w, hex("#2ecc71"), 30, 14);
  Scatter s(17);
  for (int i = 0; i < 14; ++i) {
    const double x = s.range(0, w), y = s.range(420, h - 20);
    // 1.256 is about a fifth of a full turn in radians, so the five petals sit evenly on a circle
    // of radius 6. At radius 4 neighbouring petals just overlap and leave a small gap in the
    // middle.
    for (int k = 0; k < 5; ++k) {
      c.circle(x + std::cos(k * 1.256) * 6, y + std::sin(k * 1.256) * 6, 4);
      c.fill(i % 2 ? hex("#ffffff") : hex("#fed330"));
    }
  }
}

void logSeat(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  log(c, 4, 10, w - 8, h - 20, e.intParam("i", 1) == 2 ? hex("#a0522d") : kBark);
}

// "clear_right" keeps that much of the picture's right side clear: the bubble
// that opens near the screen's right edge stays inside it.
void think(Canvas& c, const AssetEntry& e) {
  // Everything below uses the reduced width. With a 300 wide picture and clear_right 40, w is 260:
  // the bubble spans x 2..258 and the instrument x 93.6..223.6.
  const double w = c.width() - e.numberParam("clear_right", 0), h = c.height();
  thoughtBubble(c, 2, 2, w - 4, h - 4);
  instrument(c, e.intParam("i", 1), w * 0.36, h * 0.1, w * 0.5, h * 0.6);
}

void instrumentPicture(Canvas& c, const AssetEntry& e) {
  instrument(c, e.intParam("i", 1), 4, 4, c.width() - 8, c.height() - 8);
}

void soil(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4);
  c.fill(alpha(hex("#6d4c41"), 0.55));
  Scatter s(3);
  for (int i = 0; i < 12; ++i) {
    c.save();
    // The margins of 20 and 14 exceed the leaf's longer radius of 12, so a leaf stays inside the
    // picture at any angle. A half turn covers every direction, since an ellipse looks the same
    // after 180 degrees.
    c.translate(s.range(20, w - 20), s.range(14, h - 14));
    c.rotate(s.range(0, 180));
    c.ellipse(0, 0, 12, 6);
    c.fill(i % 2 ? hex("#e67e22") : hex("#d35400"));
    c.restore();
  }
}

void firesoil(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4);
  // The closing true keeps the path after filling, so the stroke on the next line outlines the
  // same ellipse.
  c.fillRadial(hex("#3d2b1f"), hex("#6d4c41"), w / 2, h / 2, w / 2, true);
  c.stroke(hex("#2d1e14"), 4);
  for (int i = 0; i < 5; ++i) {
    // The radii shrink by 18 and 8 per ring. The fifth is w / 2 - 92 by h / 2 - 42, so the picture
    // must be wider than 184 and higher than 84.
    c.ellipse(w / 2, h / 2, w / 2 - 20 - i * 18, h / 2 - 10 - i * 8);
    c.stroke(alpha(hex("#a1887f"), 0.5), 2.5);
  }
}

void stone(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  // The stone's number sets the seed, 13 for stone 1 and 26 for stone 2, so each number draws its
  // own series of radii.
  Scatter s(unsigned(e.intParam("i", 1)) * 13);
  std::vector<Pt> pts;
  for (int i = 0; i < 8; ++i) {
    // Eight points, 45 degrees apart, are pulled in by up to 18%. In a 100 wide picture the
    // rightmost point lies between x 87.7 and 96.
    const double a = i * kPi / 4, r = s.range(0.82, 1.0);
    pts.push_back({w / 2 + std::cos(a) * (w / 2 - 4) * r, h / 2 + std::sin(a) * (h / 2 - 4) * r});
  }
  c.smooth(pts);
  c.fillV(hex("#b2bec3"), hex("#636e72"), 0, h, true);
  c.stroke(hex("#2d3436"), 3);
  c.ellipse(w * 0.38, h * 0.34, w * 0.14, h * 0.1);
  c.fill(alpha(hex("#ffffff"), 0.5));
}

void wood(Canvas& c, const AssetEntry& e) {
  log(c, 2, 4, c.width() - 4, c.height() - 8, e.intParam("i", 1) % 2 ? kBark : hex("#a0522d"));
}

void fire(Canvas& c, const AssetEntry& e) { flame(c, e.intParam("i", 1), 0, 0, c.width(), c.height()); }

void stickUpright(Canvas& c, const AssetEntry&) {
  c.roundRect(6, 2, c.width() - 12, c.height() - 4, 8);
  c.fillV(hex("#e1a95f"), kBark, 0, c.height(), true);
  c.stroke(hex("#5d3a1a"), 3);
}

void stickFlat(Canvas& c, const AssetEntry&) {
  c.roundRect(2, 6, c.width() - 4, c.height() - 12, 8);
  // The gradient runs from top to bottom, so it shades this stick across its thickness, while the
  // upright one is shaded along its length.
  c.fillV(hex("#e1a95f"), kBark, 0, c.height(), true);
  c.stroke(hex("#5d3a1a"), 3);
}

void marshmallow(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(4, 6, w - 8, h - 12, 10);
  c.fillV(hex("#ffffff"), hex("#ffd1dc"), 0, h, true);
  c.stroke(hex("#e84393"), 2.5);
  // The top face spans y 5..15 and is painted after the outline, so it hides the outline's upper
  // edge at y 6.
  c.ellipse(w / 2, 10, w / 2 - 6, 5);
  c.fill(hex("#ffe6ee"));
}

// A puffy sealed snack bag: crimped seals at top and bottom, a round window
// showing three marshmallows, a pink band above it.
void marshBag(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Rgba blue = hex("#0984e3"), deep = hex("#0652dd");
  c.smooth({{20, 24}, {w / 2, 19}, {w - 20, 24}, {w - 7, h * 0.5}, {w - 20, h - 24}, {w / 2, h - 19}, {20, h - 24},
            {7, h * 0.5}});
  c.fillV(hex("#74b9ff"), blue, 0, h, true);
  c.stroke(deep, 3.5);
  // The crimped seals: zigzag outer edges with ridges.
  auto seal = [&](double inner, double outer) {
    std::vector<Pt> edge{{18, inner}};
    const int teeth = 9;
    // Odd points are the tips at outer, even ones the notches 5 px towards inner. The top seal
    // (26, 4) gets tips at y 4 and notches at y 9; the bottom seal has inner < outer, which flips
    // the sign.
    for (int i = 0; i <= teeth * 2; ++i)
      edge.push_back({18 + (w - 36) * i / (teeth * 2.0), i % 2 ? outer : outer + (inner > outer ? 5 : -5)});
    edge.push_back({w - 18, inner});
    c.poly(edge);
    c.fill(hex("#a5d8ff"), true);
    c.stroke(deep, 2.5);
    for (int i = 1; i < teeth; ++i) {
      // Each ridge meets a notch, because i / 9 equals 2i / 18. The two side edges are skipped, as
      // the outline already draws them.
      const double x = 18 + (w - 36) * i / double(teeth);
      c.poly({{x, inner}, {x, outer + (inner > outer ? 4 : -4)}}, false);
      c.stroke(alpha(deep, 0.6), 1.5);
    }
  };
  seal(26, 4);
  seal(h - 26, h - 4);
  // A pink band with dots, then the window.
  c.roundRect(18, 34, w - 36, 16, 6);
  c.fill(hex("#fd79a8"), true);
  c.stroke(hex("#e84393"), 2);
  for (int i = 0; i < 5; ++i) {
    c.circle(30 + i * (w - 60) / 4.0, 42, 2.6);
    c.fill(hex("#ffffff"));
  }
  c.ellipse(w / 2, h * 0.62, w * 0.33, h * 0.21);
  c.fill(hex("#ffffff"), true);
  c.stroke(deep, 2.5);
  const Pt pieces[] = {{w / 2 - 22, h * 0.6}, {w / 2 + 20, h * 0.58}, {w / 2, h * 0.7}};
  for (const Pt& p : pieces) {
    c.roundRect(p.x - 14, p.y - 11, 28, 22, 8);
    // The gradient follows each piece's own height, so all three run from white to pink wherever
    // they sit.
    c.fillV(hex("#ffffff"), hex("#ffd1dc"), p.y - 11, p.y + 11, true);
    c.stroke(hex("#e84393"), 2);
    c.ellipse(p.x, p.y - 6, 10, 3.5);
    c.fill(hex("#ffe6ee"));
  }
  c.shine(16, 28, 20, h * 0.5, 0.4);
}

void panel(Canvas& c, const AssetEntry&) { board(c, 0, 0, c.width(), c.height(), hex("#cd6133"), true, 30); }

void vbar(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  // Any part other than "front" draws the back: the frame with its dark slot.
  if (e.stringParam("part", "back") == "front") {
    c.roundRect(2, 2, w - 4, h - 4, (w - 4) / 2);
    c.fillV(hex("#fed330"), hex("#fa8231"), 0, h, true);
    c.stroke(hex("#c0392b"), 2);
    c.rect(w * 0.25, 10, w * 0.16, h - 20);
    c.fill(alpha(hex("#ffffff"), 0.45));
    return;
  }
  c.roundRect(3, 3, w - 6, h - 6, (w - 6) / 2);
  c.fillV(hex("#ffffff"), hex("#dfe6e9"), 0, h, true);
  c.stroke(hex("#57606f"), 4);
  c.roundRect(10, 16, w - 20, h - 32, (w - 20) / 2);
  c.fill(hex("#2f3542"));
}

void rake(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // handle from the top left down to the tines at the bottom right
  c.poly({{24, 8}, {w * 0.68, h * 0.78}}, false);
  // The wide dark line under the narrower light one leaves a 3 px edge on both sides of the
  // handle.
  c.stroke(hex("#5d3a1a"), 16);
  c.poly({{24, 8}, {w * 0.68, h * 0.78}}, false);
  c.stroke(hex("#e1a95f"), 10);
  c.save();
  c.translate(w * 0.7, h * 0.82);
  c.rotate(-30);
  c.roundRect(-50, -8, 100, 16, 6);
  c.blob(hex("#95a5a6"), hex("#2d3436"), 3);
  for (int i = 0; i < 6; ++i) {
    // The tines start at y 6, 2 px inside the bar that ends at y 8, so no gap shows. The last one
    // ends at x 50, flush with the bar.
    c.rect(-46 + i * 18.0, 6, 6, 22);
    c.blob(hex("#95a5a6"), hex("#2d3436"), 2);
  }
  c.restore();
}

void roastStick(Canvas& c, const AssetEntry& e) {
  const int state = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  // the tip is at the top left (27, 13); the handle at the bottom right
  c.poly({{27, 13}, {w - 10, h - 10}}, false);
  c.stroke(hex("#5d3a1a"), 9);
  c.poly({{27, 13}, {w - 10, h - 10}}, false);
  c.stroke(hex("#e1a95f"), 5);
  c.roundRect(w - 58, h - 32, 50, 24, 10);
  c.blob(hex("#e74c3c"));
  // State 1 is the bare stick, 2 adds a white marshmallow and 3 or more a browned one.
  if (state >= 2) {
    c.save();
    // The centre lies 13 px right and 9 px below the tip, so the 40 px long marshmallow covers the
    // stick's end.
    c.translate(40, 22);
    c.rotate(27);
    c.roundRect(-20, -16, 40, 32, 9);
    if (state == 2) c.fillV(hex("#ffffff"), hex("#ffd1dc"), -16, 16, true);
    else c.fillV(hex("#f5cd79"), hex("#b9770e"), -16, 16, true);
    c.stroke(state == 2 ? hex("#e84393") : hex("#7e5109"), 2.5);
    c.restore();
  }
}

}  // namespace

// The painters are local to this file, so they are reached through these keys. The l6 prefix keeps
// "panel" apart from the panels of other levels.
void registerLevel6Painters(PainterTable& t) {
  t.add("l6.fv_bg", fvBg);
  t.add("l6.log_seat", logSeat);
  t.add("l6.think", think);
  t.add("l6.instrument", instrumentPicture);
  t.add("l6.soil", soil);
  t.add("l6.firesoil", firesoil);
  t.add("l6.stone", stone);
  t.add("l6.wood", wood);
  t.add("l6.fire", fire);
  t.add("l6.stick_upright", stickUpright);
  t.add("l6.stick_flat", stickFlat);
  t.add("l6.marshmallow", marshmallow);
  t.add("l6.marsh_bag", marshBag);
  t.add("l6.panel", panel);
  t.add("l6.vbar", vbar);
  t.add("l6.rake", rake);
  t.add("l6.roast_stick", roastStick);
}

}  // namespace busyday::assets
