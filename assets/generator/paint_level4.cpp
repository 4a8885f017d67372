// Level 4 pictures: the salon, the child with messy hair, leaves and mud, the
// washing tools, and the styling card. Palette: salon pink and lilac, hair brown.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

// Paints the pictures of one level, with one function for each picture and the variant read from
// the AssetEntry's parameters. Heads, hair and bodies are mostly given in design coordinates with
// y pointing up, and a Place turns them into picture pixels with y pointing down, so that separate
// pictures of one scene can share numbers. Shapes go down from back to front, and a fill or stroke
// uses up the current path unless its flag keeps it for a following stroke. The painters hold no
// state between calls and share just the colours and outline helpers at the top.
// registerLevel4Painters at the end puts them into a table under string names, which is how
// outside code reaches them.
constexpr double kPi = 3.14159265358979323846;
const Rgba kSkin = hex("#f6c9a0");
// The base of all the child's hair here: the salon layers, the finished card and the styling
// stages take their lighter, darker and ink tones from it, so a change recolours them together.
const Rgba kHair = hex("#8d5524");

// Design positions of the face in the hair-wash scene.
constexpr double kFaceX = 500, kFaceY = 235, kFaceRx = 112, kFaceRy = 122;

// Takes the points by value, so the caller's outline stays in design coordinates. style() relies
// on this when it maps the same hair outline a second time for a combed half.
std::vector<Pt> toPlace(const Place& p, std::vector<Pt> pts) {
  for (auto& q : pts) q = p.at(q.x, q.y);
  return pts;
}

// The front hair outline in design coordinates: a cap over the head, a fringe
// down to the forehead and two side locks framing the face down to the shoulders.
// The picture's top edge is at design y 513: the crown stays a little below it.
std::vector<Pt> frontHairShape(bool messy) {
  std::vector<Pt> pts = {{345, 40},  {338, 180}, {350, 330}, {382, 425}, {440, 478}, {515, 494}, {590, 480},
                         {645, 430}, {668, 330}, {670, 180}, {658, 40},  {612, 60},  {606, 200}, {598, 300},
                         {570, 338}, {540, 325}, {505, 345}, {470, 326}, {438, 340}, {405, 300}, {398, 200},
                         {392, 60}};
  if (messy) {
    // Ruffles the outline by pushing every second point 16 units away from (505, 250), inside the
    // head. The points between stay put, so the smoothed curve turns into tufts. No listed point
    // lies on that centre, so len is never zero.
    for (size_t i = 0; i < pts.size(); ++i) {
      if (i % 2 == 0) continue;
      const double dx = pts[i].x - 505, dy = pts[i].y - 250;
      const double len = std::sqrt(dx * dx + dy * dy);
      pts[i].x += dx / len * 16;
      // The cap keeps the tufts at the crown inside the picture. The point (515, 494) would move
      // to about y 510, so it is held at 504, which leaves 9 units below the top edge at 513 for
      // the outline's stroke.
      pts[i].y = std::min(pts[i].y + dy / len * 16, 504.0);
    }
  }
  return pts;
}

void hsvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#fbd3e9"));
  for (double x = 0; x < w; x += 56) {
    c.rect(x, 0, 28, h);
    c.fill(hex("#f8c6e0"));
  }
  // big mirror with bulbs
  c.roundRect(262, 40, 500, 420, 60);
  c.blob(hex("#dff9fb"), hex("#e58e26"), 16);
  // The bulbs sit at x 300 to 720 in steps of 70, centred on y 40, the mirror's top edge, so they
  // have to be painted after the mirror.
  for (int i = 0; i < 7; ++i) {
    c.circle(300 + i * 70.0, 40, 14);
    c.fillRadial(hex("#ffffff"), hex("#ffeaa7"), 300 + i * 70.0, 40, 14, true);
    c.stroke(hex("#e1b12c"), 3);
  }
  c.poly({{330, 160}, {420, 80}}, false);
  c.stroke(alpha(hex("#ffffff"), 0.9), 14);
  // shelves with bottles
  for (int side = 0; side < 2; ++side) {
    const double x0 = side ? 820 : 40;
    for (int k = 0; k < 2; ++k) {
      c.rect(x0, 200 + k * 140.0, 170, 14);
      c.blob(hex("#a29bfe"));
      // A bottle's top is at 120 + k * 140 and it is 80 high, so its foot lands on the shelf at
      // 200 + k * 140. Three bottles 40 wide and 52 apart end at 156 of the shelf's 170.
      for (int b = 0; b < 3; ++b) goods(c, b == 0 ? 13 : (b == 1 ? 21 : 3), x0 + 12 + b * 52, 120 + k * 140.0, 40, 80);
    }
  }
  c.rect(0, 600, w, h - 600);
  c.fill(hex("#dcdde1"));
  for (double x = 0; x < w; x += 64) {
    c.rect(x, 600, 32, h - 600);
    c.fill(hex("#f5f6fa"));
  }
}

