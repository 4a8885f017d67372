// Level 8 pictures: a bright, calm doctor's room, a brave child with a few
// small, gentle hurts (a runny nose, two teary eyes, two pink grazes, three
// wooden splinters with itchy spots, four dusty smudges), the six tools and
// their panel. Nothing looks like blood: hurts are soft pinks, dirt is a light
// dusty brown. Palette: mint and white, a friendly first-aid red.
//
// The child is drawn at its design place (Place), so the wound pictures that
// the scene lays on it land on the face, the cheeks and the hands.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kSkin = hex("#f8d0b0");
const Rgba kAidRed = hex("#ef5b5b");
const Rgba kWood = hex("#c8915a");
const Rgba kPink = hex("#ff8fa3");

// --- The room --------------------------------------------------------------------

void tvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const Place p{512, 384, w, h};
  c.rect(0, 0, w, h);
  c.fillV(hex("#e3f8f2"), hex("#c9efe4"), 0, 560, false);
  for (double x = 0; x < w; x += 64) {
    c.rect(x, 0, 32, 560);
    c.fill(alpha(hex("#ffffff"), 0.25));
  }
  // Window, top right, with a sun and a cloud.
  const Pt win = p.at(858, 650);
  c.roundRect(win.x - 95, win.y - 70, 190, 140, 20);
  c.fillV(hex("#bde6ff"), hex("#e8f7ff"), win.y - 70, win.y + 70, true);
  c.stroke(hex("#ffffff"), 12);
  c.sun(win.x + 45, win.y - 25, 20, true);
  c.cloud(win.x - 30, win.y + 10, 34);
  c.poly({{win.x, win.y - 70}, {win.x, win.y + 70}}, false);
  c.stroke(hex("#ffffff"), 8);
  // Poster, left wall: a heart wearing a plaster.
  const Pt poster = p.at(262, 505);
  c.roundRect(poster.x - 70, poster.y - 62, 140, 124, 16);
  c.blob(hex("#ffffff"), hex("#9fd8c8"), 5);
  c.heart(poster.x, poster.y - 2, 70);
  c.fill(hex("#ff8fa3"));
  c.save();
  c.translate(poster.x + 2, poster.y - 4);
  c.rotate(-30);
  c.roundRect(-30, -10, 60, 20, 10);
  c.blob(hex("#ffd8a8"), hex("#e0a872"), 2.5);
  c.roundRect(-9, -7, 18, 14, 4);
  c.fill(hex("#ffffff"));
  c.restore();
  // The little shelf the tissue card and then the tissue box stand on: its top
  // is at design y 351, where the card's sheet (at 852.82, 389.12) and the
  // box's bottom rest.
  const Pt shelf = p.at(852, 351);
  c.roundRect(shelf.x - 95, shelf.y, 190, 16, 8);
  c.blob(hex("#ffffff"), hex("#9fd8c8"), 3);
  for (const double dx : {-60.0, 60.0}) {
    c.poly({{shelf.x + dx, shelf.y + 16}, {shelf.x + dx, shelf.y + 46}, {shelf.x + dx - 22, shelf.y + 16}});
    c.blob(hex("#ffffff"), hex("#9fd8c8"), 3);
  }
  // Floor tiles and a round rug under the child.
  c.rect(0, 560, w, h - 560);
  c.fill(hex("#bfe9dc"));
  for (double x = 0; x < w; x += 96) {
    c.poly({{x, 560}, {x - 60, h}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.6), 3);
  }
  c.poly({{0, 560}, {w, 560}}, false);
  c.stroke(hex("#a7dccb"), 5);
  const Pt rug = p.at(536, 40);
  c.ellipse(rug.x, rug.y, 230, 44);
  c.fill(hex("#ffe8a3"));
  c.ellipse(rug.x, rug.y, 190, 32);
  c.stroke(hex("#ffd166"), 5);
}

// --- The child ---------------------------------------------------------------------

void limb(Canvas& c, Pt a, Pt b, double width, Rgba colour) {
  c.poly({a, b}, false);
  c.stroke(ink(colour), width + 6);
  c.poly({a, b}, false);
  c.stroke(colour, width);
}

