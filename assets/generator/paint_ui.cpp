// Shared interface pictures: pressable buttons with icons, the hint hand,
// ring and arrow, progress bars, small drops and the particle textures.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Lays four tiles in a 2 x 2 grid: i % 2 picks the column and i / 2 the row, so i = 2 is the lower
// left tile. Offsets of -0.62 and 0.08 with a side of 0.54 span -0.62 to 0.62, which centres the
// grid and leaves a gap of 0.16 s.
void iconMore(Canvas& c, double cx, double cy, double s) {
  const Rgba cols[4] = {hex("#ff6b6b"), hex("#feca57"), hex("#48dbfb"), hex("#1dd1a1")};
  for (int i = 0; i < 4; ++i) {
    const double x = cx + (i % 2 ? 0.08 : -0.62) * s, y = cy + (i / 2 ? 0.08 : -0.62) * s;
    c.roundRect(x, y, s * 0.54, s * 0.54, s * 0.14);
    c.blob(cols[i], hex("#ffffff"), s * 0.07);
  }
}

void iconHome(Canvas& c, double cx, double cy, double s) {
  c.poly({{cx - s * 0.75, cy - s * 0.05}, {cx, cy - s * 0.72}, {cx + s * 0.75, cy - s * 0.05}});
  c.blob(hex("#ffffff"), hex("#ffffff"), s * 0.08);
  // The walls start at -0.1 s, a little above the roof's lower edge at -0.05 s, so the two white
  // shapes overlap without a seam.
  c.rect(cx - s * 0.5, cy - s * 0.1, s, s * 0.75);
  c.fill(hex("#ffffff"));
  c.roundRect(cx - s * 0.15, cy + s * 0.2, s * 0.3, s * 0.45, s * 0.06);
  c.fill(alpha(hex("#000000"), 0.25));
}

void iconSpeaker(Canvas& c, double cx, double cy, double s, bool on) {
  c.poly({{cx - s * 0.7, cy - s * 0.25}, {cx - s * 0.35, cy - s * 0.25}, {cx + s * 0.05, cy - s * 0.62},
          {cx + s * 0.05, cy + s * 0.62}, {cx - s * 0.35, cy + s * 0.25}, {cx - s * 0.7, cy + s * 0.25}});
  c.fill(hex("#ffffff"));
  if (on) {
    for (int i = 1; i <= 2; ++i) {
      // cairo_arc draws a straight line from any current point to the start of the arc, so the
      // path must be empty first.
      cairo_new_path(c.cr());
      // The two waves get radii of 0.6 s and 0.88 s. These angles are in radians, about 50 degrees
      // either side of the x axis, unlike the degrees that rotate() takes.
      cairo_arc(c.cr(), cx + s * 0.05, cy, s * (0.32 + 0.28 * i), -0.28 * kPi, 0.28 * kPi);
      c.stroke(hex("#ffffff"), s * 0.13);
    }
  } else {
    c.poly({{cx + s * 0.25, cy - s * 0.3}, {cx + s * 0.75, cy + s * 0.3}}, false);
    c.stroke(hex("#ffffff"), s * 0.15);
    c.poly({{cx + s * 0.75, cy - s * 0.3}, {cx + s * 0.25, cy + s * 0.3}}, false);
    c.stroke(hex("#ffffff"), s * 0.15);
  }
}

// The outline points right at dir 0 and is built around the origin, so moving there before
// rotating turns it about the icon's centre. With y running down, 90 points down, -90 up and 180
// left; save and restore keep the turn away from later drawing.
void iconArrow(Canvas& c, double cx, double cy, double s, double dir) {
  c.save();
  c.translate(cx, cy);
  c.rotate(dir);
  c.poly({{-s * 0.65, -s * 0.2}, {s * 0.05, -s * 0.2}, {s * 0.05, -s * 0.55}, {s * 0.7, 0}, {s * 0.05, s * 0.55},
          {s * 0.05, s * 0.2}, {-s * 0.65, s * 0.2}});
  c.blob(hex("#ffffff"), hex("#ffffff"), s * 0.08);
  c.restore();
}