void hairBack(Canvas& c, const AssetEntry&) {
  // The Place centres differ between hairBack, childBody and frontHair because each picture covers
  // another part of the scene. Their design points belong to one scene, so moving the head means
  // changing the outlines in all three.
  const Place p{522, 166, 460, 560};
  std::vector<Pt> shape = {{322, -100}, {318, 140}, {338, 330}, {400, 420}, {505, 452}, {612, 420},
                           {675, 330}, {700, 140}, {704, -100}, {650, -80}, {600, -100}, {550, -82},
                           {500, -100}, {450, -82}, {400, -100}, {360, -82}};
  c.smooth(toPlace(p, shape));
  c.blob(darker(kHair, 0.12));
}

void childBody(Canvas& c, const AssetEntry&) {
  const Place p{503, 241, 440, 560};
  // cape over the shoulders
  std::vector<Pt> cape = {{292, -40}, {300, 40}, {360, 92}, {450, 108}, {560, 108}, {650, 92}, {706, 40}, {714, -40}};
  c.smooth(toPlace(p, cape), true);
  c.blob(hex("#a29bfe"));
  for (int i = 0; i < 5; ++i) {
    // The fold lines run at design x 330 to 670 and from y 80 down to -40, the cape's lower edge,
    // so they stay below its shoulder line at 92 to 108.
    const Pt a = p.at(330 + i * 85.0, 80), b = p.at(330 + i * 85.0, -40);
    c.poly({a, b}, false);
    c.stroke(alpha(hex("#ffffff"), 0.35), 5);
  }
  // neck
  const Pt n0 = p.at(462, 150);
  c.rect(n0.x, n0.y, 76, 60);
  c.blob(kSkin);
  // face and ears
  for (int side = -1; side <= 1; side += 2) {
    // The ears are centred on the face's left and right edges at x 388 and 612. The face has to
    // follow them, as it covers their inner halves.
    const Pt ear = p.at(kFaceX + side * kFaceRx, kFaceY);
    c.ellipse(ear.x, ear.y, 22, 30);
    c.blob(kSkin);
  }
  const Pt f = p.at(kFaceX, kFaceY);
  c.ellipse(f.x, f.y, kFaceRx, kFaceRy);
  c.blob(kSkin);
  const Rgba dark = hex("#2d3436");
  for (int side = -1; side <= 1; side += 2) {
    const Pt e = p.at(kFaceX + side * 42, kFaceY + 18);
    c.ellipse(e.x, e.y, 13, 17);
    c.fill(dark);
    // The glint moves right and up in both eyes, not mirrored by side, so the light seems to come
    // from one direction.
    c.circle(e.x + 4, e.y - 6, 5);
    c.fill(hex("#ffffff"));
    const Pt ch = p.at(kFaceX + side * 70, kFaceY - 30);
    c.ellipse(ch.x, ch.y, 20, 12);
    c.fill(alpha(hex("#ff7675"), 0.45));
  }
  const Pt nose = p.at(kFaceX, kFaceY - 8);
  c.ellipse(nose.x, nose.y, 8, 6);
  c.fill(darker(kSkin, 0.2));
  const Pt m = p.at(kFaceX, kFaceY - 40);
  cairo_new_path(c.cr());
  // Cairo's angles grow clockwise because y points down, so 0.2 to 0.8 pi is the lower part of the
  // circle and makes a smile. With the centre 18 above m and a radius of 26, its lowest point is 8
  // below m.
  cairo_arc(c.cr(), m.x, m.y - 18, 26, 0.2 * kPi, 0.8 * kPi);
  c.stroke(hex("#c0392b"), 5);
}

void frontHair(Canvas& c, const AssetEntry& e) {
  // Style 1, also the default, is the messy hair; any other value gives the combed hair with the
  // bow.
  const int style = e.intParam("style", 1);
  const Place p{518, 233, 440, 560};
  c.smooth(toPlace(p, frontHairShape(style == 1)));
  c.fillV(lighter(kHair, 0.12), kHair, 0, 560, true);
  c.stroke(ink(kHair), 5);
  if (style == 1) {
    // Stray strands stick out all round, the top ones short enough to stay in the picture.
    Scatter s(12);
    for (int i = 0; i < 14; ++i) {
      // Angles between 0.1 and pi - 0.1 have a positive sine, so the strands leave the upper half
      // of the head alone. They start on an ellipse of 150 by 170 and end on one of 200 by 208.
      // The highest tip is at 300 + 208 = 508, under the top edge at 513.
      const double a = s.range(0.1, kPi - 0.1);
      const Pt from = p.at(505 + std::cos(a) * 150, 300 + std::sin(a) * 170);
      const Pt to = p.at(505 + std::cos(a) * 200, 300 + std::sin(a) * 208);
      cairo_new_path(c.cr());
      cairo_move_to(c.cr(), from.x, from.y);
      cairo_curve_to(c.cr(), from.x + 20, from.y - 10, to.x - 20, to.y + 10, to.x, to.y);
      c.stroke(ink(kHair), 4);
    }
    for (int i = 0; i < 6; ++i) {
      const Pt a = p.at(420 + i * 32.0, 470), b = p.at(430 + i * 32.0, 380);
      // The middle point is shifted 12 pixels to the right, which gives each fringe strand a kink
      // instead of a straight line.
      c.poly({a, {a.x + 12, (a.y + b.y) / 2}, b}, false);
      c.stroke(alpha(ink(kHair), 0.7), 3);
    }
  } else {
    for (int i = 0; i < 3; ++i) {
      const Pt a = p.at(430 + i * 30.0, 470), b = p.at(400 + i * 20.0, 360);
      cairo_new_path(c.cr());
      cairo_move_to(c.cr(), a.x, a.y);
      cairo_curve_to(c.cr(), a.x - 10, a.y + 40, b.x + 10, b.y - 40, b.x, b.y);
      c.stroke(alpha(hex("#ffffff"), 0.45), 6);
    }
    const Pt bow = p.at(620, 450);
    for (int side = -1; side <= 1; side += 2) {
      c.poly({{bow.x, bow.y}, {bow.x + side * 46, bow.y - 26}, {bow.x + side * 46, bow.y + 26}});
      c.blob(hex("#fd79a8"));
    }
    // The knot goes on last because it hides the point where the two bow triangles meet.
    c.circle(bow.x, bow.y, 12);
    c.blob(hex("#e84393"));
  }
}

