// Level 5 pictures: the dressing room, the child's body parts and every piece
// of clothing worn and as a thumbnail. Palette: lilac room, bright clothes.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kSkin = hex("#f3c4a0");

void dvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#dcd6f7"));
  for (double y = 30; y < 560; y += 60)
    for (double x = (int(y / 60) % 2) * 40; x < w; x += 80) {
      c.heart(x, y, 18);
      c.fill(alpha(hex("#ffffff"), 0.35));
    }
  // wardrobe at the left, mirror at the right
  c.roundRect(230, 90, 190, 470, 16);
  c.blob(hex("#e58e26"));
  c.poly({{325, 100}, {325, 550}}, false);
  c.stroke(hex("#b9770e"), 5);
  c.circle(310, 320, 8);
  c.fill(hex("#fbc531"));
  c.circle(340, 320, 8);
  c.fill(hex("#fbc531"));
  c.ellipse(730, 300, 110, 170);
  c.blob(hex("#dff9fb"), hex("#e84393"), 14);
  c.poly({{680, 230}, {720, 180}}, false);
  c.stroke(alpha(hex("#ffffff"), 0.9), 10);
  c.rect(0, 560, w, h - 560);
  c.fill(hex("#b8a9f0"));
  c.ellipse(550, 680, 260, 54);
  c.blob(hex("#fd79a8"));
  c.ellipse(550, 680, 210, 38);
  c.stroke(hex("#ffffff"), 5);
}

Place bodyPlace() { return {554, 375, 320, 560}; }
// The legs' centres and half width on the child (design x).
constexpr double kLeftLegX = 524, kRightLegX = 584, kLegHalfWidth = 16;

void shadow(Canvas& c, const AssetEntry&) { c.shadow(c.width() / 2.0, c.height() / 2.0, c.width() / 2.0 - 4, c.height() / 2.0 - 4, 0.35); }

void eyeback(Canvas& c, const AssetEntry&) {
  // the eye whites behind the holes of the body picture
  const Place p{549, 528, 150, 50};
  for (const double x : {507.0, 592.0}) {
    const Pt e = p.at(x, 527);
    c.ellipse(e.x, e.y, 30, 21);
    c.fill(hex("#ffffff"));
  }
}

void eye(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.ellipse(w / 2, h / 2, w / 2 - 2, h / 2 - 2);
  c.fillRadial(hex("#a0522d"), hex("#4e2a12"), w / 2, h / 2, w / 2);
  c.circle(w / 2, h / 2, w * 0.22);
  c.fill(hex("#1e1e1e"));
  c.circle(w / 2 + 4, h / 2 - 6, 4);
  c.fill(hex("#ffffff"));
}

void body(Canvas& c, const AssetEntry&) {
  const Place p = bodyPlace();
  const Rgba line = ink(kSkin);
  // Legs, inside the narrowest hips of any trousers or skirt (x 508..600 up
  // to the waistband) and inside the shoes, which cover the feet.
  for (const double x : {kLeftLegX, kRightLegX}) {
    const Pt top = p.at(x - kLegHalfWidth, 280), bot = p.at(x + kLegHalfWidth, 112);
    c.roundRect(top.x, top.y, bot.x - top.x, bot.y - top.y, kLegHalfWidth);
    c.blob(kSkin, line, 4);
  }
  // Arms hanging at the sides, their tops under the T-shirt's shoulder line.
  for (int side = -1; side <= 1; side += 2) {
    const Pt sh = p.at(554 + side * 88, 386);
    c.save();
    c.translate(sh.x, sh.y);
    c.rotate(-side * 12);
    c.roundRect(-19, 0, 38, 180, 19);
    c.blob(kSkin, line, 4);
    c.circle(0, 184, 22);
    c.blob(kSkin, line, 4);
    c.restore();
  }
  // Vest and pants underneath the clothes, a little inside every T-shirt and
  // every pair of trousers, so that no clothes leave them showing.
  const Pt v0 = p.at(486, 412), v1 = p.at(622, 250);
  c.roundRect(v0.x, v0.y, v1.x - v0.x, v1.y - v0.y, 30);
  c.blob(hex("#ffffff"), hex("#b2bec3"), 4);
  const Pt u0 = p.at(511, 262), u1 = p.at(597, 215);
  c.roundRect(u0.x, u0.y, u1.x - u0.x, u1.y - u0.y, 16);
  c.blob(hex("#74b9ff"));
  // neck and head with two eye holes
  const Pt n0 = p.at(530, 440);
  c.rect(n0.x, n0.y, 48, 36);
  c.blob(kSkin, line, 4);
  const Pt head = p.at(549, 520);
  for (int side = -1; side <= 1; side += 2) {
    c.ellipse(head.x + side * 90, head.y + 6, 16, 24);
    c.blob(kSkin, line, 4);
  }
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_EVEN_ODD);
  cairo_new_path(c.cr());
  cairo_save(c.cr());
  cairo_translate(c.cr(), head.x, head.y);
  cairo_scale(c.cr(), 90, 92);
  cairo_arc(c.cr(), 0, 0, 1, 0, 2 * kPi);
  cairo_restore(c.cr());
  for (const double x : {507.0, 592.0}) {
    const Pt e = p.at(x, 527);
    cairo_new_sub_path(c.cr());
    cairo_save(c.cr());
    cairo_translate(c.cr(), e.x, e.y);
    cairo_scale(c.cr(), 24, 16);
    cairo_arc(c.cr(), 0, 0, 1, 0, 2 * kPi);
    cairo_restore(c.cr());
  }
  c.fill(kSkin, true);
  c.stroke(line, 4);
  cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
  for (int side = -1; side <= 1; side += 2) {
    c.ellipse(head.x + side * 58, head.y + 48, 16, 10);
    c.fill(alpha(hex("#ff7675"), 0.45));
  }
  c.ellipse(head.x, head.y + 26, 8, 6);
  c.fill(darker(kSkin, 0.2));
}

