// Level 2 pictures: home, the drive, the shop outside and inside, the family
// car, the basket and the shop goods. Palette: sunny yellow and red outside,
// cream and teal inside the shop.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

void skyAndGround(Canvas& c, double groundY, Rgba grass) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#48dbfb"), hex("#dff9fb"));
  c.rect(0, groundY, w, h - groundY);
  c.fillV(grass, darker(grass, 0.15), groundY, h);
}

void homeBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  skyAndGround(c, 430, hex("#7bed9f"));
  c.sun(90, 90, 50, true);
  c.cloud(330, 110, 70);
  c.cloud(760, 80, 60);
  // house
  c.rect(560, 180, 400, 280);
  c.blob(hex("#ffeaa7"));
  c.poly({{530, 190}, {760, 40}, {990, 190}});
  c.blob(hex("#e17055"));
  c.rect(860, 70, 44, 90);
  c.blob(hex("#b33939"));
  for (int i = 0; i < 2; ++i) {
    c.roundRect(600 + i * 220.0, 240, 110, 90, 8);
    c.blob(hex("#c7ecee"), hex("#ffffff"), 8);
    c.poly({{655 + i * 220.0, 240}, {655 + i * 220.0, 330}}, false);
    c.stroke(hex("#ffffff"), 5);
  }
  c.roundRect(720, 340, 80, 120, 10);
  c.blob(hex("#0984e3"));
  c.circle(785, 400, 5);
  c.fill(hex("#fbc531"));
  // fence and bushes
  for (double x = 0; x < 540; x += 36) {
    c.poly({{x + 4, 470}, {x + 4, 400}, {x + 16, 388}, {x + 28, 400}, {x + 28, 470}});
    c.blob(hex("#ffffff"), hex("#b2bec3"), 3);
  }
  c.rect(0, 420, 540, 12);
  c.blob(hex("#ffffff"), hex("#b2bec3"), 3);
  for (int i = 0; i < 4; ++i) {
    c.circle(590 + i * 110.0, 470, 46);
    c.blob(hex("#2ecc71"));
  }
  // driveway under the car
  c.poly({{0, 560}, {700, 560}, {760, h}, {0, h}});
  c.fill(hex("#b2bec3"));
  c.poly({{0, 560}, {700, 560}}, false);
  c.stroke(hex("#95a5a6"), 6);
  c.grassTufts(540, 760, w, hex("#2ed573"), 12, 5);
  c.tree(960, 560, 170, hex("#27ae60"));
}

void driveBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  skyAndGround(c, 380, hex("#78e08f"));
  c.cloud(200, 100, 80);
  c.cloud(700, 140, 60);
  c.sun(900, 90, 46, true);
  c.smooth({{-40, 420}, {-40, 330}, {260, 250}, {520, 340}, {800, 240}, {1064, 320}, {1064, 420}}, false);
  cairo_close_path(c.cr());
  c.fill(hex("#38ada9"));
  c.rect(0, 380, w, h - 380);
  c.fillV(hex("#78e08f"), hex("#38ada9"), 380, h);
  for (int i = 0; i < 6; ++i) c.tree(80 + i * 180.0, 470 + (i % 2) * 12, 110, i % 2 ? hex("#27ae60") : hex("#2ecc71"));
  // road
  c.rect(0, 540, w, 190);
  c.fill(hex("#57606f"));
  c.rect(0, 540, w, 10);
  c.fill(hex("#dfe4ea"));
  c.rect(0, 720, w, 10);
  c.fill(hex("#dfe4ea"));
  for (double x = 20; x < w; x += 120) {
    c.rect(x, 632, 64, 10);
    c.fill(hex("#f1f2f6"));
  }
}