void wetHair(Canvas& c, const AssetEntry&) {
  // Drawn at 0.95 scale around (501, 218): design points map through the scale.
  auto at = [](double x, double y) { return Pt{(x - 501) / 0.95 + 220, 280 - (y - 218) / 0.95}; };
  // The outline is the combed one whatever the entry says, so its edge has no tufts.
  std::vector<Pt> shape = frontHairShape(false);
  for (auto& q : shape) q = at(q.x, q.y);
  // Wet hair is darker and glossy: a deep blue-brown wash over it...
  c.smooth(shape);
  // Both colours are about half transparent, so this is a tint over whatever hair lies below and
  // not a full picture of hair.
  c.fillV(rgb(38, 52, 92, 0.5), rgb(22, 34, 70, 0.58), 0, 560, true);
  c.stroke(rgb(20, 40, 90, 0.55), 6);
  // The stroke used up the path, so the outline is built again as the clip. It keeps the streaks
  // inside the hair. The restore has to come before the drops, because those may hang over the
  // edge.
  cairo_save(c.cr());
  c.smooth(shape);
  cairo_clip(c.cr());
  // ...with long shine streaks running down the locks...
  auto streak = [&](double x0, double y0, double x1, double y1, double bend, double width, double a) {
    const Pt p0 = at(x0, y0), p1 = at(x1, y1);
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), p0.x, p0.y);
    // Both control points are moved sideways by bend, at 35% and 65% of the height, so the streak
    // bows to one side. Its middle moves by three quarters of bend, 6 pixels for a bend of 8.
    cairo_curve_to(c.cr(), p0.x + bend, p0.y + (p1.y - p0.y) * 0.35, p1.x + bend, p1.y - (p1.y - p0.y) * 0.35, p1.x,
                   p1.y);
    c.stroke(alpha(hex("#dff6ff"), a), width);
  };
  // The streaks start at y 442, 456, 470, 456 and 442, which follows the round crown.
  for (int i = 0; i < 5; ++i) streak(420 + i * 40.0, 470 - std::abs(i - 2) * 14.0, 415 + i * 42.0, 360, 8, 7, 0.55);
  for (int side = -1; side <= 1; side += 2)
    for (int k = 0; k < 2; ++k)
      streak(505 + side * (125 + k * 22.0), 320, 505 + side * (128 + k * 22.0), 70, side * 6.0, 6, 0.5);
  cairo_restore(c.cr());
  // ...and big drops that sit on it and hang from the tips.
  auto dropAt = [&](Pt q, double size) {
    c.drop(q.x, q.y, size * 0.7, size);
    // The gradient is tied to the drop's own top and bottom, so that each drop shows the full
    // range from light to deep blue wherever it sits.
    c.fillV(hex("#e3f6ff"), hex("#4fb3ff"), q.y - size / 2, q.y + size / 2, true);
    c.stroke(hex("#1e6fd9"), 2.5);
    c.circle(q.x - size * 0.1, q.y + size * 0.12, size * 0.1);
    c.fill(hex("#ffffff"));
  };
  Scatter s(21);
  for (int i = 0; i < 12; ++i) {
    const double a = s.range(0.15, kPi - 0.15);
    dropAt(at(505 + std::cos(a) * 130, 300 + std::sin(a) * 150), s.range(20, 28));
  }
  for (int side = -1; side <= 1; side += 2) {
    // Three drops run down each side lock at y 90, 175 and 260. The larger one below them at y 22
    // hangs from the lock's tip, whose outline ends around y 40.
    for (int k = 0; k < 3; ++k) dropAt(at(505 + side * 138, 90 + k * 85.0), 24);
    dropAt(at(505 + side * 128, 22), 30);
  }
}

void leaf(Canvas& c, const AssetEntry& e) {
  const int k = e.intParam("i", 1);
  const Rgba cols[6] = {hex("#e67e22"), hex("#f1c40f"), hex("#e74c3c"), hex("#27ae60"), hex("#d35400"), hex("#badc58")};
  // The index i counts from 1 and the colours repeat after six, so leaf 7 is orange again like
  // leaf 1.
  const Rgba col = cols[(k - 1) % 6];
  const double w = c.width(), h = c.height();
  c.save();
  c.translate(w / 2, h / 2);
  // The origin is at the centre, so the leaf turns in place. Leaf 1 is turned by -13 degrees and
  // leaf 6 by 72, which keeps a row of them from looking alike.
  c.rotate(-30 + k * 17);
  if (k % 3 == 0) {  // maple-ish
    c.star(0, 0, w * 0.42, w * 0.2, 5);
    c.blob(col);
  } else {
    // The widest points lie at -0.1 w, left of the middle, so one end is blunt and the other
    // tapers like a leaf's tip.
    c.smooth({{-w * 0.42, 0}, {-w * 0.1, -h * 0.34}, {w * 0.42, 0}, {-w * 0.1, h * 0.34}});
    c.blob(col);
  }
  c.poly({{-w * 0.4, 0}, {w * 0.35, 0}}, false);
  c.stroke(ink(col), 2.5);
  c.restore();
}

