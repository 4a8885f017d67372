// The simulated host's stand-ins: what a person trying the game on the desktop
// sees where the real host would draw its parts (icon ad, interstitial,
// rectangle banner, rating prompt). Plain friendly cards of our own; never a
// brand, a store or a real advertiser.
#include "motifs.h"
#include "painters.h"

namespace busyday::assets {

namespace {

const Rgba kInk = hex("#2d3436");
const Rgba kCard = hex("#fffdf5");

// "Tap to close" without words: a round cross with a finger tapping it.
void tapToClose(Canvas& c, double cx, double cy, double r, Rgba colour) {
  c.circle(cx, cy, r);
  c.blob(hex("#ffffff"), colour, std::max(2.5, r * 0.14));
  const double k = r * 0.42;
  c.poly({{cx - k, cy - k}, {cx + k, cy + k}}, false);
  c.stroke(colour, std::max(3.0, r * 0.2));
  c.poly({{cx + k, cy - k}, {cx - k, cy + k}}, false);
  c.stroke(colour, std::max(3.0, r * 0.2));
  c.save();
  c.translate(cx + r * 0.35, cy + r * 0.2);
  pointingHand(c, r * 1.6, r * 1.9);
  c.restore();
}

// A rounded card with a coloured head band and a "sample" tag in its corner,
// so nobody takes a stand-in for the game.
void card(Canvas& c, Rgba band, double bandHeight) {
  const double w = c.width(), h = c.height();
  c.roundRect(3, 3, w - 6, h - 6, 18);
  c.fill(kCard, true);
  c.stroke(darker(band, 0.3), 4);
  headBand(c, 3, 3, w - 6, h - 6, 18, bandHeight - 3, band);
}

void iconAd(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.roundRect(4, 4, w - 8, h - 8, w * 0.2);
  c.fillV(hex("#74b9ff"), hex("#6c5ce7"), 0, h, true);
  c.stroke(hex("#3d2f9e"), 3);
  // four game tiles, the same sign as the game's own more-games button
  const Rgba tiles[4] = {hex("#ff7675"), hex("#fdcb6e"), hex("#55efc4"), hex("#fab1a0")};
  const double s = w * 0.3, gap = w * 0.07, x0 = w / 2 - s - gap / 2, y0 = h / 2 - s - gap / 2;
  for (int i = 0; i < 4; ++i) {
    c.roundRect(x0 + (i % 2) * (s + gap), y0 + (i / 2) * (s + gap), s, s, s * 0.25);
    c.blob(tiles[i], hex("#ffffff"), 2);
  }
}

void interstitial(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.clear(alpha(hex("#1e272e"), 0.82));
  c.save();
  c.translate(w * 0.2, h * 0.16);
  const double cw = w * 0.6, ch = h * 0.68;
  c.roundRect(0, 0, cw, ch, 26);
  c.fill(kCard, true);
  c.stroke(hex("#0984e3"), 5);
  c.roundRect(0, 0, cw, ch * 0.2, 26);
  c.fill(hex("#74b9ff"));
  c.text("Full-screen ad", cw / 2, ch * 0.1, ch * 0.08, hex("#ffffff"), hex("#0984e3"), 3);
  c.text("The host shows its ad here", cw / 2, ch * 0.42, ch * 0.065, kInk);
  c.text("between screens.", cw / 2, ch * 0.53, ch * 0.065, kInk);
  tapToClose(c, cw / 2 - ch * 0.05, ch * 0.76, ch * 0.06, hex("#0984e3"));
  c.restore();
  // the close cross in the corner
  c.circle(w * 0.8 - 10, h * 0.16 + 10, 26);
  c.blob(hex("#ffffff"), hex("#0984e3"), 4);
  c.poly({{w * 0.8 - 20, h * 0.16}, {w * 0.8, h * 0.16 + 20}}, false);
  c.stroke(hex("#0984e3"), 5);
  c.poly({{w * 0.8, h * 0.16}, {w * 0.8 - 20, h * 0.16 + 20}}, false);
  c.stroke(hex("#0984e3"), 5);
}

void rectangleBanner(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  card(c, hex("#00b894"), h * 0.24);
  c.text("Banner ad", w / 2, h * 0.12, h * 0.12, hex("#ffffff"), hex("#00755e"), 3);
  c.text("The host's", w / 2, h * 0.48, h * 0.1, kInk);
  c.text("rectangle banner", w / 2, h * 0.62, h * 0.1, kInk);
  c.text("sits here", w / 2, h * 0.76, h * 0.1, kInk);
}

void ratingPrompt(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  card(c, hex("#fdcb6e"), h * 0.26);
  c.text("Enjoying the game?", w / 2, h * 0.13, h * 0.11, kInk);
  for (int i = 0; i < 5; ++i) {
    c.star(w / 2 + (i - 2) * w * 0.15, h * 0.5, h * 0.11, h * 0.05, 5);
    c.blob(hex("#feca57"), hex("#e17055"), 2.5);
  }
  c.text("The host asks for a rating here", w / 2, h * 0.72, h * 0.07, kInk);
  tapToClose(c, w / 2, h * 0.86, h * 0.05, hex("#e17055"));
}

}  // namespace

void registerHostPainters(PainterTable& t) {
  t.add("host.icon_ad", iconAd);
  t.add("host.interstitial", interstitial);
  t.add("host.rectangle_banner", rectangleBanner);
  t.add("host.rating_prompt", ratingPrompt);
}

}  // namespace busyday::assets
