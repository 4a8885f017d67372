// Level 7 pictures: the sunny playroom, its dark cover, the lens, the shelf
// panel and the twenty hidden objects with their silhouettes. Palette: warm
// playroom yellow; the cover is night blue.
#include "motifs.h"
#include "painters.h"

#include <cmath>

namespace busyday::assets {

namespace {

void room(Canvas& c, bool dark) {
  const double w = c.width(), h = c.height();
  c.rect(0, 0, w, h);
  c.fill(dark ? hex("#1e2761") : hex("#ffeaa7"));
  if (!dark) {
    for (double x = 0; x < w; x += 70) {
      c.rect(x, 0, 35, 560);
      c.fill(hex("#fff3c4"));
    }
  }
  // window, shelves, rug (faint outlines in the dark)
  const Rgba frame = dark ? alpha(hex("#3c4a9e"), 1) : hex("#e58e26");
  c.roundRect(380, 50, 260, 160, 14);
  if (dark) c.stroke(frame, 8);
  else {
    c.fillV(hex("#74b9ff"), hex("#dff9fb"), 50, 210, true);
    c.stroke(frame, 10);
    c.cloud(470, 120, 40);
    c.sun(590, 90, 22, false);
  }
  for (const double y : {250.0, 420.0}) {
    c.rect(20, y, 984, 14);
    if (dark) c.stroke(frame, 4);
    else c.blob(hex("#cd6133"));
  }
  c.rect(0, 560, w, h - 560);
  c.fill(dark ? hex("#18205a") : hex("#e1a95f"));
  c.ellipse(512, 650, 380, 70);
  if (dark) c.stroke(frame, 5);
  else c.blob(hex("#55efc4"));
  if (dark) {
    // The furniture as dim shapes, so the cover reads as the playroom with the light off.
    const Rgba dim = hex("#2a3578"), edge = hex("#4a5bb8");
    c.roundRect(60, 440, 200, 120, 12);  // toy box
    c.blob(dim, edge, 4);
    c.roundRect(48, 426, 224, 26, 8);
    c.blob(dim, edge, 4);
    c.roundRect(770, 300, 180, 260, 14);  // wardrobe
    c.blob(dim, edge, 4);
    c.poly({{860, 310}, {860, 550}}, false);
    c.stroke(edge, 3);
    for (int i = 0; i < 5; ++i) {  // books and toys on the shelves
      c.rect(90 + i * 34, 250 - 60 - (i % 2) * 10, 26, 60 + (i % 2) * 10);
      c.blob(dim, edge, 3);
      c.circle(640 + i * 60, 420 - 26, 22);
      c.blob(dim, edge, 3);
    }
    Scatter s(31);
    for (int i = 0; i < 60; ++i) {
      c.star(s.range(0, w), s.range(0, h), s.range(3, 7), s.range(1.2, 2.6), 4);
      c.fill(alpha(hex("#c8d6ff"), s.range(0.3, 0.8)));
    }
    // Moonlight through the window.
    c.poly({{390, 210}, {630, 210}, {720, 560}, {300, 560}});
    c.fill(alpha(hex("#9fb3ff"), 0.12));
    c.circle(900, 90, 40);
    c.fill(hex("#f7f1e3"));
    c.circle(918, 78, 36);
    c.fill(hex("#1e2761"));
  }
}

void hvBg(Canvas& c, const AssetEntry&) { room(c, false); }
void hvFront(Canvas& c, const AssetEntry&) { room(c, true); }

void hole(Canvas& c, const AssetEntry&) {
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 1);
  cairo_pattern_t* p = cairo_pattern_create_radial(m, m, 0, m, m, m - 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.85, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_set_source(c.cr(), p);
  cairo_fill(c.cr());
  cairo_pattern_destroy(p);
}

void ring(Canvas& c, const AssetEntry&) {
  const double w = c.width(), m = w / 2;
  c.circle(m, m, m - 6);
  c.stroke(hex("#7e5109"), 12);
  c.circle(m, m, m - 6);
  c.stroke(hex("#fbc531"), 8);
  c.circle(m, m, m - 6);
  c.stroke(alpha(hex("#ffffff"), 0.45), 2);
}

void panel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#e58e26"), false, 30);
  const double xs[7] = {71, 202, 348, 501, 635, 778, 910};
  for (double x : xs) {
    c.roundRect(x - 62, 14, 124, h - 34, 18);
    c.fill(alpha(hex("#fff3c4"), 0.85), true);
    c.stroke(hex("#b9770e"), 4);
  }
}

void object(Canvas& c, const AssetEntry& e) { hiddenObject(c, e.intParam("i", 1), 2, 2, c.width() - 4); }

// The object in the dark: its outline in a flat dark colour, with its own
// lines and panels showing faintly through (a ball's segments, a book's spine
// and pages, an apple's stem and leaf), so that a round or square shape still
// says which object it is.
void silhouette(Canvas& c, const AssetEntry& e) {
  cairo_t* cr = c.cr();
  cairo_push_group(cr);
  hiddenObject(c, e.intParam("i", 1), 2, 2, c.width() - 4);
  cairo_pattern_t* shape = cairo_pop_group(cr);
  // The object itself, then a dark wash over it that lets 20% of its tones through.
  cairo_push_group(cr);
  cairo_set_source(cr, shape);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  cairo_set_source_rgba(cr, 0.16, 0.18, 0.3, 0.8);
  cairo_paint(cr);
  cairo_pattern_t* dark = cairo_pop_group(cr);
  cairo_set_source(cr, dark);
  cairo_mask(cr, shape);
  cairo_pattern_destroy(dark);
  cairo_pattern_destroy(shape);
}

}  // namespace

void registerLevel7Painters(PainterTable& t) {
  t.add("l7.hv_bg", hvBg);
  t.add("l7.hv_front", hvFront);
  t.add("l7.hole", hole);
  t.add("l7.ring", ring);
  t.add("l7.panel", panel);
  t.add("l7.object", object);
  t.add("l7.silhouette", silhouette);
}

}  // namespace busyday::assets