// A splat of wet mud: a lumpy dark blob with a glossy top, splashes round it and a drip.
// A smear of mud, not a thing: soft see-through patches with no outline, so
// that it reads as dirt on the skin and an eye under it still shows. "cx" is
// where the smear's middle lies across the picture (0..1): the patches whose
// place is beside an eye lean away from it.
void dirt(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  const Rgba mud = hex("#7a4a22");
  Scatter s(unsigned(e.intParam("i", 1)) * 7 + 3);
  const double cx = w * e.numberParam("cx", 0.5), cy = h * 0.5;
  const double rx = w * 0.34, ry = h * 0.4;
  for (int i = 0; i < 4; ++i) {
    const double x = cx + s.range(-0.35, 0.35) * rx, y = cy + s.range(-0.3, 0.3) * ry;
    const double r = rx * s.range(0.7, 0.95), squash = s.range(0.55, 0.8);
    c.save();
    c.translate(x, y);
    c.rotate(s.range(-25, 25));
    c.scale(1, squash);
    c.circle(0, 0, r);
    c.fillRadial(alpha(mud, 0.85), alpha(mud, 0.05), 0, 0, r);
    c.restore();
  }
  // a few flecks
  for (int i = 0; i < 4; ++i) {
    const double a = s.range(0, 2 * kPi), d = s.range(0.9, 1.25);
    c.circle(cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d, s.range(1.5, 2.5));
    c.fill(alpha(mud, 0.55));
  }
}

void soapBubble(Canvas& c, const AssetEntry&) {
  // The width alone sets the size and the centre, so the picture has to be square for the bubble
  // to sit in the middle.
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 3);
  c.fillRadial(rgb(255, 255, 255, 0.95), rgb(220, 240, 255, 0.85), m - 6, m - 6, m, true);
  c.stroke(hex("#a29bfe"), 2.5);
  cairo_new_path(c.cr());
  // This tinted arc lies at the lower right inside the rim, opposite the white highlight at the
  // upper left.
  cairo_arc(c.cr(), m, m, m - 8, 0.1 * kPi, 0.5 * kPi);
  c.stroke(alpha(hex("#fd79a8"), 0.7), 3);
  c.circle(m - m * 0.35, m - m * 0.35, m * 0.18);
  c.fill(hex("#ffffff"));
}

void dustbin(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  const Rgba green = hex("#27ae60");
  // The bin comes as two pictures. The back is the dark opening; the front is the body and rim.
  // Both centre the rim at y 62 with the same half width, so they line up when laid over each
  // other, and a change to one needs the same change in the other.
  if (e.stringParam("part", "front") == "back") {
    c.ellipse(w / 2, 62, w / 2 - 10, 26);
    c.blob(darker(green, 0.5), ink(green), 5);
    return;
  }
  c.poly({{12, 62}, {w - 12, 62}, {w - 30, h - 6}, {30, h - 6}});
  c.fillV(lighter(green, 0.15), darker(green, 0.1), 62, h, true);
  c.stroke(ink(green), 6);
  c.ellipse(w / 2, 62, w / 2 - 10, 14);
  c.stroke(ink(green), 6);
  // recycling arrows
  for (int i = 0; i < 3; ++i) {
    c.save();
    c.translate(w / 2, 160);
    c.rotate(i * 120);
    cairo_new_path(c.cr());
    // Each arc covers a quarter turn, from -27 to 63 degrees, and the head is set at about 68.
    // That leaves room before the next arrow, which starts 120 degrees further on.
    cairo_arc(c.cr(), 0, 0, 34, -0.15 * kPi, 0.35 * kPi);
    c.stroke(hex("#ffffff"), 9);
    c.poly({{34 * std::cos(0.38 * kPi) - 10, 34 * std::sin(0.38 * kPi)}, {34 * std::cos(0.38 * kPi) + 12, 34 * std::sin(0.38 * kPi) - 2},
            {34 * std::cos(0.38 * kPi), 34 * std::sin(0.38 * kPi) + 16}});
    c.fill(hex("#ffffff"));
    c.restore();
  }
}

void towel(Canvas& c, const AssetEntry& e) {
  const Rgba col = hex(e.stringParam("color", "#fd79a8"));
  const double w = c.width(), h = c.height();
  c.roundRect(6, h * 0.16, w - 12, h * 0.7, 16);
  c.fillV(lighter(col, 0.2), col, 0, h, true);
  c.stroke(ink(col), 4);
  c.roundRect(6, h * 0.16, w - 12, h * 0.3, 16);
  c.blob(lighter(col, 0.3));
  for (int i = 0; i < 2; ++i) {
    c.rect(10, h * (0.56 + i * 0.14), w - 20, h * 0.05);
    c.fill(alpha(hex("#ffffff"), 0.8));
  }
  // The fringe starts at 0.86 h, the towel's lower edge, since 0.16 + 0.7 = 0.86.
  for (double x = 14; x < w - 10; x += 12) {
    c.poly({{x, h * 0.86}, {x, h * 0.94}}, false);
    c.stroke(ink(col), 2);
  }
}

