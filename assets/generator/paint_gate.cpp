// The parental gate's pictures: the card "For grown-ups" (a grown-up holding a
// child's hand beside a padlock, so that a parent knows at a glance what it is
// and a child sees it is not a game), its number keys, the answer slots, the
// close cross and the bar that shows the time running out.
#include "motifs.h"
#include "painters.h"

#include <string>

namespace busyday::assets {

namespace {

const Rgba kInk = hex("#2d3436");
const Rgba kBand = hex("#6c5ce7");

// A grown-up (tall) and a child (small) hand in hand, standing on y = feet.
void grownUpAndChild(Canvas& c, double x, double feet, double s) {
  const Rgba skin = hex("#f5cba7"), outline = hex("#2d3436");
  auto person = [&](double cx, double height, Rgba shirt) {
    const double head = height * 0.16;
    c.roundRect(cx - height * 0.16, feet - height * 0.72, height * 0.32, height * 0.44, height * 0.1);
    c.blob(shirt, outline, 2.5);
    c.rect(cx - height * 0.12, feet - height * 0.3, height * 0.09, height * 0.3);
    c.blob(hex("#34495e"), outline, 2);
    c.rect(cx + height * 0.03, feet - height * 0.3, height * 0.09, height * 0.3);
    c.blob(hex("#34495e"), outline, 2);
    c.circle(cx, feet - height * 0.72 - head, head);
    c.blob(skin, outline, 2.5);
  };
  person(x, s, hex("#e17055"));
  person(x + s * 0.55, s * 0.6, hex("#00b894"));
  // the joined hands
  c.poly({{x + s * 0.16, feet - s * 0.5}, {x + s * 0.45, feet - s * 0.34}}, false);
  c.stroke(skin, s * 0.07);
}

void padlock(Canvas& c, double cx, double cy, double s) {
  cairo_new_path(c.cr());
  cairo_arc(c.cr(), cx, cy - s * 0.15, s * 0.3, 3.14159265358979, 0);
  c.stroke(hex("#dfe6e9"), s * 0.12);
  c.roundRect(cx - s * 0.45, cy - s * 0.15, s * 0.9, s * 0.7, s * 0.12);
  c.blob(hex("#fdcb6e"), hex("#2d3436"), 2.5);
  c.circle(cx, cy + s * 0.15, s * 0.1);
  c.fill(kInk);
}

void panel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  const double band = h * 0.16;
  board(c, 0, 0, w, h, hex("#fffaf0"), false, 36);
  headBand(c, 6, 6, w - 12, h - 12, 32, band - 6, kBand);
  grownUpAndChild(c, 54, band - 6, band * 0.82);
  c.text("For grown-ups", w / 2 - 6, band / 2, band * 0.5, hex("#ffffff"), darker(kBand, 0.4), 5);
  padlock(c, w - 118, band / 2 + 2, band * 0.56);
}

// Each key its own bright colour, the digit large and white with a dark edge.
void key(Canvas& c, const AssetEntry& e) {
  const Rgba colours[10] = {hex("#0984e3"), hex("#e17055"), hex("#00b894"), hex("#fdcb6e"), hex("#6c5ce7"),
                            hex("#e84393"), hex("#00cec9"), hex("#d35400"), hex("#27ae60"), hex("#8e44ad")};
  const int digit = e.intParam("i", 0) % 10;
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, colours[digit], false);
  c.text(std::to_string(digit), w / 2, h / 2 - h * 0.04, h * 0.56, hex("#ffffff"), kInk, h * 0.06);
}

void slot(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(3, 3, w - 6, h - 6, 12);
  c.blob(hex("#ffffff"), hex("#b2bec3"), 4);
  c.poly({{w * 0.25, h * 0.82}, {w * 0.75, h * 0.82}}, false);
  c.stroke(hex("#b2bec3"), 3);
}

void closeCross(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  pressableBase(c, 0, 0, w, h, hex("#d63031"), false);
  const double s = w * 0.2, cx = w / 2, cy = h / 2 - h * 0.03;
  c.poly({{cx - s, cy - s}, {cx + s, cy + s}}, false);
  c.stroke(hex("#ffffff"), w * 0.12);
  c.poly({{cx + s, cy - s}, {cx - s, cy + s}}, false);
  c.stroke(hex("#ffffff"), w * 0.12);
}

void timeBack(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(1, 1, w - 2, h - 2, (h - 2) / 2);
  c.blob(hex("#dfe6e9"), hex("#636e72"), 2);
}

void timeFront(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(0, 0, w, h, h / 2);
  c.fillV(hex("#ffeaa7"), hex("#fdcb6e"), 0, h);
}

}  // namespace

void registerGatePainters(PainterTable& t) {
  t.add("gate.panel", panel);
  t.add("gate.key", key);
  t.add("gate.slot", slot);
  t.add("gate.close", closeCross);
  t.add("gate.time_back", timeBack);
  t.add("gate.time_front", timeFront);
}

}  // namespace busyday::assets