void child(Canvas& c, const AssetEntry&) {
  const Place p{535.8, 328.7, 460, 660};
  const Rgba line = ink(kSkin);
  const Rgba shirt = hex("#ffd166"), shorts = hex("#4ea8de"), hair = hex("#7a4b2a");
  // Legs and shoes.
  for (const double x : {500.0, 572.0}) {
    limb(c, p.at(x, 120), p.at(x, 30), 40, kSkin);
    const Pt s = p.at(x + (x < 536 ? -6 : 6), 18);
    c.roundRect(s.x - 34, s.y - 14, 68, 30, 14);
    c.blob(hex("#ff7b54"));
  }
  // Shorts.
  const Pt sh0 = p.at(460, 200), sh1 = p.at(612, 104);
  c.roundRect(sh0.x, sh0.y, sh1.x - sh0.x, sh1.y - sh0.y, 22);
  c.blob(shorts);
  // Arms hanging at the sides, hands where the towel finds the dusty smudges.
  limb(c, p.at(446, 296), p.at(408, 132), 40, kSkin);
  limb(c, p.at(626, 296), p.at(663, 132), 40, kSkin);
  for (const Pt hand : {p.at(406, 116), p.at(665, 116)}) {
    c.circle(hand.x, hand.y, 26);
    c.blob(kSkin, line, 4);
  }
  // Shirt with short sleeves and a star.
  const Pt t0 = p.at(444, 312), t1 = p.at(628, 180);
  c.roundRect(t0.x, t0.y, t1.x - t0.x, t1.y - t0.y, 44);
  c.blob(shirt);
  for (const double x : {450.0, 622.0}) {
    const Pt s = p.at(x, 290);
    c.circle(s.x, s.y, 25);
    c.blob(shirt);
  }
  const Pt star = p.at(536, 250);
  c.star(star.x, star.y, 30, 13, 5, 0);
  c.blob(hex("#ffffff"), hex("#f4a261"), 3);
  // Neck and head.
  const Pt neck = p.at(536, 318);
  c.roundRect(neck.x - 24, neck.y - 20, 48, 30, 10);
  c.blob(kSkin);
  const Pt head = p.at(528, 440);
  for (const double dx : {-138.0, 138.0}) {
    c.circle(head.x + dx, head.y + 6, 24);
    c.blob(kSkin, line, 4);
  }
  c.circle(head.x, head.y, 136);
  c.blob(kSkin, line, 5);
  // Hair: a soft cap with a fringe well above the forehead.
  c.save();
  c.translate(head.x, head.y);
  c.smooth({{-140, -8}, {-128, -74}, {-70, -130}, {0, -146}, {72, -132}, {130, -78}, {141, -6}, {120, -58},
            {84, -100}, {46, -96}, {10, -114}, {-30, -98}, {-70, -110}, {-110, -62}});
  c.blob(hair);
  c.restore();
  // Eyes (the eye-drop pictures sit on these), worried little brows.
  for (const Pt eye : {p.at(472.08, 420.86), p.at(584.92, 421.89)}) {
    c.ellipse(eye.x, eye.y, 17, 21);
    c.fill(hex("#ffffff"));
    c.circle(eye.x, eye.y + 3, 12);
    c.fill(hex("#3b2f2f"));
    c.circle(eye.x + 4, eye.y - 2, 4);
    c.fill(hex("#ffffff"));
  }
  for (const double side : {-1.0, 1.0}) {
    const Pt brow = p.at(528 + side * 56, 462);
    c.smooth({{brow.x - side * 16, brow.y - 4}, {brow.x, brow.y - 8}, {brow.x + side * 18, brow.y}}, false);
    c.stroke(darker(hair, 0.1), 6);
  }
  // Nose, cheeks and a small brave smile.
  const Pt nose = p.at(526, 384);
  c.ellipse(nose.x, nose.y, 13, 10);
  c.fill(darker(kSkin, 0.08));
  for (const double dx : {-78.0, 84.0}) {
    const Pt cheek = p.at(528 + dx, 372);
    c.ellipse(cheek.x, cheek.y, 20, 12);
    c.fill(alpha(hex("#ff9aa2"), 0.45));
  }
  const Pt mouth = p.at(528, 326);
  c.poly({{mouth.x - 20, mouth.y - 2}, {mouth.x, mouth.y + 6}, {mouth.x + 20, mouth.y - 2}}, false);
  c.stroke(hex("#c0625a"), 5);
}