void spray(Canvas& c, const AssetEntry& e) {
  const Rgba col = hex(e.stringParam("color", "#0984e3"));
  const double w = c.width(), h = c.height();
  // trigger head with the nozzle at the top left
  c.poly({{6, 34}, {w * 0.62, 20}, {w * 0.72, 40}, {w * 0.72, h * 0.34}, {w * 0.3, h * 0.34}, {w * 0.3, 56}, {6, 52}});
  c.blob(hex("#ffffff"), hex("#636e72"), 4);
  c.rect(0, 36, 12, 14);
  c.blob(hex("#e74c3c"));
  c.roundRect(w * 0.32, h * 0.3, w * 0.14, h * 0.14, 6);
  c.blob(hex("#dfe6e9"), hex("#636e72"), 3);
  // The bottle starts at 0.36 h and is painted after the neck, which reaches down to 0.44 h, so
  // the neck seems to go into it.
  c.roundRect(w * 0.2, h * 0.36, w * 0.66, h * 0.62, 24);
  c.fillV(lighter(col, 0.25), col, h * 0.36, h, true);
  c.stroke(ink(col), 5);
  c.roundRect(w * 0.3, h * 0.56, w * 0.46, h * 0.22, 10);
  c.fill(hex("#ffffff"));
  c.drop(w * 0.53, h * 0.67, 18, 26);
  c.fill(col);
}

// Held from its top, the bottle hangs below the finger; the foam comes out of
// the spout at its top right corner, where the hair is lathered.
void shampoo(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Rgba col = hex("#8e44ad");
  // flip-top cap with the spout pointing up and right
  c.save();
  c.translate(w * 0.72, h * 0.2);
  c.rotate(35);
  c.roundRect(-20, -26, 40, 40, 8);
  c.blob(hex("#fd79a8"), hex("#b33771"), 4);
  c.roundRect(-8, -44, 16, 22, 5);
  c.blob(hex("#ff9ff3"), hex("#b33771"), 3);
  c.restore();
  // the bottle
  c.roundRect(w * 0.1, h * 0.24, w * 0.66, h * 0.72, 30);
  c.fillV(lighter(col, 0.2), col, h * 0.24, h, true);
  c.stroke(ink(col), 5);
  c.roundRect(w * 0.18, h * 0.44, w * 0.5, h * 0.3, 12);
  c.fill(hex("#ffffff"));
  c.heart(w * 0.43, h * 0.59, 34);
  c.fill(hex("#fd79a8"));
  c.shine(w * 0.14, h * 0.27, w * 0.2, h * 0.14, 0.5);
  // foam at the spout
  const double fx = w - 16, fy = 14;
  for (const Pt b : {Pt{fx, fy + 6}, Pt{fx - 10, fy - 2}, Pt{fx + 6, fy - 6}, Pt{fx - 4, fy + 14}}) {
    c.circle(b.x, b.y, 7);
    c.blob(hex("#ffffff"), hex("#a29bfe"), 2);
  }
}

// The head sits in the picture's top left corner, where the finger holds it
// and the water comes out; waiting at the right edge of the screen only that
// corner shows, so the whole head fits inside it.
void shower(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Rgba chrome = hex("#dfe6e9"), line = hex("#57606f");
  // hose: from the handle to the far bottom right
  auto hose = [&] {
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), 160, 135);
    cairo_curve_to(c.cr(), 400, 300, 300, 640, 620, 600);
    cairo_curve_to(c.cr(), 800, 580, 860, 650, w - 10, h - 20);
  };
  hose();
  c.stroke(line, 26);
  hose();
  c.stroke(chrome, 18);
  // handle
  c.save();
  // Turned by 40 degrees, the handle's far end comes to about (159, 134), where the hose starts at
  // (160, 135). Moving or turning the handle means moving the start of the hose too.
  c.translate(118, 98);
  c.rotate(40);
  c.roundRect(-16, -14, 70, 30, 14);
  c.blob(chrome, line, 5);
  c.restore();
  // head, facing down-left, with its spray holes
  c.save();
  c.translate(60, 56);
  c.rotate(40);
  // Turned by 40 degrees, this ellipse reaches about 46 pixels sideways and 42 up from its centre,
  // so it stays some 14 pixels from the left and top edges before its outline is added.
  c.ellipse(0, 0, 54, 30);
  c.fillV(hex("#ffffff"), hex("#b2bec3"), -30, 30, true);
  c.stroke(line, 6);
  c.ellipse(0, 12, 38, 10);
  c.fill(hex("#dfe6e9"));
  for (int i = -2; i <= 2; ++i) {
    c.circle(i * 14, 13, 3.5);
    c.fill(hex("#0984e3"));
  }
  c.restore();
}