// The shop's sign, said with a picture: a shopping basket full of goods,
// `height` tall (goods and basket) and centred on (cx, cy), with fruit beside it.
void basketSign(Canvas& c, double cx, double cy, double height) {
  const double w = height * 1.3, h = height;
  const double x0 = cx - w / 2, top = cy - h * 0.02, bottom = cy + h / 2, line = std::max(2.5, h * 0.045);
  // goods standing up out of the basket: a carton, an apple, a bread stick
  goods(c, 1, cx - w * 0.32, cy - h / 2, w * 0.2, h * 0.62);
  goods(c, 6, cx - w * 0.11, cy - h * 0.34, w * 0.24, h * 0.42);
  goods(c, 29, cx + w * 0.12, cy - h / 2, w * 0.18, h * 0.64);
  // the handle over the goods
  cairo_new_path(c.cr());
  cairo_save(c.cr());
  cairo_translate(c.cr(), cx, top);
  cairo_scale(c.cr(), 1, 1.1);
  cairo_arc(c.cr(), 0, 0, w * 0.4, kPi, 2 * kPi);
  cairo_restore(c.cr());
  c.stroke(hex("#2d3436"), line * 1.4);
  // the basket
  c.poly({{x0 + w * 0.04, top}, {x0 + w * 0.96, top}, {x0 + w * 0.84, bottom}, {x0 + w * 0.16, bottom}});
  c.blob(hex("#e84118"), hex("#8c2a10"), line);
  for (int i = 1; i < 4; ++i) {
    const double t = i / 4.0;
    c.poly({{x0 + w * (0.04 + 0.92 * t), top + h * 0.08}, {x0 + w * (0.16 + 0.68 * t), bottom - h * 0.08}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.45), line * 0.8);
  }
  // fruit either side
  goods(c, 18, x0 - h * 0.75, cy - h * 0.2, h * 0.5, h * 0.6);
  goods(c, 20, x0 + w + h * 0.25, cy - h * 0.3, h * 0.5, h * 0.7);
}


void shopOutBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  skyAndGround(c, 520, hex("#b2bec3"));
  c.cloud(180, 80, 60);
  c.rect(380, 110, 620, 440);
  c.blob(hex("#f8efba"));
  // awning
  for (int i = 0; i < 8; ++i) {
    c.poly({{380 + i * 77.5, 190}, {457 + i * 77.5, 190}, {457 + i * 77.5, 250}, {380 + i * 77.5, 250}});
    c.fill(i % 2 ? hex("#ffffff") : hex("#e74c3c"));
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), 418.75 + i * 77.5, 250, 38.75, 0, kPi);
    c.fill(i % 2 ? hex("#ffffff") : hex("#e74c3c"));
  }
  board(c, 520, 100, 340, 90, hex("#0abde3"), false, 20);
  basketSign(c, 690, 142, 76);
  // windows with fruit
  for (int i = 0; i < 2; ++i) {
    c.roundRect(420 + i * 380.0, 310, 170, 150, 10);
    c.blob(hex("#dff9fb"), hex("#ffffff"), 8);
    for (int k = 0; k < 3; ++k) goods(c, k == 0 ? 6 : (k == 1 ? 18 : 20), 435 + i * 380.0 + k * 50, 390, 46, 56);
  }
  c.roundRect(630, 300, 120, 250, 10);
  c.blob(hex("#c7ecee"), hex("#0984e3"), 8);
  c.rect(0, 600, w, h - 600);
  c.fill(hex("#636e72"));
  c.rect(0, 590, w, 14);
  c.fill(hex("#dfe4ea"));
  c.tree(140, 540, 180, hex("#2ecc71"));
}