// --- The tool panel and the tools ----------------------------------------------------

void panel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The panel's top edge in design points, to put the slots behind the thumbnails.
  const double top = 361.47 + h / 2, left = 91.35 - w / 2;
  board(c, 0, 0, w, h, hex("#ffffff"), false, 26);
  c.rect(w / 2 - 9, 22, 18, 50);
  c.fill(kAidRed);
  c.rect(w / 2 - 25, 38, 50, 18);
  c.fill(kAidRed);
  for (const Pt slot : {Pt{90.58, 575.49}, Pt{89.81, 467.97}, Pt{89.81, 366.59}, Pt{88.28, 252.93}, Pt{89.04, 144.38}}) {
    c.circle(slot.x - left, top - slot.y, 46);
    c.fill(hex("#e4f7f1"));
    c.circle(slot.x - left, top - slot.y, 46);
    c.stroke(hex("#bfe9dc"), 3);
  }
}

void tissueSheet(Canvas& c, double x, double y, double w, double h) {
  c.smooth({{x + w * 0.12, y + h * 0.22}, {x + w * 0.5, y + h * 0.08}, {x + w * 0.88, y + h * 0.2}, {x + w * 0.92, y + h * 0.8},
            {x + w * 0.5, y + h * 0.92}, {x + w * 0.1, y + h * 0.82}});
  c.blob(hex("#ffffff"), hex("#8ecae6"), 3);
  c.poly({{x + w * 0.2, y + h * 0.5}, {x + w * 0.8, y + h * 0.46}}, false);
  c.stroke(hex("#cfeefa"), 3);
  c.poly({{x + w * 0.5, y + h * 0.2}, {x + w * 0.52, y + h * 0.82}}, false);
  c.stroke(hex("#cfeefa"), 3);
}

// A dropper from its bulb at (bx, by) to its tip at (tx, ty).
void dropper(Canvas& c, double bx, double by, double tx, double ty, double width) {
  const double angle = std::atan2(ty - by, tx - bx) * 180 / kPi + 90;
  const double length = std::hypot(tx - bx, ty - by);
  c.save();
  c.translate(bx, by);
  c.rotate(angle);
  // Local: the tip straight up at (0, -length).
  c.roundRect(-width / 2, -width * 0.3, width, width * 0.9, width * 0.45);
  c.blob(hex("#f47fb0"));
  c.rect(-width * 0.4, -width * 0.5, width * 0.8, width * 0.25);
  c.blob(hex("#7d8597"));
  c.poly({{-width * 0.28, -width * 0.5}, {width * 0.28, -width * 0.5}, {width * 0.08, -length}, {-width * 0.08, -length}});
  c.blob(alpha(hex("#e8fbff"), 0.95), hex("#4ea8de"), 2.5);
  c.poly({{-width * 0.16, -width * 0.6}, {width * 0.16, -width * 0.6}, {width * 0.08, -length * 0.62}, {-width * 0.08, -length * 0.62}});
  c.fill(alpha(hex("#7fd3f7"), 0.9));
  c.restore();
}

// A plaster centred at (cx, cy), `length` long, turned by `turn` degrees.
void plaster(Canvas& c, double cx, double cy, double length, double width, double turn) {
  c.save();
  c.translate(cx, cy);
  c.rotate(turn);
  c.roundRect(-length / 2, -width / 2, length, width, width / 2);
  c.blob(hex("#ffd8a8"), hex("#d99a5b"), 3);
  c.roundRect(-length * 0.17, -width * 0.36, length * 0.34, width * 0.72, width * 0.14);
  c.fill(hex("#ffffff"));
  for (int i = 0; i < 3; ++i)
    for (const double side : {-1.0, 1.0}) {
      c.circle(side * length * (0.27 + i * 0.06), (i - 1) * width * 0.18, width * 0.05);
      c.fill(hex("#e0a872"));
    }
  c.restore();
}

