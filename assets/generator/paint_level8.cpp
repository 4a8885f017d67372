// Level 8 pictures: the doctor's room, the hurt child, the wounds, the tools
// and their panel. Palette: mint and white, first-aid red.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgba kSkin = hex("#f8d0b0");

void tvBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(hex("#d1f2eb"));
  for (double y = 0; y < 560; y += 48) {
    c.rect(0, y, w, 24);
    c.fill(hex("#c3ede3"));
  }
  board(c, 720, 60, 240, 200, hex("#ffffff"), false, 18);
  c.rect(815, 90, 50, 140);
  c.fill(hex("#e74c3c"));
  c.rect(770, 135, 140, 50);
  c.fill(hex("#e74c3c"));
  c.roundRect(60, 300, 160, 260, 14);
  c.blob(hex("#ffffff"), hex("#95a5a6"), 6);
  c.poly({{140, 310}, {140, 550}}, false);
  c.stroke(hex("#95a5a6"), 5);
  c.rect(0, 560, w, h - 560);
  c.fill(hex("#a3e4d7"));
  for (double x = 0; x < w; x += 80) {
    c.rect(x, 560, 40, h - 560);
    c.fill(hex("#b8ede0"));
  }
}

void child(Canvas& c, const AssetEntry&) {
  const Place p{535.8, 328.7, 460, 660};
  const Rgba line = ink(kSkin);
  // legs and shoes
  for (const double x : {470.0, 600.0}) {
    const Pt a = p.at(x - 32, 150), b = p.at(x + 32, 30);
    c.roundRect(a.x, a.y, b.x - a.x, b.y - a.y, 24);
    c.blob(kSkin, line, 4);
    const Pt s = p.at(x, 20);
    c.roundRect(s.x - 44, s.y - 16, 88, 36, 16);
    c.blob(hex("#e17055"));
  }
  // shorts and shirt
  const Pt sh0 = p.at(410, 190), sh1 = p.at(662, 120);
  c.roundRect(sh0.x, sh0.y, sh1.x - sh0.x, sh1.y - sh0.y, 20);
  c.blob(hex("#0984e3"));
  const Pt t0 = p.at(400, 310), t1 = p.at(672, 170);
  c.roundRect(t0.x, t0.y, t1.x - t0.x, t1.y - t0.y, 40);
  c.blob(hex("#fdcb6e"));
  // arms
  for (int side = -1; side <= 1; side += 2) {
    const Pt a = p.at(536 + side * 150, 300);
    c.save();
    c.translate(a.x, a.y);
    c.rotate(-side * 18);
    c.roundRect(-22, 0, 44, 170, 22);
    c.blob(kSkin, line, 4);
    c.circle(0, 172, 24);
    c.blob(kSkin, line, 4);
    c.restore();
  }
  // big head
  FaceStyle face{.skin = kSkin, .hair = hex("#2d2a26"), .sad = true};
  const Pt head = p.at(528, 430);
  childFace(c, head.x, head.y, 128, face);
}

void panel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#ffffff"), false, 26);
  c.rect(w / 2 - 10, 20, 20, 56);
  c.fill(hex("#e74c3c"));
  c.rect(w / 2 - 28, 38, 56, 20);
  c.fill(hex("#e74c3c"));
}

void toolThumb(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  c.roundRect(4, 4, w - 8, h - 8, 20);
  c.fillV(hex("#ffffff"), hex("#e8f8f5"), 0, h, true);
  c.stroke(hex("#1abc9c"), 4);
  aidTool(c, e.intParam("i", 1), 14, 12, w - 28, h - 24);
}

void toolMove(Canvas& c, const AssetEntry& e) { aidTool(c, e.intParam("i", 1), 2, 2, c.width() - 4, c.height() - 4); }

void tissueBox(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(8, 44, w - 16, h - 50, 12);
  c.fillV(hex("#74b9ff"), hex("#0984e3"), 44, h, true);
  c.stroke(hex("#0652dd"), 4);
  c.ellipse(w / 2, 50, 36, 10);
  c.fill(hex("#0652dd"));
  c.smooth({{w / 2 - 30, 52}, {w / 2 - 20, 10}, {w / 2 + 6, 22}, {w / 2 + 30, 6}, {w / 2 + 30, 52}});
  c.blob(hex("#ffffff"), hex("#a4b0be"), 3);
  for (int i = 0; i < 3; ++i) {
    c.circle(30 + i * 45.0, 96, 10);
    c.fill(hex("#ffffff"));
  }
}