// The car in its own 1300 x 560 frame; wheels are separate sprites at
// (275, 174) and (999, 168) from the bottom-left, so arches go there.
void car(Canvas& c, const AssetEntry& e) {
  const int state = e.intParam("i", 1);
  const double h = c.height();
  const Rgba body = hex("#e84118");
  auto fromBottom = [&](double y) { return h - y; };
  std::vector<Pt> shape = {{40, fromBottom(180)}, {60, fromBottom(330)}, {300, fromBottom(360)}, {420, fromBottom(500)},
                           {860, fromBottom(510)}, {1010, fromBottom(370)}, {1230, fromBottom(340)}, {1265, fromBottom(200)},
                           {1250, fromBottom(150)}, {50, fromBottom(150)}};
  c.smooth(shape);
  c.fillV(lighter(body, 0.2), darker(body, 0.1), 50, h - 150, true);
  c.stroke(ink(body), 10);
  // wheel arches
  for (const double wx : {275.0, 999.0}) {
    c.circle(wx, fromBottom(172), 132);
    c.fill(hex("#2d3436"));
  }
  // windows
  const Rgba glass = hex("#c7ecee");
  c.poly({{440, fromBottom(475)}, {600, fromBottom(480)}, {600, fromBottom(360)}, {330, fromBottom(352)}});
  c.blob(glass, hex("#2d3436"), 8);
  c.poly({{640, fromBottom(480)}, {845, fromBottom(478)}, {960, fromBottom(368)}, {640, fromBottom(360)}});
  c.blob(glass, hex("#2d3436"), 8);
  // door
  const double dx0 = 500, dx1 = 735, dTop = fromBottom(352), dBot = fromBottom(175);
  if (state == 2 || state == 3) {
    c.poly({{dx0, dTop}, {dx1, dTop}, {dx1, dBot}, {dx0, dBot}});
    c.fill(hex("#2d3436"));
    c.poly({{dx0, dTop - 120}, {dx0 - 150, dTop - 80}, {dx0 - 150, dBot + 30}, {dx0, dBot}});
    c.blob(body, ink(body), 8);
    c.poly({{dx0 - 20, dTop - 110}, {dx0 - 130, dTop - 76}, {dx0 - 130, dTop}, {dx0 - 20, dTop}});
    c.blob(glass, hex("#2d3436"), 6);
    if (state == 3) {
      FaceStyle face{.skin = hex("#ffd9b8"), .hair = hex("#e0712c")};
      childFace(c, 620, dTop + 60, 70, face);
      c.roundRect(560, dTop + 120, 120, 90, 30);
      c.blob(hex("#3498db"));
    }
  } else {
    c.poly({{dx0, dTop}, {dx1, dTop}, {dx1, dBot}, {dx0, dBot}});
    c.stroke(ink(body), 6);
    c.roundRect(dx1 - 70, dTop + 40, 46, 14, 7);
    c.blob(hex("#dfe6e9"), hex("#636e72"), 3);
    if (state == 4) {
      FaceStyle face{.skin = hex("#ffd9b8"), .hair = hex("#e0712c")};
      c.save();
      c.rect(640, fromBottom(480), 320, 120);
      cairo_clip(c.cr());
      // High enough in the window that the whole face shows, waving.
      childFace(c, 760, fromBottom(418), 52, face);
      c.restore();
      c.ellipse(850, fromBottom(440), 22, 28);
      c.blob(hex("#ffd9b8"));
    }
  }
  // lights, bumpers, handle strip
  c.roundRect(1215, fromBottom(300), 44, 40, 12);
  c.blob(hex("#fff200"));
  c.roundRect(44, fromBottom(300), 30, 44, 10);
  c.blob(hex("#ff7675"));
  c.roundRect(20, fromBottom(190), 120, 34, 16);
  c.blob(hex("#b2bec3"));
  c.roundRect(1160, fromBottom(190), 120, 34, 16);
  c.blob(hex("#b2bec3"));
  c.shine(420, fromBottom(340), 560, 40, 0.35);
}

void wheel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 4);
  c.blob(hex("#2d3436"), hex("#000000"), 6);
  c.circle(m, m, m * 0.58);
  c.fillRadial(hex("#ffffff"), hex("#b2bec3"), m - 20, m - 20, m * 0.7, true);
  c.stroke(hex("#636e72"), 6);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5;
    c.circle(m + std::cos(a) * m * 0.35, m + std::sin(a) * m * 0.35, 10);
    c.fill(hex("#636e72"));
  }
  c.circle(m, m, 18);
  c.blob(hex("#e84118"));
}

void roadView(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#48dbfb"), hex("#dff9fb"));
  c.cloud(120, 90, 50);
  c.tree(300, 330, 170, hex("#2ecc71"));
  c.rect(0, 330, w, h - 330);
  c.fill(hex("#636e72"));
  c.rect(0, 322, w, 12);
  c.fill(hex("#dfe4ea"));
  for (double x = 10; x < w; x += 110) {
    c.rect(x, 420, 60, 10);
    c.fill(hex("#f1f2f6"));
  }
}