void iconMenu(Canvas& c, double cx, double cy, double s) {
  for (int i = -1; i <= 1; ++i) {
    // Bars 0.2 s high at steps of 0.38 s leave gaps of 0.18 s; the radius of half the height
    // rounds their ends.
    c.roundRect(cx - s * 0.6, cy + i * s * 0.38 - s * 0.1, s * 1.2, s * 0.2, s * 0.1);
    c.fill(hex("#ffffff"));
  }
}

void iconTick(Canvas& c, double cx, double cy, double s) {
  c.poly({{cx - s * 0.55, cy}, {cx - s * 0.15, cy + s * 0.42}, {cx + s * 0.6, cy - s * 0.45}}, false);
  c.stroke(hex("#ffffff"), s * 0.24);
}

void iconCross(Canvas& c, double cx, double cy, double s) {
  c.poly({{cx - s * 0.45, cy - s * 0.45}, {cx + s * 0.45, cy + s * 0.45}}, false);
  c.stroke(hex("#ffffff"), s * 0.24);
  c.poly({{cx + s * 0.45, cy - s * 0.45}, {cx - s * 0.45, cy + s * 0.45}}, false);
  c.stroke(hex("#ffffff"), s * 0.24);
}

void iconPlay(Canvas& c, double cx, double cy, double s) {
  c.poly({{cx - s * 0.38, cy - s * 0.55}, {cx + s * 0.58, cy}, {cx - s * 0.38, cy + s * 0.55}});
  c.blob(hex("#ffffff"), hex("#ffffff"), s * 0.12);
}

void button(Canvas& c, const AssetEntry& e) {
  const Rgba base = hex(e.stringParam("color", "#3498db"));
  const std::string icon = e.stringParam("icon", "none");
  const bool pill = e.stringParam("shape", "round") == "pill";
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, base, pill);
  // The shorter side sets the icon size, so a wide pill does not enlarge it: 200 x 100 gives s =
  // 32.
  const double s = std::min(w, h) * 0.32;
  // The face sits above a darker lip about 7% of the height deep, so its middle is about 3% above
  // the canvas middle.
  const double cx = w / 2, cy = h / 2 - h * 0.03;
  // A name that matches no branch, "none" included, leaves a plain button and reports nothing. The
  // speaker moves left by 0.1 s because its waves reach further right than its body reaches left.
  if (icon == "more") iconMore(c, cx, cy, s);
  else if (icon == "home") iconHome(c, cx, cy, s);
  else if (icon == "sound_on") iconSpeaker(c, cx - s * 0.1, cy, s, true);
  else if (icon == "sound_off") iconSpeaker(c, cx - s * 0.1, cy, s, false);
  else if (icon == "next") iconArrow(c, cx, cy, s, 0);
  else if (icon == "prev") iconArrow(c, cx, cy, s, 180);
  else if (icon == "menu") iconMenu(c, cx, cy, s);
  else if (icon == "tick") iconTick(c, cx, cy, s);
  else if (icon == "cross") iconCross(c, cx, cy, s);
  else if (icon == "play") iconPlay(c, cx, cy, s);
}

// "clear_top" leaves that many points clear at the top, where the button
// would otherwise run under its neighbour (the button itself sits lower).
void arrowButton(Canvas& c, const AssetEntry& e) {
  const Rgba base = hex(e.stringParam("color", "#3498db"));
  const double top = e.numberParam("clear_top", 0);
  // Taking the clear strip off the height keeps base and arrow inside what remains: a canvas 100
  // high with clear_top 20 gives h = 80 and an arrow centred at y = 58.
  const double w = c.width(), h = c.height() - top;
  pressableBase(c, 0, top, w, h, base, true);
  iconArrow(c, w / 2, top + h / 2 - 2, std::min(w, h) * 0.42, e.intParam("down", 0) ? 90 : -90);
}