void eyebrow(Canvas& c, const AssetEntry&) {
  const Place p{549, 559, 160, 30};
  for (const double x : {507.0, 592.0}) {
    const Pt e = p.at(x, 559);
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), e.x, e.y + 12, 26, 1.2 * kPi, 1.8 * kPi);
    c.stroke(hex("#6d3b1e"), 7);
  }
}

void eyelash(Canvas& c, const AssetEntry&) {
  const Place p{549, 528, 170, 60};
  for (const double x : {507.0, 592.0}) {
    const Pt e = p.at(x, 527);
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), e.x, e.y + 4, 25, 1.08 * kPi, 1.92 * kPi);
    c.stroke(hex("#2d3436"), 4.5);
    for (int k = 0; k < 3; ++k) {
      const double a = (1.25 + k * 0.25) * kPi;
      c.poly({{e.x + std::cos(a) * 25, e.y + 4 + std::sin(a) * 25}, {e.x + std::cos(a) * 33, e.y + 4 + std::sin(a) * 33}}, false);
      c.stroke(hex("#2d3436"), 3);
    }
  }
}

void lips(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  cairo_new_path(c.cr());
  cairo_move_to(c.cr(), 4, 6);
  cairo_curve_to(c.cr(), w * 0.3, h + 4, w * 0.7, h + 4, w - 4, 6);
  cairo_curve_to(c.cr(), w * 0.6, 12, w * 0.4, 12, 4, 6);
  c.blob(hex("#ff7675"), hex("#c0392b"), 2.5);
}

void panel(Canvas& c, const AssetEntry& e) {
  const bool main = e.stringParam("style", "main") == "main";
  board(c, 0, 0, c.width(), c.height(), main ? hex("#e58e26") : hex("#a29bfe"), main, 26);
  if (!main) {
    c.rect(c.width() / 2.0 - 4, 20, 8, c.height() - 50.0);
    c.fill(alpha(hex("#ffffff"), 0.5));
  }
}

// Clothes as a picture on a button or thumbnail. A pair of shoes fills only
// x 25..185 of its wide 210 x 70 frame: it is fitted by that part, so it
// shows as large as the other clothes.
void clothesPicture(Canvas& c, int category, int item, double x, double y, double w, double h) {
  if (category != 4) {
    wearItem(c, category, item, x, y, w, h, true);
    return;
  }
  constexpr double kPairLeft = 25, kPairWidth = 160, kFrameWidth = 210, kFrameHeight = 70;
  const double s = std::min(w / kPairWidth, h / kFrameHeight);
  wearItem(c, 4, item, x + (w - kPairWidth * s) / 2 - kPairLeft * s, y + (h - kFrameHeight * s) / 2, kFrameWidth * s,
           kFrameHeight * s, true);
}

void category(Canvas& c, const AssetEntry& e) {
  const int k = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  const Rgba cols[4] = {hex("#fd79a8"), hex("#74b9ff"), hex("#55efc4"), hex("#ffeaa7")};
  pressableBase(c, 0, 0, w, h, cols[(k - 1) % 4], true);
  clothesPicture(c, k, k == 1 ? 2 : 1, w * 0.14, h * 0.1, w * 0.72, h * 0.72);
}

void wear(Canvas& c, const AssetEntry& e) {
  const int cat = e.intParam("cat", 1);
  wearItem(c, cat, e.intParam("i", 1), 0, 0, c.width(), c.height(), false);
}

void wearThumb(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  c.roundRect(4, 4, w - 8, h - 8, 18);
  c.fillV(hex("#ffffff"), hex("#f1e6ff"), 0, h, true);
  c.stroke(hex("#a29bfe"), 4);
  clothesPicture(c, e.intParam("cat", 1), e.intParam("i", 1), 14, 12, w - 28, h - 24);
}

}  // namespace

void registerLevel5Painters(PainterTable& t) {
  t.add("l5.dv_bg", dvBg);
  t.add("l5.shadow", shadow);
  t.add("l5.eyeback", eyeback);
  t.add("l5.eye", eye);
  t.add("l5.body", body);
  t.add("l5.eyebrow", eyebrow);
  t.add("l5.eyelash", eyelash);
  t.add("l5.lips", lips);
  t.add("l5.panel", panel);
  t.add("l5.category", category);
  t.add("l5.wear", wear);
  t.add("l5.wear_thumb", wearThumb);
}

}  // namespace busyday::assets