void dryer(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Rgba col = hex("#fd79a8");
  c.roundRect(w * 0.52, h * 0.45, 46, h * 0.52, 18);
  c.blob(darker(col, 0.1));
  c.rect(6, h * 0.4, w * 0.5, h * 0.2);
  c.fillV(lighter(col, 0.2), col, h * 0.4, h * 0.6, true);
  c.stroke(ink(col), 5);
  c.rect(0, h * 0.36, 16, h * 0.28);
  c.blob(hex("#636e72"));
  // The round housing is painted over the inner end of the barrel and the top of the grip, so it
  // has to come after both.
  c.circle(w * 0.64, h * 0.38, h * 0.32);
  c.fillV(lighter(col, 0.2), col, 0, h * 0.7, true);
  c.stroke(ink(col), 5);
  c.circle(w * 0.68, h * 0.38, h * 0.17);
  c.blob(hex("#ffffff"));
  for (int i = 0; i < 3; ++i) {
    c.save();
    c.translate(w * 0.68, h * 0.38);
    c.rotate(i * 120);
    // A blade is centred 0.08 h from the hub and is as long in half, so its inner tip touches the
    // hub. Its outer tip is at 0.16 h, inside the grille's radius of 0.17 h.
    c.ellipse(0, -h * 0.08, h * 0.04, h * 0.08);
    c.fill(hex("#b2bec3"));
    c.restore();
  }
}

void card(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#fd79a8"), false, 60);
  c.roundRect(40, 40, w - 80, h - 96, 44);
  c.fillV(hex("#ffffff"), hex("#ffe6f2"), 40, h - 56, true);
  c.stroke(hex("#e84393"), 6);
  for (const Pt corner : {Pt{80, 80}, Pt{w - 80, 80}, Pt{80, h - 110}, Pt{w - 80, h - 110}}) {
    c.heart(corner.x, corner.y, 40);
    c.fill(hex("#fd79a8"));
  }
  // Without the final flag the card stays empty inside its frame.
  if (e.intParam("final", 0)) {
    const double cx = w / 2, cy = h / 2;
    // shoulders in the salon cape, cut off by the card's frame
    cairo_save(c.cr());
    // This repeats the white panel's outline. The shoulders run down to h, but the panel ends at h
    // - 56, so without the clip they would cover the card's lower border.
    c.roundRect(40, 40, w - 80, h - 96, 44);
    cairo_clip(c.cr());
    c.poly({{cx - 230, h}, {cx - 200, cy + 160}, {cx - 120, cy + 105}, {cx, cy + 95}, {cx + 120, cy + 105},
            {cx + 200, cy + 160}, {cx + 230, h}});
    c.blob(hex("#a29bfe"));
    for (int i = -2; i <= 2; ++i) {
      c.poly({{cx + i * 60.0, cy + 118}, {cx + i * 72.0, h}}, false);
      c.stroke(alpha(hex("#ffffff"), 0.35), 5);
    }
    cairo_restore(c.cr());
    FaceStyle face{.skin = kSkin, .hair = kHair};
    // The large hair circle goes behind the face and the side locks go in front of it, so the face
    // has to be drawn between them.
    c.circle(cx, cy - 40, 175);
    c.blob(kHair);
    childFace(c, cx, cy - 10, 120, face);
    for (int side = -1; side <= 1; side += 2) {
      c.circle(cx + side * 150, cy + 60, 46);
      c.blob(kHair);
      c.circle(cx + side * 150, cy + 125, 40);
      c.blob(kHair);
    }
    c.star(cx + 110, cy - 140, 30, 13, 5);
    c.blob(hex("#fbc531"));
    for (int i = 0; i < 6; ++i) {
      const double a = i * kPi / 3;
      // Six sparkles stand 60 degrees apart on an ellipse of 250 by 200 round the portrait.
      c.star(cx + std::cos(a) * 250, cy - 20 + std::sin(a) * 200, 16, 6, 4);
      c.fill(hex("#fbc531"));
    }
  }
}

// The styling card's child is seen from behind: shoulders, neck and the back of the head.
void cardChild(Canvas& c, const AssetEntry&) {
  const Place p{512, 357, 420, 480};
  // The shoulders end inside the card's white frame (design x 192..832,
  // y 120..664, under the card's 6-point border), as if the frame cut them.
  const Pt in0 = p.at(196, 661), in1 = p.at(828, 124);
  c.save();
  c.roundRect(in0.x, in0.y, in1.x - in0.x, in1.y - in0.y, 40);
  cairo_clip(c.cr());
  std::vector<Pt> shirt = {{320, 120}, {330, 200}, {420, 245}, {604, 245}, {694, 200}, {704, 120}};
  c.smooth(toPlace(p, shirt), true);
  c.blob(hex("#74b9ff"));
  c.restore();
  const Pt n0 = p.at(472, 300);
  c.rect(n0.x, n0.y, 80, 70);
  c.blob(kSkin);
  for (int side = -1; side <= 1; side += 2) {
    const Pt ear = p.at(512 + side * 104, 420);
    c.ellipse(ear.x, ear.y, 18, 26);
    c.blob(kSkin);
  }
  const Pt head = p.at(512, 430);
  c.circle(head.x, head.y, 105);
  c.blob(kSkin);
}