void playIcon(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The shadow is the same triangle moved by (3, 4). It goes first so that the white one covers
  // it, and the restore puts that one back in place.
  c.save();
  c.translate(3, 4);
  c.poly({{w * 0.28, h * 0.18}, {w * 0.86, h * 0.5}, {w * 0.28, h * 0.82}});
  c.blob(alpha(hex("#000000"), 0.25), alpha(hex("#000000"), 0.25), w * 0.1);
  c.restore();
  c.poly({{w * 0.28, h * 0.18}, {w * 0.86, h * 0.5}, {w * 0.28, h * 0.82}});
  c.blob(hex("#ffffff"), hex("#dfe6e9"), w * 0.08);
}

void hand(Canvas& c, const AssetEntry&) { pointingHand(c, c.width(), c.height()); }

void ring(Canvas& c, const AssetEntry&) {
  // The widest stroke is 16, so a margin of 8 lets it just touch the edge: width 100 gives r = 42
  // and a glow from 34 to 50. The glow is painted first, under the thinner rings. Height is not
  // read, so the picture is expected to be square.
  const double w = c.width(), r = w / 2 - 8;
  c.circle(w / 2, w / 2, r);
  c.stroke(alpha(hex("#ffeaa7"), 0.55), 16);
  c.circle(w / 2, w / 2, r);
  c.stroke(hex("#ffffff"), 8);
  c.circle(w / 2, w / 2, r - 9);
  c.stroke(hex("#fdcb6e"), 4);
  c.circle(w / 2, w / 2, r + 6);
  c.stroke(alpha(hex("#fdcb6e"), 0.6), 3);
}

void arrow(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  std::vector<Pt> p = {{w * 0.3, 4}, {w * 0.7, 4}, {w * 0.7, h * 0.5}, {w - 4, h * 0.5}, {w / 2, h - 3}, {4, h * 0.5},
                       {w * 0.3, h * 0.5}};
  c.poly(p);
  // The closing true keeps the path after filling, so the stroke below outlines the same shape.
  c.fillV(hex("#fff200"), hex("#ff9f1a"), 0, h, true);
  c.stroke(hex("#c0392b"), 4);
  c.rect(w * 0.38, 10, w * 0.1, h * 0.38);
  c.fill(alpha(hex("#ffffff"), 0.6));
}

void closeSmall(Canvas& c, const AssetEntry&) {
  const double w = c.width();
  c.circle(w / 2, w / 2, w / 2 - 2);
  c.blob(hex("#e74c3c"), hex("#922b21"), 2);
  iconCross(c, w / 2, w / 2, w * 0.3);
}

// The frame of a step's progress bar: a glossy candy-pink frame round a pale
// track. The fill (470 x 44) covers the track.
void progressBack(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The inset of 3 leaves room for the outer half of the 4 pixel outline.
  c.roundRect(3, 3, w - 6, h - 6, (h - 6) / 2);
  c.fillV(hex("#ff9ff3"), hex("#e84393"), 0, h, true);
  c.stroke(hex("#8e2a63"), 4);
  // This gloss comes before the track, which then covers the part that falls inside it, so the
  // shine stays on the frame.
  c.roundRect(10, 6, w - 20, h * 0.22, h * 0.11);
  c.fill(alpha(hex("#ffffff"), 0.45));
  // The margins decide how large a fill fits: a canvas of 498 x 68 gives a track of 470 x 44.
  // Changing them means changing the fill's size too.
  c.roundRect(14, 12, w - 28, h - 24, (h - 24) / 2);
  c.fillV(hex("#e9e4ff"), hex("#ffffff"), 12, h - 12, true);
  c.stroke(hex("#8e2a63"), 3);
  // a soft glow along the bottom of the track
  c.roundRect(24, h - 22, w - 48, 6, 3);
  c.fill(alpha(hex("#ffffff"), 0.8));
}

