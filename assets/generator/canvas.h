// Canvas: one picture being drawn with Cairo, in pixels from the top-left
// corner (y grows downwards), with the cartoon helpers every painter shares:
// colours, rounded shapes, outlined fills, gloss, soft shadows and labels.
//
// Guarantees: the same calls give the same pixels (no clock, no randomness;
// the label font is a fixed file). A canvas writes itself as a PNG with
// straight (not premultiplied) alpha. It does not decide what a picture shows.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace busyday::assets {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; black for anything else.
Rgba hex(const std::string& text);
Rgba rgb(int r, int g, int b, double a = 1.0);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t);  // towards white by t (0..1)
Rgba darker(Rgba c, double t);   // towards black by t (0..1)
Rgba alpha(Rgba c, double a);
// The outline colour that goes with a fill: a darker, slightly saturated shade.
Rgba ink(Rgba fill);

struct Pt {
  double x = 0, y = 0;
};

class Canvas {
 public:
  // A picture of width x height points drawn at `scale` pixels a point: the
  // painters draw in points, the PNG has width*scale x height*scale pixels.
  Canvas(int width, int height, int scale = 1);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  // The usual outline width for this picture's size (pixels).
  double line() const { return line_; }
  void setLine(double width) { line_ = width; }

  void save() { cairo_save(cr_); }
  void restore() { cairo_restore(cr_); }
  void translate(double x, double y) { cairo_translate(cr_, x, y); }
  void scale(double sx, double sy) { cairo_scale(cr_, sx, sy); }
  void rotate(double degrees);  // clockwise on screen

  // Paths (each starts a new path).
  void rect(double x, double y, double w, double h);
  void roundRect(double x, double y, double w, double h, double r);
  void circle(double cx, double cy, double r);
  void ellipse(double cx, double cy, double rx, double ry);
  void poly(std::initializer_list<Pt> points, bool closed = true);
  void poly(const std::vector<Pt>& points, bool closed = true);
  void star(double cx, double cy, double outer, double inner, int points, double rotationDeg = 0);
  void heart(double cx, double cy, double size);
  void drop(double cx, double cy, double w, double h);  // tip at the top
  // A closed smooth blob through the points (Catmull-Rom).
  void smooth(const std::vector<Pt>& points, bool closed = true);

  // Painting the current path.
  void fill(Rgba c, bool keep = false);
  void stroke(Rgba c, double width, bool keep = false);
  // Fill, then outline with ink(fill) (or the given outline) at line() width.
  void blob(Rgba fillColour, double width = -1);
  void blob(Rgba fillColour, Rgba outline, double width = -1);
  // Vertical gradient fill of the current path between y0 (top colour) and y1.
  void fillV(Rgba top, Rgba bottom, double y0, double y1, bool keep = false);
  void fillRadial(Rgba inner, Rgba outer, double cx, double cy, double r, bool keep = false);

  // Whole-picture paint.
  void clear(Rgba c);
  void skyGradient(Rgba top, Rgba bottom);

  // Shapes that many painters use.
  void shine(double x, double y, double w, double h, double strength = 0.55);  // glossy highlight
  void shadow(double cx, double cy, double rx, double ry, double strength = 0.25);
  void cloud(double cx, double cy, double size, Rgba c = Rgba{1, 1, 1, 0.95});
  void sun(double cx, double cy, double r, bool face = true);
  void grassTufts(double y, double x0, double x1, Rgba c, int count, unsigned seed);
  void tree(double x, double groundY, double size, Rgba leaves);
  void pine(double x, double groundY, double size, Rgba leaves);
  void smiley(double cx, double cy, double r, Rgba c);

  // Centred label in the label font, filled and outlined (outline width 0: none).
  void text(const std::string& s, double cx, double cy, double size, Rgba fillColour, Rgba outline = Rgba{0, 0, 0, 0},
            double outlineWidth = 0);
  // Width of a label at the given size (pixels).
  double textWidth(const std::string& s, double size);

  bool writePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  double line_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// Small deterministic random source for scattering details.
class Scatter {
 public:
  explicit Scatter(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
  double next();  // 0..1
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }

 private:
  unsigned long long state_;
};

// The label font file (Comic Neue Bold when installed, else DejaVu Sans Bold).
const std::string& labelFontPath();

}  // namespace busyday::assets