void shopDoor(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(6, 6, w - 12, h - 12);
  c.fill(alpha(hex("#c7ecee"), 0.85), true);
  c.stroke(hex("#0984e3"), 12);
  c.poly({{40, 60}, {120, 20}}, false);
  c.stroke(alpha(hex("#ffffff"), 0.9), 12);
  c.poly({{60, 130}, {200, 60}}, false);
  c.stroke(alpha(hex("#ffffff"), 0.7), 8);
  c.roundRect(20, h / 2 - 10, 20, 80, 8);
  c.blob(hex("#dfe6e9"), hex("#636e72"), 3);
}

void shopBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#fff8e1"));
  for (double x = 0; x < w; x += 90) {
    c.rect(x, 0, 45, 480);
    c.fill(hex("#fff3cd"));
  }
  // floor
  c.rect(0, 560, w, h - 560);
  c.fill(hex("#81ecec"));
  for (double x = 0; x < w; x += 80)
    for (double y = 560; y < h; y += 80) {
      if ((int(x / 80) + int((y - 560) / 80)) % 2) continue;
      c.rect(x, y, 80, 80);
      c.fill(hex("#6ee0e0"));
    }
  // shelves (board tops at design y 565, 428, 318, 205)
  for (const double dy : {565.0, 428.0, 318.0, 205.0}) {
    const double y = 768 - dy;
    c.rect(0, y, 830, 16);
    c.blob(hex("#e58e26"));
    c.rect(0, y + 16, 830, 10);
    c.fill(alpha(hex("#000000"), 0.12));
  }
  for (const double x : {0.0, 820.0}) {
    c.rect(x, 170, 14, 600);
    c.blob(hex("#cd6133"));
  }
  // counter sign and doorway (transparent, the street shows through it)
  c.roundRect(260, 40, 300, 80, 16);
  c.blob(hex("#0abde3"));
  basketSign(c, 410, 79, 66);
  c.roundRect(826, 64, 138, 420, 14);
  c.blob(hex("#a0522d"));
  cairo_save(c.cr());
  cairo_set_operator(c.cr(), CAIRO_OPERATOR_CLEAR);
  c.roundRect(838, 76, 114, 400, 10);
  cairo_fill(c.cr());
  cairo_restore(c.cr());
  (void)h;
}

// Only a narrow corner post shows, at the screen's right edge: the child, who
// stops in the doorway, is not hidden behind it, and walks in from behind it.
void shopFront(Canvas& c, const AssetEntry&) {
  const double h = c.height();
  c.rect(44, 40, 22, h - 42);
  c.blob(hex("#a0522d"));
  c.rect(66, 40, c.width() - 68.0, h - 42);
  c.fill(hex("#fff3cd"));
}

// The basket the child carries, seen from the front and a little from above.
// Goods lie at (193..267, 160..175) from the bottom-left of the back picture:
// in front of the inner back wall and above the low front wall, so that their
// upper part shows. The back wall rises up to the shop's drop zone (178 points
// up the screen, near this picture's top) and the handle's left end meets the
// hand of the child, who holds the basket mirrored, low in front. The bottom
// ends well above the picture's bottom edge so the whole basket is on screen.
constexpr double kBasketBackTop = 40, kBasketRim = 132, kBasketBottom = 230;

void basketShape(Canvas& c, const AssetEntry& e);

// The child holds the basket mirrored, so the picture's left end is on the
// screen's right, next to the menu button: the basket is drawn narrower and
// nearer the picture's right, which keeps that end clear of the button.
void basket(Canvas& c, const AssetEntry& e) {
  c.save();
  c.translate(c.width() / 2 + 12, 0);
  c.scale(0.9, 1);
  c.translate(-c.width() / 2.0, 0);
  basketShape(c, e);
  c.restore();
}