void progressFront(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
  c.fillV(hex("#7bed9f"), hex("#20bf6b"), 0, h, true);
  c.stroke(hex("#15803d"), 2);
  // Each stripe is 10 wide and leans 12 to the right towards the top; a step of 28 leaves 18 clear
  // between them. At width 470, x runs from 10 to 458, which makes 17 stripes.
  for (double x = 10; x < w - 10; x += 28) {
    c.poly({{x, h - 4}, {x + 12, 4}, {x + 22, 4}, {x + 10, h - 4}});
    c.fill(alpha(hex("#ffffff"), 0.18));
  }
  c.roundRect(10, 5, w - 20, h * 0.28, h * 0.14);
  c.fill(alpha(hex("#ffffff"), 0.45));
}

void drop(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.drop(w / 2, h / 2, w - 4, h - 3);
  c.fillV(hex("#c7ecee"), hex("#48dbfb"), 0, h, true);
  c.stroke(hex("#0984e3"), 1.5);
  c.ellipse(w * 0.38, h * 0.6, w * 0.1, h * 0.12);
  c.fill(alpha(hex("#ffffff"), 0.8));
}

// Takes its measures from the width alone, so a square canvas is expected. A missing shape means
// "spark", while an unknown one leaves the canvas untouched. Several branches use fixed pixel
// offsets, which do not scale with the texture.
void particleTexture(Canvas& c, const AssetEntry& e) {
  const std::string shape = e.stringParam("shape", "spark");
  const double w = c.width(), m = w / 2;
  const Rgba white = hex("#ffffff");
  if (shape == "star") {
    c.star(m, m + 2, m - 3, m * 0.42, 5);
    c.fill(white);
  } else if (shape == "spark" || shape == "ember") {
    c.circle(m, m, m - 1);
    // Fading to the same white at alpha 0 lets the glow end without a rim. An ember is this glow
    // alone; a spark gets a four-pointed star on top.
    c.fillRadial(white, alpha(white, 0), m, m, m - 1);
    if (shape == "spark") {
      c.star(m, m, m - 2, 4, 4);
      c.fill(alpha(white, 0.9));
    }
  } else if (shape == "heart") {
    c.heart(m, m + 2, w - 10);
    c.fill(white);
  } else if (shape == "note") {
    c.ellipse(m - 10, w - 16, 13, 10);
    c.fill(white);
    // The stem ends at y = w - 16, the height of the head's centre, and overlaps the head's right
    // side so that they join.
    c.rect(m - 0.5, 8, 7, w - 24);
    c.fill(white);
    c.poly({{m + 6, 8}, {m + 24, 16}, {m + 24, 28}, {m + 6, 20}});
    c.fill(white);
  } else if (shape == "zzz") {
    c.text("Z", m, m, w * 0.9, white, alpha(hex("#dfe6e9"), 1), 2);
  } else if (shape == "drop") {
    c.drop(m, m, w * 0.55, w - 6);
    c.fill(white);
  } else if (shape == "bubble") {
    c.circle(m, m, m - 4);
    c.fill(alpha(white, 0.35), true);
    c.stroke(white, 4);
    c.circle(m - 10, m - 10, 6);
    c.fill(white);
  } else if (shape == "puff") {
    // Five soft discs stand 72 degrees apart on a circle of radius 10. With their own radius of 14
    // they reach 24 from the middle, so a texture narrower than 48 would cut them.
    for (int i = 0; i < 5; ++i) {
      const double a = i * 2 * kPi / 5;
      c.circle(m + std::cos(a) * 10, m + std::sin(a) * 10, 14);
      c.fillRadial(alpha(white, 0.8), alpha(white, 0), m + std::cos(a) * 10, m + std::sin(a) * 10, 14);
    }
  } else if (shape == "confetti") {
    c.save();
    c.translate(m, m);
    // The corners lie about 0.85 m from the centre, so the strip stays inside the square at
    // whatever angle is set here.
    c.rotate(20);
    c.roundRect(-m * 0.8, -m * 0.3, m * 1.6, m * 0.6, 4);
    c.fill(white);
    c.restore();
  }
}

}  // namespace

