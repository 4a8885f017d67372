// Shell pictures: loading screen, main menu, level grid, quit popup, veil.
#include "motifs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>

namespace busyday::assets {

namespace {

// Serves std::cos and std::sin in levelFrame, which take radians. The turns given to c.rotate and
// c.star are plain numbers such as 24 or -15.
constexpr double kPi = 3.14159265358979323846;

// baseY is a reference height, not the crest. With baseY 560 the back range's points lie between
// 480 and 550 and the front range's between 580 and 630. The back is filled first, so the front
// overlaps it and a band of the back colour stays visible above. Both outlines run 50 past each
// side, which keeps their ends out of the picture.
void hills(Canvas& c, double baseY, Rgba back, Rgba front) {
  const double w = c.width(), h = c.height();
  c.smooth({{-50, h}, {-50, baseY}, {w * 0.25, baseY - 70}, {w * 0.55, baseY - 10}, {w * 0.85, baseY - 80},
            {w + 50, baseY - 20}, {w + 50, h}}, false);
  cairo_close_path(c.cr());
  c.fill(back);
  c.smooth({{-50, h}, {-50, baseY + 60}, {w * 0.3, baseY + 20}, {w * 0.7, baseY + 70}, {w + 50, baseY + 30},
            {w + 50, h}}, false);
  cairo_close_path(c.cr());
  c.fill(front);
}

// cy is the middle of the two-line block. With size 110 the line centres fall 52.25 above and
// below it. Letters are measured and placed one by one, so each can have its own tilt and colour.
void titleText(Canvas& c, double cx, double cy, double size) {
  const char* word[2] = {"Busy", "Day"};
  const Rgba cols[7] = {hex("#ff6b6b"), hex("#feca57"), hex("#48dbfb"), hex("#1dd1a1"), hex("#ff9ff3"),
                        hex("#54a0ff"), hex("#ff9f43")};
  // Runs on across both lines and is not reset: "Busy" takes colours 0 to 3 and "Day" 4 to 6, so
  // no colour repeats, and the tilt keeps alternating from one word to the next.
  int k = 0;
  for (int line = 0; line < 2; ++line) {
    const std::string s = word[line];
    double total = 0;
    // This sum must use the same size and 1.05 spacing as gw below, or the line no longer centres
    // on cx.
    for (char ch : s) total += c.textWidth(std::string(1, ch), size) * 1.05;
    double x = cx - total / 2;
    for (char ch : s) {
      const std::string g(1, ch);
      const double gw = c.textWidth(g, size) * 1.05;
      c.save();
      // Moves the origin to the letter's own centre, so the rotation tilts it in place instead of
      // swinging it around the canvas corner.
      c.translate(x + gw / 2, cy + (line - 0.5) * size * 0.95);
      c.rotate((k % 2 ? 5 : -5));
      c.text(g, 0, 0, size, cols[k % 7], hex("#2d3436"), size * 0.12);
      c.restore();
      x += gw;
      ++k;
    }
  }
}

void loadingBg(Canvas& c, const AssetEntry&) {
  c.skyGradient(hex("#74b9ff"), hex("#dff9fb"));
  c.sun(880, 110, 60, true);
  c.cloud(180, 120, 90);
  c.cloud(620, 80, 70);
  hills(c, 560, hex("#55efc4"), hex("#00b894"));
  c.tree(110, 640, 150, hex("#2ecc71"));
  c.tree(930, 650, 130, hex("#27ae60"));
  // little house, down on the meadow below the loading bar's right end
  c.rect(700, 590, 120, 90);
  c.blob(hex("#ffeaa7"));
  // The roof overhangs the 700 to 820 walls by 14 on each side and reaches 5 below their top edge,
  // so no gap shows between them. Its peak at 760 is also the middle of the door.
  c.poly({{686, 595}, {760, 545}, {834, 595}});
  c.blob(hex("#e17055"));
  c.rect(745, 630, 30, 50);
  c.blob(hex("#8d5524"));
  // The board spans 262 to 762, so its middle is 512, the centre passed to titleText. Move the two
  // together.
  board(c, 262, 170, 500, 290, hex("#fdcb6e"), true, 40);
  titleText(c, 512, 318, 110);
}

void loadBarFrame(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // A radius of half the height gives fully round ends. The inset of 2 leaves room for the outer
  // half of the 4 wide stroke, which is centred on the path.
  c.roundRect(2, 2, w - 4, h - 4, (h - 4) / 2);
  // The final true keeps the path after filling, and the stroke on the next line needs it.
  c.fillV(hex("#ffffff"), hex("#dfe6e9"), 0, h, true);
  c.stroke(hex("#e17055"), 4);
  c.roundRect(12, 12, w - 24, h - 24, (h - 24) / 2);
  c.fill(hex("#2d3436"));
}

void loadBarFill(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // Inset by 13 where the frame's dark trough is inset by 12, so at equal picture sizes a rim of 1
  // stays dark around the fill.
  c.roundRect(13, 13, w - 26, h - 26, (h - 26) / 2);
  c.fillV(hex("#badc58"), hex("#6ab04c"), 13, h - 13, true);
  cairo_save(c.cr());
  // Uses the capsule path kept by fillV as the clip, so the stripes below end at the round ends.
  // The clip lasts until cairo_restore.
  cairo_clip(c.cr());
  for (double x = 0; x < w; x += 30) {
    // Each stripe is 14 wide and leans 14 to the right from bottom to top. With a step of 30, a
    // gap of 16 is left between neighbours.
    c.poly({{x, h - 13}, {x + 14, 13}, {x + 28, 13}, {x + 14, h - 13}});
    c.fill(alpha(hex("#f6e58d"), 0.55));
  }
  cairo_restore(c.cr());
  c.roundRect(20, 15, w - 40, 7, 3.5);
  c.fill(alpha(hex("#ffffff"), 0.5));
}

// A crescent: the lit disc minus a disc offset towards the upper right.
void crescent(Canvas& c, double cx, double cy, double r, Rgba colour) {
  cairo_t* cr = c.cr();
  // The group gives the disc a layer of its own. The CLEAR below erases within that layer only;
  // drawn straight onto the canvas, it would punch a hole through the sky.
  cairo_push_group(cr);
  c.circle(cx, cy, r);
  c.fill(colour);
  // For r = 40 the cutting disc has radius 34.4 and its centre lies about 19 away. It therefore
  // reaches past the rim and opens the crescent, whose thickest part is about 24.6.
  c.circle(cx + r * 0.42, cy - r * 0.22, r * 0.86);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void menuBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#2c2c54"), hex("#706fd3"));
  Scatter s(7);
  for (int i = 0; i < 70; ++i) {
    // Stars stop at 380, well above the grass that starts at 440.
    c.star(s.range(0, w), s.range(0, 380), s.range(2, 5), s.range(1, 2), 4);
    c.fill(alpha(hex("#ffffff"), s.range(0.5, 1)));
  }
  // The moon hangs between the title (top left) and the children, where nothing covers it.
  c.circle(770, 72, 64);
  // The gradient reaches zero alpha at 64, the radius of the circle it fills, so the halo fades
  // out with no visible edge.
  c.fillRadial(alpha(hex("#f7f1e3"), 0.35), alpha(hex("#f7f1e3"), 0), 770, 72, 64);
  crescent(c, 770, 72, 40, hex("#f7f1e3"));
  // Painted before the grass, which covers whatever part of the trees lies below 440. The two
  // remainders vary position and size: y runs 470, 480, 490 and the size alternates between 230
  // and 270.
  for (int i = 0; i < 9; ++i) c.pine(30 + i * 125, 470 + (i % 3) * 10, 230 + (i % 2) * 40, hex("#218c74"));
  // The grass darkens towards the front, so white labels at the bottom read on it.
  c.rect(0, 440, w, h - 440);
  c.fillV(hex("#33d9b2"), hex("#0f5a4a"), 440, h);
  c.grassTufts(470, 0, w, hex("#2ed573"), 40, 3);
  c.grassTufts(700, 0, w, hex("#1e8c6a"), 40, 4);
}

void title(Canvas& c, const AssetEntry&) {
  board(c, 10, 30, c.width() - 20, c.height() - 40, hex("#e58e26"), true, 46);
  // The board leaves 30 above and 10 below, so its middle sits at h / 2 + 10. The 6 moves the
  // letters down towards it.
  titleText(c, c.width() / 2.0, c.height() / 2.0 + 6, 108);
}

// Twinkling stars peeking out behind the title's top-left corner. The
// picture's upper half lies above the screen's top edge (more so while the
// title jumps), so every star stays in the lower half, where it shows between
// the top edge and the board.
void titleBack(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.circle(w * 0.45, h * 0.72, w * 0.3);
  c.fillRadial(alpha(hex("#fff3b0"), 0.55), alpha(hex("#fff3b0"), 0), w * 0.45, h * 0.72, w * 0.3);
  // x and y are fractions of width and height, while r is a fraction of the width alone, so stars
  // keep their shape at any proportions. A new star needs a y well above 0.5, because its upper
  // tip reaches r times the width higher than its centre.
  const struct {
    double x, y, r, turn;
  } stars[] = {{0.42, 0.72, 0.15, -8}, {0.14, 0.63, 0.08, 12}, {0.76, 0.61, 0.09, 20}, {0.28, 0.9, 0.06, 0}, {0.9, 0.84, 0.07, -15}};
  for (const auto& star : stars) {
    c.star(w * star.x, h * star.y, w * star.r, w * star.r * 0.48, 5, star.turn);
    c.fillV(hex("#fff7c2"), hex("#ffc312"), h * (star.y - star.r), h * (star.y + star.r), true);
    // The floor of 2 takes effect on pictures less than about 111 wide, where the scaled outline
    // would get too thin.
    c.stroke(hex("#b7791f"), std::max(2.0, w * 0.018));
  }
}

void fireWood(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // The fire's warm light on the ground, under the logs (the fire's own pictures carry no ground).
  c.ellipse(w / 2, h * 0.72, w / 2, h * 0.28);
  c.fillRadial(alpha(hex("#ffb142"), 0.6), alpha(hex("#ffb142"), 0), w / 2, h * 0.72, w / 2);
  for (int i = 0; i < 3; ++i) {
    c.save();
    c.translate(w / 2, h * 0.62);
    c.rotate(-24 + i * 24);
    // The log is centred on the moved origin, so the turns of -24, 0 and 24 fan the three logs
    // around one shared middle.
    log(c, -w * 0.4, -h * 0.14, w * 0.8, h * 0.28, hex("#8d5524"));
    c.restore();
  }
  Scatter s(2);
  for (int i = 0; i < 10; ++i) {
    // Stones come after the logs and so lie in front of them. Centres stay 40 from the sides and
    // radii do not exceed 16, so none is cut off there; this needs a picture wider than 80.
    c.ellipse(s.range(40, w - 40), s.range(h * 0.75, h * 0.92), s.range(8, 16), 6);
    c.blob(hex("#95a5a6"));
  }
}

// The quit card says it without words, left to right towards the yes and no
// buttons at the right: out of the door, along the arrow, to the level grid
// (a board of picture frames), and a big question mark.
void popupPanel(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  board(c, 0, 0, w, h, hex("#ffeaa7"), false, 36);
  // an open door with an arrow coming out
  c.rect(60, 26, 70, 94);
  c.blob(hex("#6d4c41"));
  // The hinge side matches the frame's left edge, 26 to 120. The free side is shifted down to 38
  // and 128, which makes the leaf look swung open, and the dark strip from 106 to 130 is the
  // opening.
  c.poly({{60, 26}, {106, 38}, {106, 128}, {60, 120}});
  c.blob(hex("#a1887f"));
  c.circle(98, 80, 4);
  c.fill(hex("#fbc531"));
  // Shaft and head are both centred on y = 82. The arrow starts at the door frame's right edge,
  // 130, and its tip at 246 stops 20 short of the grid.
  c.poly({{130, 72}, {212, 72}, {212, 54}, {246, 82}, {212, 110}, {212, 92}, {130, 92}});
  c.blob(hex("#e74c3c"));
  // the level grid: two rows of three frames
  c.roundRect(266, 22, 196, 106, 14);
  c.blob(hex("#74b9ff"), hex("#2e86de"), 4);
  const Rgba tiles[6] = {hex("#ff7675"), hex("#fdcb6e"), hex("#55efc4"), hex("#a29bfe"), hex("#fab1a0"), hex("#81ecec")};
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 3; ++col) {
      // Columns start at 280, 340 and 400 and rows at 34 and 80. With tiles of 48 x 36 this leaves
      // 14 free at the sides of the blue card and 12 at its top and bottom.
      const double x = 280 + col * 60.0, y = 34 + row * 46.0;
      c.roundRect(x, y, 48, 36, 7);
      c.blob(tiles[row * 3 + col], hex("#ffffff"), 3);
      c.star(x + 24, y + 18, 10, 4.5, 5);
      c.fill(hex("#ffffff"));
    }
  // the question, nearest the buttons
  c.circle(w - 110, h / 2 - 4, 52);
  c.blob(hex("#ffffff"), hex("#e58e26"), 5);
  c.text("?", w - 110, h / 2 - 4, 84, hex("#e58e26"), hex("#ffffff"), 4);
}

// Covers the whole picture evenly. At alpha 0.62, about 38 percent of what lies beneath still
// shows through.
void veil(Canvas& c, const AssetEntry&) { c.clear(rgb(12, 14, 48, 0.62)); }

// The icon-ad slot: a golden frame with rounded corners and four studs, open
// inside (the host draws its icon there, 100 x 100 in the middle).
void adFrame(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  // Both are taken from the width, also for vertical distances. For a 150 x 150 picture edge is
  // 13.5, so the opening runs from 17.5 to 132.5, which is 115 across and leaves room for the
  // icon.
  const double edge = w * 0.09, r = w * 0.16;
  cairo_t* cr = c.cr();
  c.roundRect(3, 3, w - 6, h - 6, r);
  cairo_new_sub_path(cr);
  // Starts at the bottom and has a negative height, so it covers edge + 4 down to h - edge - 4. It
  // joins the outer outline in one path: even-odd then leaves the middle unfilled, and the stroke
  // draws both edges.
  cairo_rectangle(cr, edge + 4, h - edge - 4, w - 2 * edge - 8, -(h - 2 * edge - 8));
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  c.fillV(hex("#ffe08a"), hex("#e1a531"), 0, h, true);
  c.stroke(hex("#9c5b0c"), 3);
  // The fill rule stays set on the context, so it is put back for the shapes that follow.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  c.roundRect(8, 7, w - 16, edge * 0.45, edge * 0.22);
  c.fill(alpha(hex("#ffffff"), 0.45));
  for (const Pt p : {Pt{edge * 0.55, edge * 0.55}, Pt{w - edge * 0.55, edge * 0.55}, Pt{edge * 0.55, h - edge * 0.55},
                     Pt{w - edge * 0.55, h - edge * 0.55}}) {
    c.circle(p.x, p.y, edge * 0.22);
    c.blob(hex("#fff3c4"), hex("#9c5b0c"), 1.5);
  }
}

void gridBg(Canvas& c, const AssetEntry&) {
  const double w = c.width(), h = c.height();
  c.skyGradient(hex("#48dbfb"), hex("#c7ecee"));
  c.cloud(160, 110, 80);
  c.cloud(820, 70, 60);
  c.cloud(560, 210, 50, Rgba{1, 1, 1, 0.7});
  Scatter s(11);
  const Rgba cols[5] = {hex("#ff6b6b"), hex("#feca57"), hex("#1dd1a1"), hex("#ff9ff3"), hex("#5f27cd")};
  for (int i = 0; i < 60; ++i) {
    c.save();
    c.translate(s.range(0, w), s.range(0, h));
    c.rotate(s.range(0, 180));
    // The pill is centred on the moved origin, so it turns about its own middle.
    c.roundRect(-8, -3, 16, 6, 3);
    c.fill(alpha(cols[i % 5], 0.7));
    c.restore();
  }
  // Painted last, so the ground hides confetti that landed in the bottom 60.
  c.rect(0, h - 60, w, 60);
  c.fill(hex("#78e08f"));
}

// The number n selects the colour, the motif and the badge text. It must be at least 1, since 0
// would give index -1 into cols. Above 10 the colours start over, while the motif stays the
// palette of the default case, which also serves level 10.
void levelFrame(Canvas& c, const AssetEntry& e) {
  const int n = e.intParam("i", 1);
  const double w = c.width(), h = c.height();
  const Rgba cols[10] = {hex("#ff7675"), hex("#fdcb6e"), hex("#55efc4"), hex("#fd79a8"), hex("#a29bfe"),
                         hex("#e17055"), hex("#74b9ff"), hex("#ff7675"), hex("#00cec9"), hex("#e84393")};
  const Rgba col = cols[(n - 1) % 10];
  board(c, 6, 6, w - 12, h - 12, col, false, 54);
  c.roundRect(46, 50, w - 92, h - 160, 34);
  c.fillV(hex("#ffffff"), lighter(col, 0.75), 50, h - 110, true);
  c.stroke(darker(col, 0.4), 5);
  // The motif's area lies inside the pale panel, 14 from its sides and top and 16 from its bottom.
  // Motifs are placed from this box or from its centre cx, cy.
  const double bx = 60, by = 64, bw = w - 120, bh = h - 190;
  const double cx = bx + bw / 2, cy = by + bh / 2;
  switch (n) {
    case 1: {  // guitar, a sleepy moon and a toothbrush: music, bedtime, teeth
      c.rect(bx, by, bw, bh * 0.55);
      c.fillV(hex("#2c2c54"), hex("#706fd3"), by, by + bh * 0.55);
      Scatter s(5);
      for (int i = 0; i < 12; ++i) {
        // Stars keep to the upper half of the box, inside the night sky that fills 55 percent of
        // it.
        c.star(bx + s.range(10, bw - 10), by + s.range(8, bh * 0.5), s.range(3, 6), s.range(1.2, 2.4), 4);
        c.fill(alpha(hex("#ffffff"), s.range(0.6, 1)));
      }
      crescent(c, bx + bw * 0.8, by + bh * 0.25, 44, hex("#f6e58d"));
      c.text("z", bx + bw * 0.62, by + bh * 0.14, 34, hex("#ffffff"), hex("#2c2c54"), 3);
      c.text("z", bx + bw * 0.55, by + bh * 0.26, 24, hex("#ffffff"), hex("#2c2c54"), 3);
      instrument(c, 3, bx + bw * 0.02, by + bh * 0.08, bw * 0.5, bh * 0.9);
      c.save();
      c.translate(bx + bw * 0.72, by + bh * 0.78);
      c.rotate(-28);
      // The toothbrush is built lying flat and turned as a whole. The handle ends at 60 and the
      // head starts at 52, so they overlap, and the bristles reach 1 into the head.
      c.roundRect(-90, -9, 150, 18, 9);
      c.blob(hex("#0984e3"));
      c.roundRect(52, -13, 46, 26, 9);
      c.blob(hex("#74b9ff"));
      for (int i = 0; i < 5; ++i) {
        c.rect(56 + i * 8, -32, 6, 20);
        c.blob(hex("#ffffff"), hex("#b2bec3"), 1.5);
      }
      c.restore();
      break;
    }
    case 2: {  // shopping cart
      // The false leaves the line open, so the handle at the upper left does not join the rim's
      // end.
      c.poly({{cx - 130, cy - 80}, {cx - 100, cy - 80}, {cx - 70, cy + 40}, {cx + 110, cy + 40}, {cx + 135, cy - 50},
              {cx - 90, cy - 50}}, false);
      c.stroke(hex("#2d3436"), 10);
      for (int i = 0; i < 3; ++i) {
        goods(c, 6 + i * 12, cx - 70 + i * 60, cy - 120, 56, 80);
      }
      c.circle(cx - 50, cy + 70, 20);
      c.blob(hex("#636e72"));
      c.circle(cx + 90, cy + 70, 20);
      c.blob(hex("#636e72"));
      break;
    }
    case 3: tentShape(c, 1, cx - 150, cy - 110, 300, 210, 8); break;
    case 4: {  // comb and bow
      c.roundRect(cx - 140, cy - 40, 180, 46, 14);
      c.blob(hex("#fd79a8"));
      for (int i = 0; i < 10; ++i) {
        // Ten teeth at a step of 17 run from cx - 130 to cx + 31, inside the spine's cx - 140 to
        // cx + 40. They start 4 above its lower edge, so they look attached.
        c.rect(cx - 130 + i * 17, cy + 2, 8, 50);
        c.blob(hex("#fd79a8"));
      }
      c.heart(cx + 100, cy - 60, 80);
      c.blob(hex("#e84393"));
      c.heart(cx + 140, cy + 20, 60);
      c.blob(hex("#a29bfe"));
      break;
    }
    case 5: wearItem(c, 2, 1, bx + 20, by, bw - 40, bh, true); break;
    case 6:
      for (int i = 0; i < 3; ++i) {
        c.save();
        c.translate(cx, cy + 90);
        c.rotate(-24 + i * 24);
        log(c, -120, -18, 240, 36, hex("#8d5524"));
        c.restore();
      }
      // Comes after the logs so that the fire burns in front of them.
      flame(c, 2, cx - 90, cy - 130, 180, 220);
      break;
    case 7: {  // magnifying glass
      c.save();
      c.translate(cx + 60, cy + 60);
      c.rotate(45);
      c.roundRect(-18, 40, 36, 110, 14);
      c.blob(hex("#8d5524"));
      c.restore();
      c.circle(cx - 20, cy - 20, 95);
      c.fill(alpha(hex("#c7ecee"), 0.8), true);
      c.stroke(hex("#fbc531"), 18);
      // Drawn after the glass, so its tint does not dull the object.
      hiddenObject(c, 4, cx - 80, cy - 80, 120);
      break;
    }
    case 8: {  // first-aid kit
      c.roundRect(cx - 140, cy - 90, 280, 200, 26);
      c.blob(hex("#ffffff"), hex("#c0392b"), 8);
      c.roundRect(cx - 50, cy - 130, 100, 50, 16);
      c.stroke(hex("#c0392b"), 12);
      // Both bars of the cross are centred on cy + 10, the middle of the box, which spans cy - 90
      // to cy + 110.
      c.rect(cx - 24, cy - 60, 48, 140);
      c.fill(hex("#e74c3c"));
      c.rect(cx - 70, cy - 14, 140, 48);
      c.fill(hex("#e74c3c"));
      break;
    }
    case 9: {  // bucket and broom
      c.save();
      c.translate(cx + 70, cy);
      c.rotate(20);
      c.rect(-8, -150, 16, 200);
      c.blob(hex("#e1a95f"));
      c.poly({{-50, 50}, {50, 50}, {70, 130}, {-70, 130}});
      c.blob(hex("#f6e58d"));
      c.restore();
      c.poly({{cx - 170, cy - 20}, {cx - 20, cy - 20}, {cx - 40, cy + 120}, {cx - 150, cy + 120}});
      c.blob(hex("#0984e3"));
      // The rim matches the bucket's top edge: cx - 170 to cx - 20 is 150 wide, with its middle at
      // cx - 95. The bucket follows the broom and so stands in front of it.
      c.ellipse(cx - 95, cy - 20, 75, 18);
      c.blob(hex("#74b9ff"));
      for (int i = 0; i < 3; ++i) {
        c.circle(cx - 130 + i * 35, cy - 45 - (i % 2) * 20, 18);
        c.blob(alpha(hex("#ffffff"), 0.9), hex("#74b9ff"), 3);
      }
      break;
    }
    default: {  // palette and brush
      c.smooth({{cx - 150, cy}, {cx - 90, cy - 100}, {cx + 60, cy - 110}, {cx + 150, cy - 30}, {cx + 110, cy + 70},
                {cx + 30, cy + 50}, {cx - 10, cy + 100}, {cx - 120, cy + 80}});
      c.blob(hex("#e1a95f"));
      const Rgba paints[5] = {hex("#e74c3c"), hex("#f1c40f"), hex("#2ecc71"), hex("#3498db"), hex("#9b59b6")};
      for (int i = 0; i < 5; ++i) {
        // Angles run from 189 to 333 degrees in steps of 36. As y grows downwards, their negative
        // sines put the paints along the upper arc, from left to right.
        const double a = kPi * (1.05 + i * 0.2);
        c.circle(cx + std::cos(a) * 95, cy + 10 + std::sin(a) * 70, 22);
        c.blob(paints[i]);
      }
      c.circle(cx + 40, cy + 40, 22);
      // The thumb hole is painted, not cut out. It uses the lower colour of the panel's gradient,
      // so it must change along with that.
      c.fill(lighter(col, 0.75));
      break;
    }
  }
  // The badge comes last, so it covers the panel's lower right corner and any part of the motif
  // that reaches there.
  c.circle(w - 86, h - 92, 62);
  c.blob(hex("#ffffff"), darker(col, 0.4), 6);
  c.text(std::to_string(n), w - 86, h - 92, 84, darker(col, 0.45));
}

}  // namespace

// Makes the painters reachable by name. A new picture needs a function with the same two
// parameters and an entry here. Of those listed, only levelFrame reads its AssetEntry.
void registerShellPainters(PainterTable& t) {
  t.add("shell.loading_bg", loadingBg);
  t.add("shell.load_bar_frame", loadBarFrame);
  t.add("shell.load_bar_fill", loadBarFill);
  t.add("shell.menu_bg", menuBg);
  t.add("shell.title", title);
  t.add("shell.title_back", titleBack);
  t.add("shell.fire_wood", fireWood);
  t.add("shell.popup_panel", popupPanel);
  t.add("shell.veil", veil);
  t.add("shell.ad_frame", adFrame);
  t.add("shell.grid_bg", gridBg);
  t.add("shell.level_frame", levelFrame);
}

}  // namespace busyday::assets