// Tweezers whose tips meet at (tx, ty), hinge at (hx, hy).
void tweezerPair(Canvas& c, double hx, double hy, double tx, double ty, double spread) {
  const double angle = std::atan2(ty - hy, tx - hx) * 180 / kPi - 90;
  const double length = std::hypot(tx - hx, ty - hy);
  c.save();
  c.translate(hx, hy);
  c.rotate(angle);
  for (const double side : {-1.0, 1.0}) {
    c.poly({{side * 3, 0}, {side * spread, length * 0.45}, {side * 2.5, length}, {side * 0.5, length},
            {side * (spread - 7), length * 0.45}, {0, 4}});
    c.blob(hex("#e9eef2"), hex("#5c677d"), 2.5);
  }
  // The blades are joined at the top in one rounded grip.
  c.roundRect(-spread * 0.55, -8, spread * 1.1, 16, 8);
  c.blob(hex("#e9eef2"), hex("#5c677d"), 2.5);
  c.restore();
}

// A cream tube from its crimped end (ex, ey) to its nozzle (nx, ny).
void creamTube(Canvas& c, double ex, double ey, double nx, double ny, double width) {
  const double angle = std::atan2(ny - ey, nx - ex) * 180 / kPi + 90;
  const double length = std::hypot(nx - ex, ny - ey);
  c.save();
  c.translate(ex, ey);
  c.rotate(angle);
  // Local: the nozzle straight up at (0, -length).
  c.roundRect(-width / 2, -width * 0.12, width, width * 0.24, 3);
  c.blob(hex("#4ea8de"));
  c.poly({{-width / 2, 0}, {width / 2, 0}, {width * 0.42, -length * 0.78}, {-width * 0.42, -length * 0.78}});
  c.blob(hex("#ffffff"), hex("#4ea8de"), 2.5);
  c.roundRect(-width * 0.2, -length, width * 0.4, length * 0.24, 4);
  c.blob(hex("#4ea8de"));
  c.rect(-width * 0.22, -length * 0.5, width * 0.44, 5);
  c.fill(kAidRed);
  c.rect(-2.5, -length * 0.5 - width * 0.2, 5, width * 0.4 + 5);
  c.fill(kAidRed);
  c.restore();
}

void towel(Canvas& c, double x, double y, double w, double h) {
  c.roundRect(x, y, w, h, 14);
  c.blob(hex("#8be0d9"), hex("#3aa89d"), 3);
  for (int i = 0; i < 2; ++i) {
    c.rect(x + 3, y + h * (0.24 + i * 0.38), w - 6, h * 0.1);
    c.fill(hex("#ffffff"));
  }
  c.roundRect(x + w * 0.7, y, w * 0.3, h, 12);
  c.fill(alpha(hex("#3aa89d"), 0.25));
}

// The tools 1..6 drawn into the whole canvas; `carried` for the pictures the finger moves.
void aidPicture(Canvas& c, int kind, bool carried) {
  const double w = c.width(), h = c.height();
  switch (kind) {
    case 1: tissueSheet(c, 4, 4, w - 8, h - 8); break;
    case 2:
      // Carried: the tip leans up and right, so that the dropper tips over onto the eye.
      if (carried) dropper(c, w * 0.36, h * 0.86, w * 0.94, h * 0.36, w * 0.42);
      else dropper(c, w * 0.32, h * 0.2, w * 0.66, h * 0.9, w * 0.3);
      break;
    case 3:
      if (carried) plaster(c, w / 2, h / 2, w - 10, h * 0.62, 0);
      else plaster(c, w / 2, h / 2, w * 1.08, h * 0.42, -45);
      break;
    case 4: tweezerPair(c, w * 0.8, h * 0.08, w * 0.12, h * (carried ? 0.93 : 0.9), carried ? w * 0.2 : w * 0.14); break;
    case 5:
      if (carried) creamTube(c, w * 0.74, h * 0.94, w * 0.14, h * 0.1, w * 0.42);
      else creamTube(c, w * 0.78, h * 0.8, w * 0.2, h * 0.18, w * 0.34);
      break;
    default:
      if (carried) towel(c, 6, 6, w - 12, h - 12);
      else towel(c, w * 0.1, h * 0.2, w * 0.8, h * 0.6);
      break;
  }
}