// Draws one outline twice, first dark and lowered by depth, then as the bright face, so the strip
// left showing below looks like the button's thickness. The caller's box holds both layers, so
// icons should be centred on the face and not on the box.
void pressableBase(Canvas& c, double x, double y, double w, double h, Rgba base, bool pill) {
  // 7% of the height, but at least 3, so buttons under about 43 high keep a visible lip.
  const double depth = std::max(3.0, h * 0.07);
  // A pill's corners use 85% of half the face height: h = 100 gives depth 7 and r of about 39.5. A
  // round button takes the largest circle that fits above the lip.
  const double r = pill ? (h - depth) / 2 * 0.85 : std::min(w, h - depth) / 2;
  auto shape = [&](double dy) {
    if (pill) c.roundRect(x + 3, y + 3 + dy, w - 6, h - depth - 6, r);
    else c.circle(x + w / 2, y + (h - depth) / 2 + dy, r - 3);
  };
  shape(depth);
  c.fill(darker(base, 0.45));
  shape(0);
  c.fillV(lighter(base, 0.25), darker(base, 0.08), y, y + h - depth, true);
  c.stroke(darker(base, 0.5), std::max(2.0, h * 0.035));
  // The shine goes last so that it lies over both gradient and outline.
  if (pill) c.shine(x + w * 0.14, y + 6, w * 0.72, (h - depth) * 0.34, 0.5);
  else c.shine(x + w / 2 - r * 0.62, y + (h - depth) / 2 - r * 0.86, r * 1.24, r * 0.7, 0.5);
}

void pointingHand(Canvas& c, double w, double h) {
  // Fingertip near the top left: the hint layer anchors the hand at (0, 0.87).
  const Rgba skin = hex("#ffdbac");
  const Rgba line = hex("#8d5524");
  c.save();
  c.translate(w * 0.05, h * 0.1);
  // The coordinates below are in a 110 x 130 design space. The shift above comes before the scale,
  // so it is measured in canvas pixels; a canvas of other proportions stretches the hand.
  c.scale(w / 110.0, h / 130.0);
  // index finger pointing up-left
  c.save();
  c.translate(12, 8);
  // The origin is near the fingertip, so the turn leaves the tip in place and swings the far end
  // to about (50, 62), where the palm, drawn later, hides it.
  c.rotate(-35);
  c.roundRect(-9, -4, 20, 70, 10);
  c.blob(skin, line, 3.5);
  c.restore();
  std::vector<Pt> palm = {{30, 52}, {88, 40}, {100, 70}, {96, 104}, {64, 118}, {30, 104}, {18, 76}};
  c.smooth(palm);
  c.blob(skin, line, 3.5);
  for (int i = 0; i < 3; ++i) {
    // Each curled finger is 13 further right and 6 lower than the one before; at 16 wide they
    // overlap by 3, the later one on top.
    c.roundRect(54 + i * 13, 38 + i * 6, 16, 30, 8);
    c.blob(skin, line, 3);
  }
  c.ellipse(26, 86, 16, 11);
  c.blob(skin, line, 3);
  c.rect(40, 96, 56, 24);
  c.fill(alpha(hex("#ffffff"), 0));
  c.roundRect(58, 104, 46, 22, 8);
  c.blob(hex("#74b9ff"), hex("#0652dd"), 3);
  c.restore();
}

// These names are what a manifest entry's "paint" must match exactly. Renaming one makes
// paintPicture fail for entries that still use the old name.
void registerUiPainters(PainterTable& t) {
  t.add("ui.button", button);
  t.add("ui.arrow_button", arrowButton);
  t.add("ui.play_icon", playIcon);
  t.add("ui.hand", hand);
  t.add("ui.ring", ring);
  t.add("ui.arrow", arrow);
  t.add("ui.close_small", closeSmall);
  t.add("ui.progress_back", progressBack);
  t.add("ui.progress_front", progressFront);
  t.add("ui.drop", drop);
  t.add("particle.texture", particleTexture);
}

}  // namespace busyday::assets