void style(Canvas& c, const AssetEntry& e) {
  // The stages build up: 1 is messy, 2 has the parting, 3 and 4 add one curl each, 5 combs the
  // right half, and 6 combs the left half and adds the bow and clip.
  const int k = e.intParam("i", 1);
  const Place p{512, 368, 440, 500};
  const bool messy = k == 1;
  // hair from behind: round over the head, hanging down to the shoulders
  std::vector<Pt> hair = {{360, 220}, {352, 360}, {380, 480}, {450, 550}, {512, 562}, {574, 550},
                          {644, 480}, {672, 360}, {664, 220}, {620, 196}, {580, 214}, {512, 196},
                          {444, 214}, {404, 196}};
  if (messy)
    for (size_t i = 0; i < hair.size(); i += 2) {
      // Every second point moves outward, sideways by 16 and up or down by 10 or 12, which
      // roughens the outline. Lower points go down and upper points go up.
      hair[i].x += (hair[i].x < 512 ? -16 : 16);
      hair[i].y += (hair[i].y < 300 ? -12 : 10);
    }
  c.smooth(toPlace(p, hair));
  c.fillV(lighter(kHair, 0.15), kHair, 0, 500, true);
  c.stroke(ink(kHair), 5);
  auto strand = [&](double x0, double y0, double x1, double y1, double bend, Rgba col, double width) {
    const Pt a = p.at(x0, y0), b = p.at(x1, y1);
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), a.x, a.y);
    cairo_curve_to(c.cr(), a.x + bend, a.y + (b.y - a.y) * 0.3, b.x + bend, b.y - (b.y - a.y) * 0.3, b.x, b.y);
    c.stroke(col, width);
  };
  if (messy) {
    Scatter s(5);
    for (int i = 0; i < 16; ++i) {
      const double x = s.range(380, 640);
      strand(x, s.range(420, 540), x + s.range(-40, 40), s.range(220, 330), s.range(-30, 30), ink(kHair), 3.5);
    }
    for (int i = 0; i < 6; ++i) {
      const double a = s.range(0.2, kPi - 0.2);
      strand(512 + std::cos(a) * 140, 380 + std::sin(a) * 170, 512 + std::cos(a) * 190, 380 + std::sin(a) * 215, 20,
             ink(kHair), 3.5);
    }
    // The messy stage ends here, so the parting, curls and combing below need no test for it.
    return;
  }
  // Each half of the hair is messy until its side is combed smooth.
  const bool leftSmooth = k >= 6, rightSmooth = k >= 5;
  for (int side = -1; side <= 1; side += 2) {
    const bool smooth = side < 0 ? leftSmooth : rightSmooth;
    const Pt top = p.at(512 + side * 70, 540), bottom = p.at(512 + side * 90, 232);
    if (smooth) {
      const Pt a = p.at(512 + side * 2, 600), b = p.at(512 + side * 200, 150);
      // The rectangle covers one half of the hair, starting 2 units from the middle. On the left b
      // lies left of a, hence the min and fabs. The path isn't part of what cairo_save stores, so
      // it is still there for the clip.
      c.rect(std::min(a.x, b.x), a.y, std::fabs(b.x - a.x), b.y - a.y);
      cairo_save(c.cr());
      cairo_clip(c.cr());
      // The whole outline is filled again in a lighter tone, but the clip lets just the combed
      // half through.
      c.smooth(toPlace(p, hair));
      c.fillV(lighter(kHair, 0.35), lighter(kHair, 0.08), 0, 500);
      for (int i = 0; i < 4; ++i)
        strand(512 + side * (20 + i * 32.0), 548 - i * 8.0, 512 + side * (34 + i * 34.0), 236, side * 8.0,
               alpha(hex("#ffffff"), 0.55), 4);
      cairo_restore(c.cr());
    } else {
      for (int i = 0; i < 5; ++i) {
        const Pt a = p.at(512 + side * (24 + i * 26.0), 520 - i * 10.0);
        cairo_new_path(c.cr());
        cairo_move_to(c.cr(), a.x, a.y);
        // The strand goes down in six steps of 44 pixels and swings 14 to either side, the first
        // step being outward. From y 520 it ends at design y 256, above the hair's lower edge.
        for (int z = 1; z <= 6; ++z) cairo_line_to(c.cr(), a.x + (z % 2 ? 14 : -14) * side, a.y + z * 44.0);
        c.stroke(ink(kHair), 3.5);
      }
    }
    (void)top;
    (void)bottom;
  }
  // the centre parting from stage 2 on
  strand(512, 556, 512, 330, 0, hex("#fce4d6"), 7);
  // curls at the top from stage 3 (one) and stage 4 (two)
  const int curls = k >= 4 ? 2 : (k >= 3 ? 1 : 0);
  for (int i = 0; i < curls; ++i) {
    const Pt q = p.at(i == 0 ? 458 : 566, 500);
    cairo_new_path(c.cr());
    // The spiral makes 2.1 turns while its radius grows from 6 to about 51, flattened to 0.8 in
    // height. The first cairo_line_to on an empty path acts as a move, so no stray line leads to
    // the centre.
    for (double t = 0; t < 4.2 * kPi; t += 0.15) {
      const double r = 6 + t * 3.4;
      cairo_line_to(c.cr(), q.x + std::cos(t) * r, q.y + std::sin(t) * r * 0.8);
    }
    c.stroke(ink(kHair), 9);
    cairo_new_path(c.cr());
    // The same spiral is traced again, as the stroke used up the first, to lay a thin light line
    // along the middle of the dark curl.
    for (double t = 0; t < 4.2 * kPi; t += 0.15) {
      const double r = 6 + t * 3.4;
      cairo_line_to(c.cr(), q.x + std::cos(t) * r, q.y + std::sin(t) * r * 0.8);
    }
    c.stroke(lighter(kHair, 0.55), 4);
  }
  if (k == 6) {  // finished: a hair tie with a bow and a star clip
    const Pt tie = p.at(512, 252);
    for (int side = -1; side <= 1; side += 2) {
      c.poly({{tie.x, tie.y}, {tie.x + side * 54, tie.y - 30}, {tie.x + side * 54, tie.y + 30}});
      c.blob(hex("#fd79a8"));
    }
    c.circle(tie.x, tie.y, 14);
    c.blob(hex("#e84393"));
    const Pt clip = p.at(600, 470);
    c.star(clip.x, clip.y, 28, 12, 5);
    c.blob(hex("#fbc531"));
  }
}