void basketShape(Canvas& c, const AssetEntry& e) {
  const double cx = c.width() / 2;
  const Rgba red = hex("#e84118");
  if (e.stringParam("part", "front") == "back") {
    // The inside of the back wall, with its rim.
    std::vector<Pt> wall = {{cx - 200, kBasketBackTop}, {cx + 200, kBasketBackTop}, {cx + 192, kBasketRim},
                            {cx - 192, kBasketRim}};
    c.poly(wall);
    c.fillV(darker(red, 0.3), darker(red, 0.55), kBasketBackTop, kBasketRim, true);
    c.stroke(ink(red), 6);
    for (int i = 1; i < 8; ++i) {
      const double x = cx - 200 + i * 50.0;
      c.poly({{x, kBasketBackTop + 10}, {x - (x - cx) * 0.04, kBasketRim}}, false);
      c.stroke(alpha(hex("#000000"), 0.18), 5);
    }
    c.rect(cx - 206, kBasketBackTop - 8, 412, 18);
    c.blob(hex("#c23616"), ink(red), 4);
    return;
  }
  // The handle, from one side to the other over the goods.
  cairo_new_path(c.cr());
  cairo_save(c.cr());
  cairo_translate(c.cr(), cx, 90);
  cairo_scale(c.cr(), 1, 75.0 / 196.0);
  cairo_arc(c.cr(), 0, 0, 196, kPi, 2 * kPi);
  cairo_restore(c.cr());
  c.stroke(hex("#2d3436"), 14);
  for (const double side : {-1.0, 1.0}) {
    c.roundRect(cx + side * 196 - 12, 80, 24, 40, 10);
    c.blob(hex("#636e72"), hex("#2d3436"), 4);
  }
  // The front wall.
  std::vector<Pt> body = {{cx - 192, kBasketRim}, {cx + 192, kBasketRim}, {cx + 156, kBasketBottom},
                          {cx - 156, kBasketBottom}};
  c.poly(body);
  c.fillV(lighter(red, 0.2), darker(red, 0.1), kBasketRim, kBasketBottom, true);
  c.stroke(ink(red), 8);
  for (int i = 1; i < 6; ++i) {
    const double t = i / 6.0;
    const double top = cx - 192 + t * 384, bottom = cx - 156 + t * 312;
    c.poly({{top, kBasketRim + 18}, {bottom, kBasketBottom - 10}}, false);
    c.stroke(alpha(hex("#ffffff"), 0.45), 6);
  }
  c.rect(cx - 176, kBasketRim + 50, 352, 12);
  c.fill(alpha(hex("#ffffff"), 0.35));
  c.rect(cx - 198, kBasketRim - 10, 396, 22);
  c.blob(hex("#c23616"), ink(red), 4);
}

// "left" and "top" keep a clear margin on that side of the picture: goods whose
// place on the shelves lies partly beyond the screen's left edge are drawn in the
// part that shows, and goods standing under the bottom shelf stay clear of it.
void goodsPicture(Canvas& c, const AssetEntry& e) {
  const double left = e.numberParam("left", 0), top = e.numberParam("top", 0);
  goods(c, e.intParam("i", 1), 1 + left, 1 + top, c.width() - 2 - left, c.height() - 2 - top);
}

void goodsPopup(Canvas& c, const AssetEntry& e) {
  // The same goods as on the shelf, as big as fits, keeping the shelf picture's shape.
  const double w = c.width(), h = c.height();
  const double iw = e.numberParam("iw", 50), ih = e.numberParam("ih", 80);
  const double k = std::min(w * 0.8 / iw, h * 0.88 / ih);
  goods(c, e.intParam("i", 1), (w - iw * k) / 2, (h - ih * k) / 2, iw * k, ih * k);
}

// Kept clear of the right edge: the bubble opens at design x 815, 220 wide.
void thought(Canvas& c, const AssetEntry&) { thoughtBubble(c, 4, 4, c.width() - 24, c.height() - 8); }

}  // namespace

void registerLevel2Painters(PainterTable& t) {
  t.add("l2.home_bg", homeBg);
  t.add("l2.drive_bg", driveBg);
  t.add("l2.shop_out_bg", shopOutBg);
  t.add("l2.car", car);
  t.add("l2.wheel", wheel);
  t.add("l2.road_view", roadView);
  t.add("l2.shop_door", shopDoor);
  t.add("l2.shop_bg", shopBg);
  t.add("l2.shop_front", shopFront);
  t.add("l2.basket", basket);
  t.add("l2.goods", goodsPicture);
  t.add("l2.goods_popup", goodsPopup);
  t.add("l2.thought", thought);
}

}  // namespace busyday::assets
