// Motifs: things that appear in more than one picture (a button base, a
// pointing hand, a child's face, shop goods, toys, clothes, instruments,
// tents, flames), each drawn into a box so any picture can place it at any size.
//
// Boxes are (x, y, w, h) in canvas pixels from the top-left. A motif draws
// inside its box (outlines may touch the edge) and leaves the canvas state
// as it found it.
#pragma once

#include "canvas.h"

namespace busyday::assets {

// A raised, glossy button shape (round, or a pill when `pill`).
void pressableBase(Canvas& c, double x, double y, double w, double h, Rgba base, bool pill);
// The hint hand, fingertip at the top left, filling a w x h picture.
void pointingHand(Canvas& c, double w, double h);
// A rounded board with a frame, for panels; `wood` adds planks.
void board(Canvas& c, double x, double y, double w, double h, Rgba colour, bool wood, double radius = 24);
// A coloured band across the top of the rounded box (x, y, w, h), `height` tall,
// cut to the box's corners: the head of a card.
void headBand(Canvas& c, double x, double y, double w, double h, double radius, double height, Rgba colour);

struct FaceStyle {
  Rgba skin{1, 0.86, 0.72, 1};
  Rgba hair{0.43, 0.23, 0.12, 1};
  bool eyesClosed = false;
  bool sad = false;
  bool hair_on = true;
};
// A child's round face with hair; r is the face radius.
void childFace(Canvas& c, double cx, double cy, double r, const FaceStyle& style);

// Shop goods 1..38 (milk, cereal, juice ...), upright in the box.
void goods(Canvas& c, int kind, double x, double y, double w, double h);
// Hidden objects 1..20 (duck, ball, key ...), drawn in a square box.
void hiddenObject(Canvas& c, int kind, double x, double y, double s);
// Instruments: 1 hand drum, 2 maracas, 3 guitar.
void instrument(Canvas& c, int kind, double x, double y, double w, double h);
// A finished tent n (1 dome, 2 A-frame, 3 tipi) standing on its base line.
void tentShape(Canvas& c, int n, double x, double y, double w, double h, int stage);
Rgba tentColour(int n);
// A campfire flame, frame 1..6 (flicker), filling the box from the bottom.
void flame(Canvas& c, int frame, double x, double y, double w, double h);
// A log lying down.
void log(Canvas& c, double x, double y, double w, double h, Rgba bark);
// Clothes worn in the dress-up level: category 1..4, item 1..5, in the box.
void wearItem(Canvas& c, int category, int item, double x, double y, double w, double h, bool thumb);
// Room-cleaning things: trash 1..5, toys 1..5, clothes 1..5.
void trashItem(Canvas& c, int kind, double x, double y, double s);
void toyItem(Canvas& c, int kind, double x, double y, double s);
void clothItem(Canvas& c, int kind, double x, double y, double s);
// First-aid tools 1..6 (tissue, dropper, plaster, tweezers, cream, towel) in a box.
void aidTool(Canvas& c, int kind, double x, double y, double w, double h);
// A thought bubble with its trail at the bottom left.
void thoughtBubble(Canvas& c, double x, double y, double w, double h);

}  // namespace busyday::assets

namespace busyday::assets {

// Where a picture sits on the 1024 x 768 design screen (its centre and size),
// so painters can draw things at design positions (y up) inside it.
struct Place {
  double cx, cy, w, h;
  Pt at(double x, double y) const { return {x - cx + w / 2, cy + h / 2 - y}; }
  double px(double x) const { return x - cx + w / 2; }
  double py(double y) const { return cy + h / 2 - y; }
};

}  // namespace busyday::assets
