// The web page's own pictures: the app icon (the installed app's tile and the
// tab's icon), the "turn the device" picture shown while a phone is upright,
// and the loader's runner that rides the progress bar. No words: a child who
// cannot read must understand them.
#include "painters.h"

namespace busyday::assets {

namespace {

const Rgba kInk = hex("#2d3436");

// A sunny day: sky tile, a smiling sun and a green hill. The tile fills the
// whole square (an installed icon may be cut to a circle: the sun stays inside).
void icon(Canvas& c, const AssetEntry&) {
  const double s = c.width();
  c.rect(0, 0, s, s);
  c.fillV(hex("#74b9ff"), hex("#dff3ff"), 0, s);
  c.ellipse(s * 0.5, s * 1.02, s * 0.75, s * 0.36);
  c.fillV(hex("#55efc4"), hex("#00b894"), s * 0.66, s);
  c.cloud(s * 0.24, s * 0.3, s * 0.16);
  c.sun(s * 0.55, s * 0.44, s * 0.2, true);
}

// A phone lying on its long side with a curved arrow turning it there from upright.
void turnDevice(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.clear(Rgba{0, 0, 0, 0});
  const auto phone = [&](double cx, double cy, double pw, double ph, double opacity) {
    c.roundRect(cx - pw / 2, cy - ph / 2, pw, ph, std::min(pw, ph) * 0.12);
    c.fill(alpha(hex("#dfe6e9"), opacity), true);
    c.stroke(alpha(kInk, opacity), w * 0.018);
    const double inset = std::min(pw, ph) * 0.1;
    c.roundRect(cx - pw / 2 + inset, cy - ph / 2 + inset, pw - 2 * inset, ph - 2 * inset, inset * 0.4);
    c.fillV(alpha(hex("#74b9ff"), opacity), alpha(hex("#55efc4"), opacity), cy - ph / 2, cy + ph / 2);
  };
  // Upright and faint, then lying down and bright: from this to that.
  phone(w * 0.3, h * 0.42, w * 0.2, h * 0.36, 0.35);
  phone(w * 0.62, h * 0.62, w * 0.5, h * 0.28, 1);
  c.sun(w * 0.62, h * 0.62, h * 0.07, true);
  // The arrow: an arc over the top from the upright phone to the lying one.
  cairo_t* cr = c.cr();
  cairo_new_path(cr);
  cairo_arc(cr, w * 0.5, h * 0.5, w * 0.36, -3.0, -0.55);
  c.stroke(hex("#e17055"), w * 0.05);
  const double tipX = w * 0.5 + w * 0.36 * std::cos(-0.55), tipY = h * 0.5 + w * 0.36 * std::sin(-0.55);
  c.poly({{tipX - w * 0.08, tipY - w * 0.04}, {tipX + w * 0.05, tipY - w * 0.05}, {tipX + w * 0.01, tipY + w * 0.08}});
  c.fill(hex("#e17055"));
}

// A little car that drives along the loader's bar as it fills.
void loaderCar(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.clear(Rgba{0, 0, 0, 0});
  c.roundRect(w * 0.06, h * 0.38, w * 0.88, h * 0.34, h * 0.12);
  c.blob(hex("#ff7675"), kInk, w * 0.03);
  c.poly({{w * 0.26, h * 0.4}, {w * 0.36, h * 0.14}, {w * 0.66, h * 0.14}, {w * 0.78, h * 0.4}});
  c.blob(hex("#ff7675"), kInk, w * 0.03);
  c.poly({{w * 0.33, h * 0.38}, {w * 0.4, h * 0.2}, {w * 0.5, h * 0.2}, {w * 0.5, h * 0.38}});
  c.blob(hex("#dff3ff"), kInk, w * 0.02);
  c.poly({{w * 0.55, h * 0.38}, {w * 0.55, h * 0.2}, {w * 0.63, h * 0.2}, {w * 0.71, h * 0.38}});
  c.blob(hex("#dff3ff"), kInk, w * 0.02);
  for (const double x : {w * 0.27, w * 0.73}) {
    c.circle(x, h * 0.74, h * 0.16);
    c.blob(hex("#2d3436"), kInk, w * 0.02);
    c.circle(x, h * 0.74, h * 0.06);
    c.fill(hex("#b2bec3"));
  }
}

}  // namespace

void registerWebPainters(PainterTable& table) {
  table.add("web.icon", icon);
  table.add("web.turn_device", turnDevice);
  table.add("web.loader_car", loaderCar);
}

}  // namespace busyday::assets