void strokeArrow(Canvas& c, const AssetEntry& e) {
  const bool curl = e.intParam("curl", 0) != 0;
  const double w = c.width(), h = c.height();
  const Rgba col = hex("#fff200"), edge = hex("#e17055");
  cairo_new_path(c.cr());
  if (curl) {
    // down, across and up again (marker path: (5,68) .. (145,5) .. (230,90), y up)
    cairo_move_to(c.cr(), 8, h - 70);
    // The curve is placed from the bottom edge and its arrowhead from the top. The curve ends at h
    // - 80 and the head's base is at y 36, so they meet in a picture about 116 pixels high.
    cairo_curve_to(c.cr(), 12, h - 4, 220, h - 4, 226, h - 80);
  } else {
    cairo_move_to(c.cr(), w / 2, 6);
    cairo_line_to(c.cr(), w / 2, h - 30);
  }
  // The pattern is 16 drawn and 12 skipped. Cairo copies the lengths, so the temporary vector may
  // end with this statement.
  cairo_set_dash(c.cr(), std::vector<double>{16, 12}.data(), 2, 0);
  // The flag keeps the path for the second stroke. The 8 wide line on top of the 14 wide one
  // leaves a 3 pixel edge on both sides.
  c.stroke(edge, 14, true);
  c.stroke(col, 8);
  // The dash pattern stays set on the context until it is cleared; otherwise the arrowhead's
  // outline would be dashed too.
  cairo_set_dash(c.cr(), nullptr, 0, 0);
  if (curl) c.poly({{226, 4}, {208, 36}, {240, 36}});
  else c.poly({{w / 2 - 22, h - 34}, {w / 2 + 22, h - 34}, {w / 2, h - 2}});
  c.blob(col, edge, 3);
}

void comb(Canvas& c, const AssetEntry& e) {
  const bool held = e.intParam("held", 0) != 0;
  const double w = c.width(), h = c.height();
  const Rgba col = hex("#fd79a8");
  c.save();
  if (held) {
    // Moving the origin to the centre and back makes the held comb tilt round its middle instead
    // of its corner.
    c.translate(w / 2, h / 2);
    c.rotate(-10);
    c.translate(-w / 2, -h / 2);
  }
  c.roundRect(4, 8, w - 8, 26, 12);
  c.blob(col);
  for (int i = 0; i < 14; ++i) {
    // The teeth begin at y 30, inside the spine that ends at 34, so they join without a gap. The
    // last of the 14 ends at x 70 + 13 * 9 + 6 = 193, so the picture has to be wider than that.
    c.roundRect(70 + i * 9.0, 30, 6, h - 36, 3);
    c.blob(col, ink(col), 2);
  }
  c.roundRect(12, 14, 50, 10, 5);
  c.fill(alpha(hex("#ffffff"), 0.6));
  c.restore();
  // The sparkles come after the restore, so they don't tilt with the comb.
  if (held) {
    for (int i = 0; i < 3; ++i) {
      c.star(30 + i * 70.0, h - 14 - (i % 2) * 30, 9, 4, 4);
      c.fill(hex("#fbc531"));
    }
  }
}

}  // namespace

// The painters above sit in an unnamed namespace and can't be named from other files, so a new one
// needs a line here to be reachable. The strings are the keys under which the table holds them.
void registerLevel4Painters(PainterTable& t) {
  t.add("l4.hsv_bg", hsvBg);
  t.add("l4.hair_back", hairBack);
  t.add("l4.child_body", childBody);
  t.add("l4.front_hair", frontHair);
  t.add("l4.wet_hair", wetHair);
  t.add("l4.leaf", leaf);
  t.add("l4.dirt", dirt);
  t.add("l4.soap_bubble", soapBubble);
  t.add("l4.dustbin", dustbin);
  t.add("l4.towel", towel);
  t.add("l4.spray", spray);
  t.add("l4.shampoo", shampoo);
  t.add("l4.shower", shower);
  t.add("l4.dryer", dryer);
  t.add("l4.card", card);
  t.add("l4.card_child", cardChild);
  t.add("l4.style", style);
  t.add("l4.stroke_arrow", strokeArrow);
  t.add("l4.comb", comb);
}

}  // namespace busyday::assets
