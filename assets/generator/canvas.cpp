/*
 * Draws cartoon shapes by building Cairo paths on one surface and painting them. A path method
 * replaces the current path, and a paint method then uses it up unless keep is set, so the two
 * must be called in that order. The larger pictures, such as trees and clouds, are composed from
 * those same calls. Translation, scaling and rotation stay in force on the shared context until
 * restored. Labels take their face from a per-thread font, while colours are plain values in the
 * range 0 to 1.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// One FreeType face per thread: cairo does not let two threads share a face.
struct ThreadFont {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
  // A failed step returns early and leaves the later members null, which is why the destructor
  // tests each one before releasing it.
  ThreadFont() {
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, labelFontPath().c_str(), 0, &face) != 0) {
      face = nullptr;
      return;
    }
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ~ThreadFont() {
    if (cairoFace) cairo_font_face_destroy(cairoFace);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

// The font is loaded on the first call in each thread and kept until that thread ends. The result
// is null when loading failed, so text() and textWidth() test it.
cairo_font_face_t* threadFontFace() {
  thread_local ThreadFont font;
  return font.cairoFace;
}

void setSource(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

}  // namespace

const std::string& labelFontPath() {
  // The search runs once per process, because a local static is initialised a single time even
  // when several threads arrive together. The first candidate that can be opened wins.
  static const std::string path = [] {
    for (const char* candidate : {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}) {
      if (FILE* f = std::fopen(candidate, "rb")) {
        std::fclose(f);
        return std::string(candidate);
      }
    }
    return std::string();
  }();
  return path;
}

Rgba hex(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return {};
  if (text[0] != '#') return {};
  // Reads two hex digits starting at the given index. In "#ffd32a", byte(3) reads "d3" as 13 * 16
  // + 3 = 211 and returns 211 / 255, about 0.83. A character that is not a hex digit adds nothing,
  // so it counts as 0.
  auto byte = [&](size_t at) {
    unsigned v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      const char ch = text[i];
      v *= 16;
      if (ch >= '0' && ch <= '9') v += ch - '0';
      else if (ch >= 'a' && ch <= 'f') v += ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') v += ch - 'A' + 10;
    }
    return v / 255.0;
  };
  return {byte(1), byte(3), byte(5), text.size() == 9 ? byte(7) : 1.0};
}

Rgba rgb(int r, int g, int b, double a) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
// Interpolates alpha along with the colour and does not limit t; lighter() and darker() clamp it
// before they call here.
Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// The white target borrows the colour's own alpha, so the blend leaves transparency unchanged.
// darker() does the same with black.
Rgba lighter(Rgba c, double t) { return mix(c, Rgba{1, 1, 1, c.a}, clamp01(t)); }
Rgba darker(Rgba c, double t) { return mix(c, Rgba{0, 0, 0, c.a}, clamp01(t)); }
Rgba alpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }
// Keeps 45% of the fill, then trims the channels unevenly and lifts blue, so a black fill still
// gives a faint blue of 0.05. Alpha is fixed at 1, which makes the outline opaque even around a
// translucent fill.
Rgba ink(Rgba fill) {
  Rgba d = darker(fill, 0.55);
  return {d.r * 0.9, d.g * 0.85, d.b * 0.95 + 0.05, 1.0};
}

Canvas::Canvas(int width, int height, int scale)
    : width_(width), height_(height),
      line_(std::clamp(std::min(width, height) / 28.0, 1.5, 7.0)),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)),
      cr_(cairo_create(surface_)) {
  cairo_scale(cr_, scale, scale);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::rotate(double degrees) { cairo_rotate(cr_, degrees * kPi / 180.0); }

void Canvas::rect(double x, double y, double w, double h) {
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, w, h);
}

void Canvas::roundRect(double x, double y, double w, double h, double r) {
  // A radius above half the shorter side would make the corners overlap. For a 40 x 10 box, a
  // radius of 8 becomes 5 and the ends turn into half circles.
  r = std::min({r, w / 2, h / 2});
  cairo_new_path(cr_);
  cairo_new_sub_path(cr_);
  // Cairo joins each arc to the end of the previous one with a straight line, so the four corners,
  // taken clockwise from the top right, also produce the edges.
  cairo_arc(cr_, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr_, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr_, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr_, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr_);
}

void Canvas::circle(double cx, double cy, double r) {
  cairo_new_path(cr_);
  cairo_arc(cr_, cx, cy, std::max(r, 0.01), 0, 2 * kPi);
  cairo_close_path(cr_);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry) {
  cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  // A scale of zero cannot be inverted and would put the Cairo context into an error state, hence
  // the small minimum.
  cairo_scale(cr_, std::max(rx, 0.01), std::max(ry, 0.01));
  cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
  // The matrix is restored before painting so that a later stroke has an even width; the path
  // itself survives, since it is not part of the saved state.
  cairo_restore(cr_);
  cairo_close_path(cr_);
}

void Canvas::poly(std::initializer_list<Pt> points, bool closed) { poly(std::vector<Pt>(points), closed); }

void Canvas::poly(const std::vector<Pt>& points, bool closed) {
  cairo_new_path(cr_);
  bool first = true;
  for (const auto& p : points) {
    if (first) cairo_move_to(cr_, p.x, p.y);
    else cairo_line_to(cr_, p.x, p.y);
    first = false;
  }
  if (closed) cairo_close_path(cr_);
}

void Canvas::star(double cx, double cy, double outer, double inner, int points, double rotationDeg) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    const double r = (i % 2 == 0) ? outer : inner;
    // Subtracting 90 degrees puts the first outer point at the top. With 5 points there are 10
    // vertices, 36 degrees apart, so the first inner one lies at -54 degrees.
    const double a = (rotationDeg - 90.0) * kPi / 180.0 + i * kPi / points;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  poly(pts);
}

void Canvas::heart(double cx, double cy, double size) {
  const double s = size / 2;
  cairo_new_path(cr_);
  // Starts at the bottom tip, runs up the left side to the notch, then returns down the right with
  // mirrored control points. For size 100 the tip is 47.5 below the centre and the notch 22.5
  // above it.
  cairo_move_to(cr_, cx, cy + s * 0.95);
  cairo_curve_to(cr_, cx - s * 1.6, cy - s * 0.1, cx - s * 0.9, cy - s * 1.25, cx, cy - s * 0.45);
  cairo_curve_to(cr_, cx + s * 0.9, cy - s * 1.25, cx + s * 1.6, cy - s * 0.1, cx, cy + s * 0.95);
  cairo_close_path(cr_);
}

void Canvas::drop(double cx, double cy, double w, double h) {
  const double r = w / 2;
  const double top = cy - h / 2;
  // Centre of the round lower end, placed so that the arc touches cy + h / 2. With w = 20, h = 40
  // and cy = 0 it is 10, and the arc reaches down to 20.
  const double bottomC = cy + h / 2 - r;
  cairo_new_path(cr_);
  cairo_move_to(cr_, cx, top);
  cairo_curve_to(cr_, cx + r * 0.35, top + (bottomC - top) * 0.45, cx + r, bottomC - r * 0.6, cx + r, bottomC);
  cairo_arc(cr_, cx, bottomC, r, 0, kPi);
  cairo_curve_to(cr_, cx - r, bottomC - r * 0.6, cx - r * 0.35, top + (bottomC - top) * 0.45, cx, top);
  cairo_close_path(cr_);
}

void Canvas::smooth(const std::vector<Pt>& p, bool closed) {
  cairo_new_path(cr_);
  const size_t n = p.size();
  if (n < 3) {
    poly(p, closed);
    return;
  }
  // Supplies neighbours beyond either end. A closed shape wraps round, and adding n handles a
  // negative remainder: with n = 5, index -1 becomes 4. An open curve repeats its end point
  // instead.
  auto at = [&](long i) -> Pt {
    if (closed) return p[((i % long(n)) + long(n)) % long(n)];
    return p[std::clamp<long>(i, 0, long(n) - 1)];
  };
  cairo_move_to(cr_, p[0].x, p[0].y);
  const long segments = closed ? long(n) : long(n) - 1;
  for (long i = 0; i < segments; ++i) {
    const Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // Converts one Catmull-Rom span to a Bezier curve, with the slope at each point taken from its
    // two neighbours so that adjoining spans meet without a corner. For x values 0, 6, 12, 18 the
    // controls are 8 and 10.
    cairo_curve_to(cr_, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                   p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
  }
  if (closed) cairo_close_path(cr_);
}

void Canvas::fill(Rgba c, bool keep) {
  setSource(cr_, c);
  keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
}

void Canvas::stroke(Rgba c, double width, bool keep) {
  setSource(cr_, c);
  cairo_set_line_width(cr_, width);
  keep ? cairo_stroke_preserve(cr_) : cairo_stroke(cr_);
}

void Canvas::blob(Rgba fillColour, double width) { blob(fillColour, ink(fillColour), width); }

// The fill has to keep the path for the stroke that follows. The outline is centred on the edge,
// so half of its width covers the fill. Only a negative width selects line_; zero is passed on as
// given.
void Canvas::blob(Rgba fillColour, Rgba outline, double width) {
  fill(fillColour, true);
  stroke(outline, width < 0 ? line_ : width);
}

void Canvas::fillV(Rgba top, Rgba bottom, double y0, double y1, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr_, p);
  keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
  // The context holds its own reference to the pattern, so this drops only the local one.
  cairo_pattern_destroy(p);
}

void Canvas::fillRadial(Rgba inner, Rgba outer, double cx, double cy, double r, bool keep) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, std::max(r, 0.01));
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr_, p);
  keep ? cairo_fill_preserve(cr_) : cairo_fill(cr_);
  cairo_pattern_destroy(p);
}

void Canvas::clear(Rgba c) {
  cairo_save(cr_);
  // SOURCE replaces the pixels instead of blending over them, so a transparent colour really
  // empties the canvas. The restore brings back the previous operator.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  setSource(cr_, c);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void Canvas::skyGradient(Rgba top, Rgba bottom) {
  rect(0, 0, width_, height_);
  fillV(top, bottom, 0, height_);
}

void Canvas::shine(double x, double y, double w, double h, double strength) {
  ellipse(x + w / 2, y + h / 2, w / 2, h / 2);
  fillV(Rgba{1, 1, 1, strength}, Rgba{1, 1, 1, 0}, y, y + h);
}

void Canvas::shadow(double cx, double cy, double rx, double ry, double strength) {
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  // Squashes the vertical axis so that a round gradient fades evenly to the rim of the ellipse.
  // With rx = 40 and ry = 10 the factor is 0.25.
  cairo_scale(cr_, 1.0, ry / std::max(rx, 0.01));
  circle(0, 0, rx);
  fillRadial(Rgba{0, 0, 0, strength}, Rgba{0, 0, 0, 0}, 0, 0, rx);
  cairo_restore(cr_);
}

void Canvas::cloud(double cx, double cy, double size, Rgba c) {
  const double s = size;
  cairo_new_path(cr_);
  cairo_arc(cr_, cx - s * 0.55, cy + s * 0.1, s * 0.38, 0, 2 * kPi);
  // Without a new sub-path, Cairo would draw a line from the last circle to the next. Filling all
  // the parts as one path also keeps a translucent colour even where they overlap.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, cx - s * 0.1, cy - s * 0.15, s * 0.5, 0, 2 * kPi);
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, cx + s * 0.45, cy, s * 0.42, 0, 2 * kPi);
  cairo_new_sub_path(cr_);
  cairo_rectangle(cr_, cx - s * 0.55, cy, s * 1.0, s * 0.48);
  fill(c);
}

void Canvas::sun(double cx, double cy, double r, bool face) {
  for (int i = 0; i < 12; ++i) {
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    cairo_rotate(cr_, i * kPi / 6);
    poly({{-r * 0.16, -r * 1.12}, {0, -r * 1.5}, {r * 0.16, -r * 1.12}});
    fill(hex("#ffd32a"));
    cairo_restore(cr_);
  }
  circle(cx, cy, r);
  // The gradient centre is moved up and left for a lit look, and the path is kept for the outline
  // stroke.
  fillRadial(hex("#fff7a8"), hex("#ffc312"), cx - r * 0.3, cy - r * 0.3, r * 1.3, true);
  stroke(hex("#f79f1f"), std::max(2.0, r * 0.07));
  if (face) smiley(cx, cy, r, hex("#e67e22"));
}

void Canvas::smiley(double cx, double cy, double r, Rgba c) {
  circle(cx - r * 0.32, cy - r * 0.15, r * 0.1);
  fill(c);
  circle(cx + r * 0.32, cy - r * 0.15, r * 0.1);
  fill(c);
  cairo_new_path(cr_);
  // Angles grow clockwise on screen, so the arc from 27 to 153 degrees passes through the bottom
  // and curves as a smile.
  cairo_arc(cr_, cx, cy + r * 0.05, r * 0.48, 0.15 * kPi, 0.85 * kPi);
  stroke(c, std::max(1.5, r * 0.09));
}

void Canvas::grassTufts(double y, double x0, double x1, Rgba c, int count, unsigned seed) {
  Scatter s(seed);
  for (int i = 0; i < count; ++i) {
    // Each tuft takes three values in the order x, base, height. Adding or reordering a draw
    // changes the picture for every existing seed.
    const double x = s.range(x0, x1);
    const double yy = y + s.range(-10, 10);
    const double h = s.range(10, 22);
    poly({{x - 6, yy}, {x - 4, yy - h}, {x, yy - 2}, {x + 3, yy - h * 1.1}, {x + 6, yy}});
    fill(c);
  }
}

void Canvas::tree(double x, double groundY, double size, Rgba leaves) {
  // Parts are painted from back to front, so the crown hides the top of the trunk. For size 100
  // the crown reaches 129 above the ground, before its outline.
  rect(x - size * 0.09, groundY - size * 0.55, size * 0.18, size * 0.55);
  blob(hex("#8e5b3a"));
  circle(x - size * 0.22, groundY - size * 0.7, size * 0.3);
  blob(leaves);
  circle(x + size * 0.22, groundY - size * 0.72, size * 0.3);
  blob(leaves);
  circle(x, groundY - size * 0.95, size * 0.34);
  blob(leaves);
  circle(x - size * 0.1, groundY - size * 1.05, size * 0.12);
  fill(alpha(lighter(leaves, 0.4), 0.6));
}

void Canvas::pine(double x, double groundY, double size, Rgba leaves) {
  rect(x - size * 0.06, groundY - size * 0.25, size * 0.12, size * 0.25);
  blob(hex("#7a4a2a"));
  // Tiers go from bottom to top, each narrower, darker and overlapping the one below. The third
  // has its base at 0.7 of the size and its tip at 1.12.
  for (int i = 0; i < 3; ++i) {
    const double base = groundY - size * (0.2 + i * 0.25);
    const double w = size * (0.42 - i * 0.1);
    poly({{x - w, base}, {x, base - size * 0.42}, {x + w, base}});
    blob(darker(leaves, i * 0.06));
  }
}

void Canvas::text(const std::string& s, double cx, double cy, double size, Rgba fillColour, Rgba outline,
                  double outlineWidth) {
  cairo_font_face_t* face = threadFontFace();
  if (!face || s.empty()) return;
  cairo_save(cr_);
  cairo_set_font_face(cr_, face);
  cairo_set_font_size(cr_, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, s.c_str(), &ext);
  cairo_font_extents_t fext;
  cairo_font_extents(cr_, &fext);
  // Centres the inked width, not the advance. With cx = 100, width 60 and bearing 2, the origin is
  // 68 and the ink spans 70 to 130.
  const double x = cx - ext.width / 2 - ext.x_bearing;
  // Uses the metrics of the font, not of this string, so labels of one size share a baseline
  // whether or not their letters have tails.
  const double y = cy + (fext.ascent - fext.descent) / 2 - fext.descent * 0.1;
  cairo_new_path(cr_);
  cairo_move_to(cr_, x, y);
  cairo_text_path(cr_, s.c_str());
  // The outline goes first and the fill covers its inner half, which keeps the letters from being
  // thinned.
  if (outlineWidth > 0) {
    setSource(cr_, outline);
    cairo_set_line_width(cr_, outlineWidth);
    cairo_stroke_preserve(cr_);
  }
  setSource(cr_, fillColour);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Returns the advance, including side spacing, so it can differ from the inked width that text()
// centres. Without a font it is 0.
double Canvas::textWidth(const std::string& s, double size) {
  cairo_font_face_t* face = threadFontFace();
  if (!face) return 0;
  cairo_save(cr_);
  cairo_set_font_face(cr_, face);
  cairo_set_font_size(cr_, size);
  cairo_text_extents_t ext;
  cairo_text_extents(cr_, s.c_str(), &ext);
  cairo_restore(cr_);
  return ext.x_advance;
}

bool Canvas::writePng(const std::string& path) const {
  cairo_surface_flush(surface_);
  return cairo_surface_write_to_png(surface_, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

double Scatter::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // The remainder is at most 1000002, so the result stays below 1.
  return double(state_ % 1000003ull) / 1000003.0;
}

}  // namespace busyday::assets