void toolThumb(Canvas& c, const AssetEntry& e) { aidPicture(c, e.intParam("i", 1), false); }

void toolMove(Canvas& c, const AssetEntry& e) { aidPicture(c, e.intParam("i", 1), true); }

// The box's bottom is 26 points above the picture's: on the shelf's top.
void tissueBox(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(8, 40, w - 16, h - 66, 14);
  c.fillV(hex("#8ecae6"), hex("#4ea8de"), 40, h - 26, true);
  c.stroke(hex("#2b7bb9"), 4);
  c.ellipse(w / 2, 48, 38, 10);
  c.fill(hex("#2b7bb9"));
  c.smooth({{w / 2 - 30, 50}, {w / 2 - 22, 10}, {w / 2 + 4, 20}, {w / 2 + 30, 6}, {w / 2 + 30, 50}});
  c.blob(hex("#ffffff"), hex("#a4b0be"), 3);
  c.heart(w / 2, 78, 30);
  c.fill(hex("#ffffff"));
}

void plate(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // A kind helper's arm comes in from the right and holds the tray from below.
  c.roundRect(w - 58, h - 46, 70, 40, 18);
  c.blob(hex("#9bd0f5"), hex("#4ea8de"), 3);
  c.roundRect(w - 86, h - 52, 40, 40, 18);
  c.blob(kSkin, ink(kSkin), 3);
  // The kidney tray; the splinters are laid along its floor (50 points up).
  c.smooth({{10, 44}, {60, 32}, {110, 50}, {160, 32}, {w - 12, 44}, {w - 28, h - 34}, {110, h - 26}, {28, h - 34}});
  c.fillV(hex("#ffffff"), hex("#dfe6e9"), 30, h - 26, true);
  c.stroke(hex("#8d99ae"), 4);
  c.smooth({{30, 62}, {110, 72}, {w - 30, 62}, {w - 44, h - 44}, {110, h - 38}, {44, h - 44}});
  c.fill(hex("#eef3f6"));
  for (int i = 0; i < 3; ++i) {
    c.roundRect(w - 82 + i * 11.0, h - 66, 11, 24, 5.5);
    c.blob(kSkin, ink(kSkin), 2);
  }
}

void tweezers(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  aidPicture(c, 4, true);
  if (e.intParam("holding", 0)) {
    c.save();
    c.translate(w * 0.14, h * 0.9);
    c.rotate(35);
    c.roundRect(-3.5, -6, 7, 28, 3.5);
    c.blob(kWood, darker(kWood, 0.35), 2);
    c.restore();
  }
}

// --- The wounds (all soft, none of them red like blood) ---------------------------------

void softSpot(Canvas& c, double cx, double cy, double rx, double ry, Rgba colour, double strength) {
  c.save();
  c.translate(cx, cy);
  c.scale(1, ry / rx);
  c.circle(0, 0, rx);
  c.fillRadial(alpha(colour, strength), alpha(colour, 0), 0, 0, rx);
  c.restore();
}