void plate(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // the hand holding the tray from below on the right
  c.roundRect(w - 70, h - 60, 60, 54, 24);
  c.blob(kSkin);
  std::vector<Pt> tray = {{10, 40}, {60, 30}, {110, 46}, {160, 30}, {w - 10, 40}, {w - 30, h - 40}, {30, h - 40}};
  c.smooth(tray);
  c.fillV(hex("#ffffff"), hex("#dfe6e9"), 20, h - 30, true);
  c.stroke(hex("#95a5a6"), 4);
  for (int i = 0; i < 3; ++i) {
    c.roundRect(w - 64 + i * 12.0, h - 72, 12, 30, 6);
    c.blob(kSkin);
  }
}

void tweezers(Canvas& c, const AssetEntry& e) {
  const double w = c.width(), h = c.height();
  aidTool(c, 4, 2, 2, w - 4, h - 4);
  if (e.intParam("holding", 0)) {
    c.save();
    c.translate(16, h - 16);
    c.rotate(40);
    c.roundRect(-4, -22, 8, 30, 3);
    c.blob(hex("#a0522d"));
    c.restore();
  }
}

void wound(Canvas& c, const AssetEntry& e) {
  const std::string kind = e.stringParam("wound", "cut");
  const double w = c.width(), h = c.height();
  const Rgba red = hex("#e74c3c");
  if (kind == "tissue") {
    c.smooth({{w * 0.2, h * 0.3}, {w * 0.5, h * 0.1}, {w * 0.8, h * 0.3}, {w * 0.7, h * 0.6}, {w * 0.5, h * 0.55}, {w * 0.3, h * 0.6}});
    c.fill(alpha(red, 0.75));
    c.drop(w * 0.5, h * 0.75, 10, 16);
    c.fill(alpha(red, 0.85));
  } else if (kind == "eye") {
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    c.fillRadial(alpha(hex("#ff7675"), 0.85), alpha(hex("#e84393"), 0.15), w / 2, h / 2, w / 2);
    for (int i = 0; i < 3; ++i) {
      c.poly({{w * 0.15 + i * 8, h * 0.3 + i * 8}, {w * 0.3 + i * 6, h * 0.45 + i * 4}}, false);
      c.stroke(alpha(hex("#c0392b"), 0.7), 2);
    }
  } else if (kind == "cut") {
    c.ellipse(w / 2, h / 2, w / 2 - 4, h / 2 - 6);
    c.fill(alpha(hex("#ff7675"), 0.45));
    c.poly({{10, h / 2 + 4}, {w * 0.35, h / 2 - 4}, {w * 0.6, h / 2 + 3}, {w - 10, h / 2 - 4}}, false);
    c.stroke(hex("#c0392b"), 5);
  } else if (kind == "splinter") {
    c.circle(w / 2, h * 0.7, 10);
    c.fill(alpha(red, 0.6));
    c.save();
    c.translate(w / 2, h * 0.7);
    c.rotate(30);
    c.roundRect(-3.5, -30, 7, 32, 3);
    c.blob(hex("#a0522d"));
    c.restore();
  } else if (kind == "splinter_loose") {
    c.roundRect(w / 2 - 4, 4, 8, h - 8, 3);
    c.blob(hex("#a0522d"));
  } else if (kind == "rash") {
    c.circle(w / 2, h / 2, w / 2 - 4);
    c.fill(alpha(hex("#ff7675"), 0.55));
    Scatter s(3);
    for (int i = 0; i < 6; ++i) {
      c.circle(s.range(14, w - 14), s.range(14, h - 14), s.range(3, 5));
      c.fill(red);
    }
  } else if (kind == "cream") {
    c.smooth({{8, h * 0.6}, {w * 0.25, h * 0.2}, {w * 0.55, h * 0.1}, {w - 8, h * 0.45}, {w * 0.7, h - 8}, {w * 0.3, h - 8}});
    c.blob(hex("#ffffff"), hex("#c7ecee"), 2.5);
    c.ellipse(w * 0.4, h * 0.35, 8, 5);
    c.fill(hex("#dff9fb"));
  } else if (kind == "mud") {
    Scatter s(unsigned(e.intParam("i", 1)) * 5);
    std::vector<Pt> blob;
    for (int i = 0; i < 9; ++i) {
      const double a = i * 2 * kPi / 9, r = s.range(0.7, 1.0);
      blob.push_back({w / 2 + std::cos(a) * (w / 2 - 6) * r, h / 2 + std::sin(a) * (h / 2 - 6) * r});
    }
    c.smooth(blob);
    c.fill(rgb(120, 84, 58, 0.85));
    for (int i = 0; i < 5; ++i) {
      c.circle(s.range(12, w - 12), s.range(10, h - 10), s.range(3, 6));
      c.fill(rgb(90, 60, 40, 0.9));
    }
  } else {  // drop
    c.drop(w / 2, h / 2, w - 4, h - 3);
    c.fillV(hex("#c7ecee"), hex("#48dbfb"), 0, h, true);
    c.stroke(hex("#0984e3"), 1.5);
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