void wound(Canvas& c, const AssetEntry& e) {
  const std::string kind = e.stringParam("wound", "cut");
  const double w = c.width(), h = c.height();
  if (kind == "tissue") {
    // A runny nose: a rosy nose tip and a little clear drip.
    softSpot(c, w / 2, h * 0.3, w * 0.42, h * 0.32, kPink, 0.6);
    c.drop(w * 0.44, h * 0.66, 14, 20);
    c.fillV(alpha(hex("#dff7ff"), 0.9), alpha(hex("#8fd3f4"), 0.9), h * 0.5, h * 0.9, true);
    c.stroke(alpha(hex("#4ea8de"), 0.8), 1.5);
  } else if (kind == "eye") {
    // Teary, a little pink all round; the middle stays clear so the eye shows.
    c.ellipse(w / 2, h / 2, w / 2 - 6, h / 2 - 5);
    c.stroke(alpha(kPink, 0.55), 9);
    c.ellipse(w / 2, h / 2, w / 2 - 12, h / 2 - 10);
    c.stroke(alpha(kPink, 0.25), 5);
    const double side = e.intParam("i", 1) == 1 ? 0.18 : 0.82;
    c.drop(w * side, h * 0.8, 10, 14);
    c.fill(alpha(hex("#9fdcf9"), 0.95));
  } else if (kind == "cut") {
    // A small pink graze.
    softSpot(c, w / 2, h / 2, w / 2 - 4, h / 2 - 4, kPink, 0.55);
    for (int i = 0; i < 3; ++i) {
      const double x = w * (0.3 + i * 0.2);
      c.poly({{x - 7, h * 0.6}, {x + 7, h * 0.4}}, false);
      c.stroke(hex("#f07891"), 3);
    }
  } else if (kind == "splinter") {
    // A sliver of wood poking out of a small pink spot.
    softSpot(c, w / 2, h * 0.72, 12, 10, kPink, 0.7);
    c.save();
    c.translate(w / 2, h * 0.72);
    c.rotate(30);
    c.poly({{-3.5, 2}, {3.5, 2}, {2, -30}, {-1, -32}});
    c.blob(kWood, darker(kWood, 0.35), 2);
    c.restore();
  } else if (kind == "splinter_loose") {
    c.poly({{w / 2 - 4, h - 4}, {w / 2 + 4, h - 4}, {w / 2 + 2, 4}, {w / 2 - 1, 4}});
    c.blob(kWood, darker(kWood, 0.35), 2);
  } else if (kind == "rash") {
    // An itchy pink spot with a few little dots.
    softSpot(c, w / 2, h / 2, w / 2 - 3, h / 2 - 3, kPink, 0.6);
    Scatter s(3);
    for (int i = 0; i < 5; ++i) {
      c.circle(s.range(16, w - 16), s.range(16, h - 16), s.range(2.5, 3.5));
      c.fill(alpha(hex("#f07891"), 0.8));
    }
  } else if (kind == "cream") {
    c.smooth({{8, h * 0.6}, {w * 0.25, h * 0.2}, {w * 0.55, h * 0.1}, {w - 8, h * 0.45}, {w * 0.7, h - 8}, {w * 0.3, h - 8}});
    c.blob(hex("#ffffff"), hex("#c7ecee"), 2.5);
    c.ellipse(w * 0.4, h * 0.35, 8, 5);
    c.fill(hex("#dff9fb"));
  } else if (kind == "mud") {
    // A light, dusty smudge: soft at the edges, a few paler specks.
    Scatter s(unsigned(e.intParam("i", 1)) * 5);
    for (int i = 0; i < 4; ++i)
      softSpot(c, w / 2 + s.range(-14, 14), h / 2 + s.range(-10, 10), s.range(w * 0.26, w * 0.36),
               s.range(h * 0.22, h * 0.32), hex("#b08968"), 0.45);
    for (int i = 0; i < 5; ++i) {
      c.circle(s.range(20, w - 20), s.range(16, h - 16), s.range(2, 3.5));
      c.fill(alpha(hex("#9c7453"), 0.5));
    }
  } else {  // drop
    c.drop(w / 2, h / 2, w - 4, h - 3);
    c.fillV(hex("#dff7ff"), hex("#48cae4"), 0, h, true);
    c.stroke(hex("#2b7bb9"), 1.5);
  }
}

}  // namespace

void registerLevel8Painters(PainterTable& t) {
  t.add("l8.tv_bg", tvBg);
  t.add("l8.child", child);
  t.add("l8.panel", panel);
  t.add("l8.tool_thumb", toolThumb);
  t.add("l8.tool_move", toolMove);
  t.add("l8.tissue_box", tissueBox);
  t.add("l8.plate", plate);
  t.add("l8.tweezers", tweezers);
  t.add("l8.wound", wound);
}

}  // namespace busyday::assets
