/*
 * Builds a cartoon child, in one of three looks, as a Spine skeleton: the JSON with bones, slots,
 * skin and animations, the atlas text, and the painted atlas page. buildCharacter packs the
 * pictures into the page, works out where the bones lie in the setup pose, turns the wanted
 * picture positions into bone-relative ones and adds the animations. atlasText and paintAtlasPage
 * then read the packed regions from that model. The JSON, the atlas and the page come from
 * separate buildCharacter calls, so they fit together only while building gives the same result
 * for the same number.
 */
#include "skeleton_model.h"

#include "outputs.h"
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace busyday::assets {

namespace {

constexpr double kPi = 3.14159265358979323846;
using json = nlohmann::ordered_json;

// Rounds to hundredths before a number goes into the JSON. This also flattens floating-point
// noise: std::sin(kPi) is about 1.2e-16 rather than 0, and the key made from it is written as
// zero.
double r2(double v) { return std::round(v * 100.0) / 100.0; }

// A number other than 2 or 3 gives look 1, and l.number is rewritten to match, so the page name
// and hash built from it later agree with the drawing. The instrument value selects the playing
// poses: 1 is the drum, 2 the maracas, 3 the guitar.
CharacterLook lookOf(int number) {
  CharacterLook l;
  l.number = number;
  switch (number) {
    case 2:
      l.skin = hex("#c68642"), l.hair = hex("#2d2a26"), l.shirt = hex("#2ecc71"), l.trousers = hex("#34495e");
      l.shoes = hex("#e67e22"), l.instrument = 2;
      break;
    case 3:
      l.skin = hex("#ffd9b8"), l.hair = hex("#e0712c"), l.shirt = hex("#3498db"), l.trousers = hex("#8e44ad");
      l.shoes = hex("#e74c3c"), l.instrument = 3;
      break;
    default:
      l.number = 1;
      l.skin = hex("#f1c27d"), l.hair = hex("#6d3b1e"), l.shirt = hex("#e74c3c"), l.trousers = hex("#2980b9");
      l.shoes = hex("#f1c40f"), l.instrument = 1;
      break;
  }
  return l;
}

// ---- bones and setup pose ---------------------------------------------------

struct Bone {
  std::string name, parent;
  // Position and rotation are relative to the parent, in degrees counter-clockwise with y pointing
  // up. A bone's length runs along its own +x axis, so in a bone that stands upright x means
  // height and y means sideways.
  double length, x, y, rotation;
  double wx = 0, wy = 0, wr = 0;  // world in setup pose
};

// Lists the skeleton and resolves the world placement of its bones in one pass. A parent must
// stand before its children in the table: the lookup by name throws std::out_of_range otherwise,
// and the child needs the parent's finished world values.
std::vector<Bone> makeBones() {
  std::vector<Bone> b = {
      {"root", "", 0, 0, 0, 0},
      {"hip", "root", 0, 100, 105, 90},
      {"torso", "hip", 108, 0, 0, 0},
      {"head", "torso", 120, 108, 0, 0},
      {"upper_arm_left", "torso", 48, 100, 42, 172},
      {"forearm_left", "upper_arm_left", 46, 48, 0, 0},
      {"upper_arm_right", "torso", 48, 100, -42, 188},
      {"forearm_right", "upper_arm_right", 46, 48, 0, 0},
      {"thigh_left", "hip", 52, 0, 22, 180},
      {"shin_left", "thigh_left", 48, 52, 0, 0},
      {"thigh_right", "hip", 52, 0, -22, 180},
      {"shin_right", "thigh_right", 48, 52, 0, 0},
  };
  // The pointers refer to elements of b and stay valid because the loop never adds to or removes
  // from the vector.
  std::map<std::string, const Bone*> byName;
  for (auto& bone : b) {
    if (!bone.parent.empty()) {
      const Bone& p = *byName.at(bone.parent);
      const double a = p.wr * kPi / 180;
      // Turns the offset by the parent's world angle, then adds the parent's position. For
      // upper_arm_left the torso is at (100, 105) turned by 90, so the offset (100, 42) becomes
      // (-42, 100) and the shoulder lands at (58, 205), with a world angle of 90 + 172 = 262.
      bone.wx = p.wx + std::cos(a) * bone.x - std::sin(a) * bone.y;
      bone.wy = p.wy + std::sin(a) * bone.x + std::cos(a) * bone.y;
      bone.wr = p.wr + bone.rotation;
    } else {
      bone.wx = bone.x, bone.wy = bone.y, bone.wr = bone.rotation;
    }
    byName[bone.name] = &bone;
  }
  return b;
}

// ---- regions (drawn upright, or along +x for limbs) -------------------------

using RegionDraw = std::function<void(Canvas&, const CharacterLook&, double w, double h)>;

// The size serves both as pixels on the atlas page and as the attachment's width and height in
// skeleton units, so changing it also changes how large the part appears on the figure.
struct RegionSpec {
  std::string name;
  int w, h;
  RegionDraw draw;
};

// Drawing order matters here: the ears come first so that the face circle covers their inner
// halves, and cheeks and nose go on top of the finished face. Picture space has y pointing down,
// unlike the skeleton.
void drawHead(Canvas& c, const CharacterLook& l, double w, double h) {
  const double cx = w / 2, cy = h / 2 + 2, r = 58;
  c.circle(cx - r * 0.98, cy + 4, 13);
  c.blob(l.skin, 3);
  c.circle(cx + r * 0.98, cy + 4, 13);
  c.blob(l.skin, 3);
  c.circle(cx, cy, r);
  c.blob(l.skin, 3.5);
  c.ellipse(cx - 30, cy + 22, 11, 7);
  c.fill(alpha(hex("#ff7f7f"), 0.45));
  c.ellipse(cx + 30, cy + 22, 11, 7);
  c.fill(alpha(hex("#ff7f7f"), 0.45));
  c.ellipse(cx, cy + 10, 5, 4);
  c.fill(darker(l.skin, 0.25));
}

void drawHairBack(Canvas& c, const CharacterLook& l, double w, double h) {
  const Rgba hair = l.hair;
  if (l.number == 1) {
    // pigtails either side
    c.circle(w / 2, h / 2 - 4, 66);
    c.blob(hair, 3.5);
    c.ellipse(16, h / 2 + 26, 16, 34);
    c.blob(hair, 3);
    c.ellipse(w - 16, h / 2 + 26, 16, 34);
    c.blob(hair, 3);
    c.circle(22, h / 2 - 4, 8);
    c.blob(hex("#ff6b81"), 2);
    c.circle(w - 22, h / 2 - 4, 8);
    c.blob(hex("#ff6b81"), 2);
  } else if (l.number == 2) {
    // Twelve curls sit on the upper half of an oval: the angle runs from -180 to 0 degrees in
    // steps of 180 / 11, and with y pointing down a negative sine means above the centre.
    for (int i = 0; i < 12; ++i) {
      const double a = -kPi + i * kPi / 11.0;
      c.circle(w / 2 + std::cos(a) * 60, h / 2 + 6 + std::sin(a) * 58, 20);
      c.blob(hair, 3);
    }
  } else {
    c.circle(w / 2, h / 2 - 2, 66);
    c.blob(hair, 3.5);
  }
}

void drawHairFront(Canvas& c, const CharacterLook& l, double w, double h) {
  const Rgba hair = l.hair;
  if (l.number == 2) {
    // Seven curls span the width evenly and rise in an arch. In the 140 by 80 region the first and
    // last are centred at height 44, the middle one at 44 - 16 = 28.
    for (int i = 0; i < 7; ++i) {
      c.circle(14 + i * (w - 28) / 6.0, h * 0.55 - std::sin(i * kPi / 6) * 16, 16);
      c.blob(hair, 3);
    }
    return;
  }
  // The outline runs over the top of the head from left to right, then back along the lower edge,
  // where the points alternate between strand tips and the notches between them. Points must stay
  // in this order or the shape crosses itself.
  std::vector<Pt> fringe = {{6, h - 18}, {10, 26}, {w / 2, 6}, {w - 10, 26}, {w - 6, h - 18},
                            {w - 28, h - 34}, {w - 46, h - 22}, {w - 64, h - 38}, {w / 2, h - 24},
                            {64, h - 38}, {46, h - 22}, {28, h - 34}};
  c.smooth(fringe);
  c.blob(hair, 3.5);
  c.poly({{w / 2 - 20, 22}, {w / 2 + 10, 16}, {w / 2 + 26, 30}}, false);
  c.stroke(alpha(lighter(hair, 0.5), 0.8), 4);
}

// All three kinds are drawn about the same two centres, 22 either side of the middle, so swapping
// the picture during a blink does not shift the eyes.
void drawEyes(Canvas& c, const CharacterLook& l, double w, double h, int kind) {
  const Rgba dark = hex("#2d3436");
  for (int side = -1; side <= 1; side += 2) {
    const double x = w / 2 + side * 22, y = h / 2;
    if (kind == 0) {
      c.ellipse(x, y, 9, 11);
      c.fill(hex("#ffffff"), true);
      c.stroke(dark, 2);
      c.circle(x, y + 1, 6);
      c.fill(dark);
      c.circle(x + 2, y - 2, 2.2);
      c.fill(hex("#ffffff"));
    } else if (kind == 1) {  // closed
      cairo_new_path(c.cr());
      // Cairo's angles grow clockwise on a page with y pointing down, so 0.15 to 0.85 of pi is the
      // lower part of the circle and gives a drooping lid. The happy eyes use 1.15 to 1.85, the
      // upper part, for an arch. Starting a new path first keeps cairo_arc from joining the arc to
      // an earlier point with a line.
      cairo_arc(c.cr(), x, y - 3, 9, 0.15 * kPi, 0.85 * kPi);
      c.stroke(dark, 3);
    } else {  // happy arcs
      cairo_new_path(c.cr());
      cairo_arc(c.cr(), x, y + 5, 9, 1.15 * kPi, 1.85 * kPi);
      c.stroke(dark, 3);
    }
  }
  (void)l;
}

// The four kinds share one region size and centre, which lets the mouth slot switch between them
// without moving. Teeth and tongue are painted after the mouth's outline and so lie on top of it.
void drawMouth(Canvas& c, double w, double h, int kind) {
  const Rgba lip = hex("#c0392b");
  const double cx = w / 2, cy = h / 2;
  if (kind == 0) {  // smile
    cairo_new_path(c.cr());
    cairo_arc(c.cr(), cx, cy - 8, 14, 0.2 * kPi, 0.8 * kPi);
    c.stroke(lip, 3.5);
  } else if (kind == 1) {  // open wide (showing teeth)
    c.ellipse(cx, cy, 17, 12);
    c.blob(hex("#8e2b2b"), lip, 2.5);
    c.rect(cx - 11, cy - 11, 22, 6);
    c.fill(hex("#ffffff"));
    c.ellipse(cx, cy + 6, 8, 4);
    c.fill(hex("#ff7675"));
  } else if (kind == 2) {  // round "o"
    c.ellipse(cx, cy, 9, 11);
    c.blob(hex("#8e2b2b"), lip, 2.5);
  } else {  // big grin
    cairo_new_path(c.cr());
    cairo_move_to(c.cr(), cx - 18, cy - 6);
    cairo_curve_to(c.cr(), cx - 10, cy + 14, cx + 10, cy + 14, cx + 18, cy - 6);
    cairo_close_path(c.cr());
    c.blob(hex("#8e2b2b"), lip, 2.5);
    c.rect(cx - 14, cy - 6, 28, 5);
    c.fill(hex("#ffffff"));
  }
}

// Later shapes cover earlier ones: shirt, then the neck opening in skin colour, then the waistband
// of the trousers over the shirt's lower edge, and last the emblem that depends on the look.
void drawTorso(Canvas& c, const CharacterLook& l, double w, double h) {
  std::vector<Pt> shirt = {{14, 8}, {w - 14, 8}, {w - 4, h - 8}, {4, h - 8}};
  c.roundRect(6, 6, w - 12, h - 10, 22);
  c.blob(l.shirt, 3.5);
  c.ellipse(w / 2, 10, 18, 9);
  c.blob(l.skin, 3);
  c.rect(8, h - 30, w - 16, 22);
  c.blob(l.trousers, 3);
  if (l.number == 1) {
    c.heart(w / 2, h / 2 - 4, 30);
    c.blob(hex("#ffeaa7"), 2.5);
  } else if (l.number == 2) {
    c.star(w / 2, h / 2 - 4, 18, 8, 5);
    c.blob(hex("#ffeaa7"), 2.5);
  } else {
    for (int i = 0; i < 3; ++i) {
      c.rect(10, 34 + i * 18, w - 20, 7);
      c.fill(alpha(lighter(l.shirt, 0.45), 0.9));
    }
  }
  (void)shirt;
}

// Limb pictures run along +x from the joint nearest the body and are symmetric about their long
// axis, so one picture serves both the left and the right limb.
void drawUpperArm(Canvas& c, const CharacterLook& l, double w, double h) {
  c.roundRect(2, 3, w - 4, h - 6, (h - 6) / 2);
  c.blob(l.shirt, 3);
}

void drawForearm(Canvas& c, const CharacterLook& l, double w, double h) {
  c.roundRect(2, 5, w - 20, h - 10, (h - 10) / 2);
  c.blob(l.skin, 3);
  // The hand's centre lies 14 from the far end of the picture. kElbowToHand is derived from this,
  // so moving the hand here also means changing that constant, or the hands miss the instruments.
  c.circle(w - 14, h / 2, 12);
  c.blob(l.skin, 3);
}

void drawThigh(Canvas& c, const CharacterLook& l, double w, double h) {
  c.roundRect(2, 3, w - 4, h - 6, 12);
  c.blob(l.trousers, 3);
}

void drawShin(Canvas& c, const CharacterLook& l, double w, double h) {
  c.roundRect(2, 7, w - 22, h - 14, 10);
  c.blob(l.skin, 3);
  c.roundRect(w - 26, 1, 24, h - 2, 10);
  c.blob(l.shoes, 3);
  c.rect(w - 26, 4, 5, h - 8);
  c.fill(alpha(hex("#ffffff"), 0.7));
}

// The neck points towards -x and the body towards +x, which is why onGuitar takes negative
// distances for the neck. The sound hole is at w - 66 = 130, that is 32 past the picture's centre
// at 98.
void drawGuitar(Canvas& c, const CharacterLook&, double w, double h) {
  const Rgba wood = hex("#e58e26");
  c.rect(8, h / 2 - 6, w * 0.55, 12);
  c.blob(hex("#8d5524"), 2.5);
  c.roundRect(2, h / 2 - 10, 22, 20, 5);
  c.blob(hex("#5d3a1a"), 2.5);
  c.circle(w - 48, h / 2, 32);
  c.blob(wood, 3);
  c.circle(w - 86, h / 2, 24);
  c.blob(wood, 3);
  c.circle(w - 66, h / 2, 10);
  c.fill(hex("#5d3a1a"));
  for (int i = -1; i <= 1; ++i) {
    c.poly({{14, h / 2 + i * 3.0}, {w - 30, h / 2 + i * 3.0}}, false);
    c.stroke(hex("#fdfdfd"), 1.2);
  }
}

void drawDrum(Canvas& c, const CharacterLook&, double w, double h) {
  c.rect(6, 16, w - 12, h - 30);
  c.blob(hex("#d35400"), 3);
  for (int i = 0; i < 4; ++i) {
    c.poly({{10.0 + i * (w - 20) / 3.0, 20}, {10.0 + (i + 0.5) * (w - 20) / 3.0, h - 16}}, false);
    c.stroke(hex("#fdebd0"), 2.5);
  }
  // The rims are painted after the shell and the lacing, so that they hide the ends of the lacing
  // lines.
  c.ellipse(w / 2, h - 15, w / 2 - 6, 9);
  c.blob(hex("#a04000"), 3);
  c.ellipse(w / 2, 16, w / 2 - 6, 12);
  c.blob(hex("#fdebd0"), 3);
}

void drawMaraca(Canvas& c, const CharacterLook&, double w, double h) {
  c.rect(2, h / 2 - 4, w * 0.5, 8);
  c.blob(hex("#8d5524"), 2);
  c.ellipse(w - 16, h / 2, 14, 12);
  c.blob(hex("#e84393"), 2.5);
  c.poly({{w - 22, h / 2 - 10}, {w - 22, h / 2 + 10}}, false);
  c.stroke(hex("#ffeaa7"), 3);
}

void drawBubble(Canvas& c, const CharacterLook&, double w, double h) {
  c.circle(w / 2, h / 2, w / 2 - 2);
  c.fillRadial(hex("#ffffff"), hex("#dff3ff"), w / 2 - 3, h / 2 - 3, w / 2, true);
  c.stroke(hex("#9fd3f0"), 2);
  c.circle(w / 2 - 4, h / 2 - 4, 3);
  c.fill(hex("#ffffff"));
}

// This one table feeds both packRegions and paintAtlasPage, which match entries by name. Names
// must therefore be unique, and they must be the ones the attachments in buildCharacter refer to.
std::vector<RegionSpec> regionSpecs() {
  return {
      {"hair_back", 156, 156, drawHairBack},
      {"head", 150, 128, drawHead},
      {"hair_front", 140, 80, drawHairFront},
      {"eyes_open", 80, 32, [](Canvas& c, const CharacterLook& l, double w, double h) { drawEyes(c, l, w, h, 0); }},
      {"eyes_closed", 80, 32, [](Canvas& c, const CharacterLook& l, double w, double h) { drawEyes(c, l, w, h, 1); }},
      {"eyes_happy", 80, 32, [](Canvas& c, const CharacterLook& l, double w, double h) { drawEyes(c, l, w, h, 2); }},
      {"mouth_smile", 44, 30, [](Canvas& c, const CharacterLook&, double w, double h) { drawMouth(c, w, h, 0); }},
      {"mouth_open", 44, 30, [](Canvas& c, const CharacterLook&, double w, double h) { drawMouth(c, w, h, 1); }},
      {"mouth_o", 44, 30, [](Canvas& c, const CharacterLook&, double w, double h) { drawMouth(c, w, h, 2); }},
      {"mouth_grin", 44, 30, [](Canvas& c, const CharacterLook&, double w, double h) { drawMouth(c, w, h, 3); }},
      {"torso", 104, 122, drawTorso},
      {"upper_arm", 58, 30, drawUpperArm},
      {"forearm", 58, 28, drawForearm},
      {"thigh", 60, 38, drawThigh},
      {"shin", 62, 32, drawShin},
      {"guitar", 196, 72, drawGuitar},
      {"drum", 92, 74, drawDrum},
      {"maraca", 54, 28, drawMaraca},
      {"bubble", 26, 26, drawBubble},
  };
}

// Shelf packing, largest first, two pixels apart.
std::vector<AtlasRegion> packRegions(const std::vector<RegionSpec>& specs, int pageWidth) {
  std::vector<const RegionSpec*> order;
  for (const auto& s : specs) order.push_back(&s);
  // Sorting by height keeps the pictures in a row similar in height and wastes less space. The
  // stable sort leaves equal heights, such as the three eye pictures, in table order, so separate
  // builds give the same layout.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->h > b->h; });
  std::vector<AtlasRegion> out;
  // The first picture, hair_back, goes to (2, 2). It is 156 wide, so the next one starts at 2 +
  // 156 + 2 = 160 if the row still has room. The gap keeps linear filtering from bleeding one
  // picture into its neighbour.
  int x = 2, y = 2, rowHeight = 0;
  for (const auto* s : order) {
    if (x + s->w + 2 > pageWidth) {
      x = 2;
      y += rowHeight + 2;
      rowHeight = 0;
    }
    out.push_back({s->name, x, y, s->w, s->h});
    x += s->w + 2;
    rowHeight = std::max(rowHeight, s->h);
  }
  return out;
}

// ---- attachments ------------------------------------------------------------

struct Attach {
  // The slot decides where in the drawing order the picture appears, the name is what slots and
  // animation keys call it by, and the region is its picture in the atlas. When alongBone is set,
  // wy and wrot are ignored.
  std::string slot, bone, name, region;
  double wx, wy, wrot;  // wanted world placement in setup pose (region centre)
  bool alongBone = false;  // limbs: placed along the bone at distance wx, no counter-rotation
};

// Converts a wanted world placement into the bone's own coordinates by undoing the bone's position
// and rotation, which relies on the world values from makeBones. The head picture, wanted at (100,
// 273) on a bone at (100, 213) turned by 90, gets x 60, y 0 and rotation -90, so it appears
// upright.
json regionAttachment(const Bone& bone, const Attach& a, const AtlasRegion& reg) {
  double lx, ly, rot;
  if (a.alongBone) {
    // The picture already points along +x like the bone, so it needs only a distance. An upper arm
    // 58 wide centred at 24 covers -5 to 53 on a bone of length 48 and so overlaps both joints.
    lx = a.wx, ly = 0, rot = 0;
  } else {
    const double ang = -bone.wr * kPi / 180;
    const double dx = a.wx - bone.wx, dy = a.wy - bone.wy;
    lx = std::cos(ang) * dx - std::sin(ang) * dy;
    ly = std::sin(ang) * dx + std::cos(ang) * dy;
    rot = a.wrot - bone.wr;
  }
  json j;
  j["type"] = "region";
  j["name"] = a.region;
  j["x"] = r2(lx);
  j["y"] = r2(ly);
  j["rotation"] = r2(rot);
  j["scaleX"] = 1;
  j["scaleY"] = 1;
  j["width"] = reg.w;
  j["height"] = reg.h;
  return j;
}

// ---- animations -------------------------------------------------------------

struct Pose {
  std::map<std::string, double> rot;  // bone -> angle offset
  std::map<std::string, std::pair<double, double>> move;
  std::map<std::string, std::pair<double, double>> scale;
};

struct Key {
  double time;
  Pose pose;
};

// Only bones listed here get keys; animation() silently drops a pose entry for any other name. The
// list covers the twelve bones of makeBones, and a new bone that should move must be added to
// both.
const char* const kAnimatedBones[] = {"root", "hip", "torso", "head", "upper_arm_left", "forearm_left",
                                      "upper_arm_right", "forearm_right", "thigh_left", "shin_left",
                                      "thigh_right", "shin_right"};

// Base pose for the seated animations; callers add arms and head on top. The thighs spread
// outwards and shrink along their length to 0.42, about 22 of 52 units, which makes them seem to
// point at the viewer. The shins turn by the same angle the other way.
Pose sitting() {
  Pose p;
  p.rot["thigh_left"] = -28;
  p.rot["thigh_right"] = 28;
  p.rot["shin_left"] = 28;
  p.rot["shin_right"] = -28;
  p.scale["thigh_left"] = {0.42, 1.0};
  p.scale["thigh_right"] = {0.42, 1.0};
  return p;
}

// ---- arms that reach ----------------------------------------------------------

// The setup pose's shoulders (torso upright) and the arm's two lengths: the upper
// arm's bone, and from the elbow to the middle of the hand on the forearm's picture.
constexpr Pt kShoulderLeft{58, 205}, kShoulderRight{142, 205};
// These repeat numbers held elsewhere and must change with them. The forearm picture is 58 wide
// and centred 26 along its bone, so it starts at 26 - 29 = -3, and the hand's centre at 44 in the
// picture lies at 41 on the bone. The 48 and the shoulder points come from the arm rows in
// makeBones.
constexpr double kUpperArm = 48, kElbowToHand = 41;
// World angle of each upper arm in the setup pose: torso 90 plus the bone's own.
constexpr double kUpperArmLeftSetup = 262, kUpperArmRightSetup = 278;

struct ArmAngles {
  double upper = 0, fore = 0;  // offsets from the setup pose, degrees
};

// Brings an angle into -180 to 180 without changing its direction: -375 becomes -15.
double wrapDegrees(double a) { return std::remainder(a, 360.0); }

// The two-bone bend that puts the hand on `target` (skeleton space, setup
// pose), the elbow bending to the side `bend` (+1 or -1) says. A target out of
// reach gets the arm stretched towards it.
ArmAngles reach(Pt shoulder, double setupAngle, Pt target, double bend) {
  const double dx = target.x - shoulder.x, dy = target.y - shoulder.y;
  // The upper limit stops the triangle from being longer than the stretched arm, 89 units. The
  // lower one avoids dividing by zero when the target is on the shoulder.
  const double d = std::clamp(std::hypot(dx, dy), 1e-6, kUpperArm + kElbowToHand);
  const double toTarget = std::atan2(dy, dx) * 180 / kPi;
  // Law of cosines for the angle at the shoulder between the upper arm and the line to the target.
  // For a target nearer than 48 - 41 = 7 units the value exceeds 1, and the clamp below keeps
  // std::acos from returning NaN; the arm then folds back on itself.
  const double cosShoulder = (kUpperArm * kUpperArm + d * d - kElbowToHand * kElbowToHand) / (2 * kUpperArm * d);
  const double upper = toTarget + bend * std::acos(std::clamp(cosShoulder, -1.0, 1.0)) * 180 / kPi;
  const double ex = shoulder.x + kUpperArm * std::cos(upper * kPi / 180);
  const double ey = shoulder.y + kUpperArm * std::sin(upper * kPi / 180);
  // The forearm is aimed from the computed elbow at the original target, not the shortened
  // distance, so an arm that cannot reach still points the right way. For the left hand at (80,
  // 165) the elbow falls near (39, 161), and the offsets come out at about -15 and 119 degrees.
  const double fore = std::atan2(target.y - ey, target.x - ex) * 180 / kPi;
  // The forearm's setup rotation relative to the upper arm is 0, so its offset is simply the
  // difference between the two world angles.
  return {wrapDegrees(upper - setupAngle), wrapDegrees(fore - upper)};
}

void setArm(Pose& p, const char* upperBone, const char* foreBone, ArmAngles a) {
  p.rot[upperBone] = a.upper;
  p.rot[foreBone] = a.fore;
}

// Where the instruments sit on the torso in the setup pose (centre, degrees).
// The guitar's neck rises steeply enough that a mirrored player's fretting hand
// stays inside the frame; the drum is held up against the chest, above the
// flames of a campfire in front of the player.
constexpr Pt kGuitarAt{96, 132};
// Used both for placing the guitar picture and for finding the hands' targets in onGuitar, so the
// hands follow when it changes.
constexpr double kGuitarAngle = -35;
constexpr Pt kDrumAt{100, 128};
// Half the height of the "drum" region, 74. Resizing that picture means changing this too.
constexpr double kDrumHalfHeight = 37;

// A point on the guitar `along` its length from its centre (negative: towards the neck).
Pt onGuitar(double along, double across = 0) {
  // Turns the guitar's own axes into skeleton space. At -55 along, the point is about (51, 164),
  // up and to the left of the centre, where the left hand holds the neck.
  const double a = kGuitarAngle * kPi / 180;
  return {kGuitarAt.x + along * std::cos(a) - across * std::sin(a), kGuitarAt.y + along * std::sin(a) + across * std::cos(a)};
}

// The phase counts full cycles, so 0 and 1 give the same pose and the motion can loop. Targets are
// computed for an upright torso, yet callers may turn the torso afterwards: arms and instrument
// all hang from it and move together, so the hands keep their contact.
Pose withInstrument(int instrument, double phase) {
  Pose p = sitting();
  const double s = std::sin(phase * 2 * kPi);
  if (instrument == 3) {  // guitar: left hand on the neck, right hand strums over the sound hole
    setArm(p, "upper_arm_left", "forearm_left", reach(kShoulderLeft, kUpperArmLeftSetup, onGuitar(-55), -1));
    // The hand's centre swings between 6 and 22 units to the upper side of the strings.
    const Pt strum = onGuitar(24, 14 + 8 * s);
    setArm(p, "upper_arm_right", "forearm_right", reach(kShoulderRight, kUpperArmRightSetup, strum, 1));
  } else if (instrument == 1) {  // hand drum against the chest, hands take turns on its skin
    // The two hands move in opposite phase. With the drum centred at 128, top is 159 and the hand
    // centres travel between 159 and 171, one going down while the other goes up.
    const double top = kDrumAt.y + kDrumHalfHeight - 6;
    setArm(p, "upper_arm_left", "forearm_left",
           reach(kShoulderLeft, kUpperArmLeftSetup, {kDrumAt.x - 20, top + 6 + 6 * s}, -1));
    setArm(p, "upper_arm_right", "forearm_right",
           reach(kShoulderRight, kUpperArmRightSetup, {kDrumAt.x + 20, top + 6 - 6 * s}, 1));
  } else {  // maracas shaken up high
    p.rot["upper_arm_left"] = -70;
    p.rot["forearm_left"] = -60 + 22 * s;
    p.rot["upper_arm_right"] = 70;
    p.rot["forearm_right"] = 60 - 22 * s;
  }
  return p;
}

struct SlotKey {
  double time;
  std::string slot;
  std::string attachment;  // empty: none
};

// Turns poses and slot keys into one Spine animation. Both lists must already be in time order,
// slot keys at least within their slot, because they are written as they come.
json animation(const std::vector<Key>& keys, const std::vector<SlotKey>& slots) {
  json anim;
  json bones = json::object();
  // Each listed bone gets rotation, movement and scale at every key, with neutral values where the
  // pose says nothing. Without them, a bone left turned by the previous animation could keep that
  // turn after a switch.
  for (const char* bone : kAnimatedBones) {
    json rotate = json::array(), translate = json::array(), scale = json::array();
    for (const auto& k : keys) {
      auto r = k.pose.rot.find(bone);
      rotate.push_back({{"time", r2(k.time)}, {"angle", r2(r == k.pose.rot.end() ? 0.0 : r->second)}});
      auto m = k.pose.move.find(bone);
      const auto mv = m == k.pose.move.end() ? std::pair<double, double>{0, 0} : m->second;
      translate.push_back({{"time", r2(k.time)}, {"x", r2(mv.first)}, {"y", r2(mv.second)}});
      auto s = k.pose.scale.find(bone);
      const auto sv = s == k.pose.scale.end() ? std::pair<double, double>{1, 1} : s->second;
      scale.push_back({{"time", r2(k.time)}, {"x", r2(sv.first)}, {"y", r2(sv.second)}});
    }
    bones[bone] = {{"rotate", rotate}, {"translate", translate}, {"scale", scale}};
  }
  anim["bones"] = bones;
  json slotJson = json::object();
  for (const auto& s : slots) {
    if (!slotJson.contains(s.slot)) slotJson[s.slot] = {{"attachment", json::array()}};
    json key = {{"time", r2(s.time)}};
    // A null name clears the slot, so an empty attachment hides whatever was shown there before.
    key["name"] = s.attachment.empty() ? json(nullptr) : json(s.attachment);
    slotJson[s.slot]["attachment"].push_back(key);
  }
  anim["slots"] = slotJson;
  return anim;
}

// Face and instrument keys at time 0 for every animation, then the extras.
std::vector<SlotKey> faceKeys(const CharacterLook& look, const std::string& eyes, const std::string& mouth,
                              bool instrument, std::vector<SlotKey> extra = {}) {
  // The five changeable slots are keyed even when they stay empty. Otherwise an instrument from a
  // playing animation could remain visible after switching to one without it.
  std::vector<SlotKey> keys = {{0, "eyes", eyes}, {0, "mouth", mouth}};
  const bool guitarOrDrum = instrument && look.instrument != 2;
  keys.push_back({0, "instrument", guitarOrDrum ? (look.instrument == 3 ? "guitar" : "drum") : ""});
  keys.push_back({0, "item_left", instrument && look.instrument == 2 ? "maraca" : ""});
  keys.push_back({0, "item_right", instrument && look.instrument == 2 ? "maraca" : ""});
  // Extras are sorted by time and added after the keys at 0, so the stable sort by slot below
  // keeps the times within a slot ascending.
  std::stable_sort(extra.begin(), extra.end(), [](const SlotKey& a, const SlotKey& b) { return a.time < b.time; });
  for (auto& k : extra) keys.push_back(k);
  // Keys of one slot must be in time order; group by slot keeping order.
  std::stable_sort(keys.begin(), keys.end(), [](const SlotKey& a, const SlotKey& b) { return a.slot < b.slot; });
  return keys;
}

std::vector<SlotKey> blink(double at) {
  return {{at, "eyes", "eyes_closed"}, {at + 0.14, "eyes", "eyes_open"}};
}

json buildAnimations(const CharacterLook& look) {
  json anims = json::object();
  const int inst = look.instrument;

  {  // standing still, breathing, one blink; arms hang loose, elbows softly bent
    std::vector<Key> k;
    // Five keys sample a sine at quarter turns: s is 0, 1, 0, -1, 0. The last pose equals the
    // first, so the loop has no jump. Most animations below use the same pattern.
    for (int i = 0; i <= 4; ++i) {
      Pose p;
      const double s = std::sin(i * kPi / 2);
      p.rot["torso"] = 1.5 * s;
      // The head inherits the torso's turn, so at s = 1 it really tilts by 1.5 - 2.5 = -1 degree
      // and stays nearly level.
      p.rot["head"] = -2.5 * s;
      p.rot["upper_arm_left"] = -8 - 2 * s;
      p.rot["forearm_left"] = 28 + 3 * s;
      p.rot["upper_arm_right"] = 8 + 2 * s;
      p.rot["forearm_right"] = -28 - 3 * s;
      k.push_back({i * 0.5, p});
    }
    anims["Bath_Idal"] = animation(k, faceKeys(look, "eyes_open", "mouth_smile", false, blink(1.5)));
  }
  {  // walking: legs and arms swing, body bobs
    std::vector<Key> k;
    for (int i = 0; i <= 4; ++i) {
      Pose p;
      const double s = std::sin(i * kPi / 2);
      p.rot["thigh_left"] = 24 * s;
      p.rot["thigh_right"] = -24 * s;
      // A shin bends only while its own thigh swings to the negative side: at s = -1 the left
      // thigh is at -24 and its shin at 18, while the right shin stays straight.
      p.rot["shin_left"] = s < 0 ? -18 * s : 0;
      p.rot["shin_right"] = s > 0 ? 18 * s : 0;
      p.rot["upper_arm_left"] = -22 * s;
      p.rot["upper_arm_right"] = -22 * s;
      p.rot["forearm_left"] = -10;
      p.rot["forearm_right"] = 10;
      // The hip rises on both swings, so there are two bobs in one 0.8-second cycle.
      p.move["hip"] = {0, (i % 2 == 1) ? 5.0 : 0.0};
      p.rot["head"] = 2 * s;
      k.push_back({i * 0.2, p});
    }
    anims["Bath_Walk"] = animation(k, faceKeys(look, "eyes_open", "mouth_smile", false));
  }
  {  // mouth wide open for brushing
    std::vector<Key> k;
    for (int i = 0; i <= 2; ++i) {
      Pose p;
      p.rot["head"] = i == 1 ? 4 : 0;
      // The head's parent axis points up the torso, so this x movement raises the head by 3.
      p.move["head"] = {i == 1 ? 3.0 : 0.0, 0};
      k.push_back({i * 0.5, p});
    }
    anims["Bath_Mouth_Open"] = animation(k, faceKeys(look, "eyes_open", "mouth_open", false));
  }
  {  // clean teeth: big grin, happy eyes, head wiggles
    std::vector<Key> k;
    for (int i = 0; i <= 4; ++i) {
      Pose p;
      p.rot["head"] = (i % 2 == 0 ? 0 : (i == 1 ? 7 : -7));
      p.move["hip"] = {0, i % 2 == 1 ? 4.0 : 0.0};
      p.rot["upper_arm_left"] = -12;
      p.rot["upper_arm_right"] = 12;
      k.push_back({i * 0.3, p});
    }
    anims["Bath_Mouth_With_Dirt_Clean"] = animation(k, faceKeys(look, "eyes_happy", "mouth_grin", false));
  }
  {  // gargling: head back, bubbling bobs, then spit
    std::vector<Key> k;
    Pose base;
    k.push_back({0, base});
    // The ten bobs are keyed from 0.24 to 1.5 seconds. That leaves room for the spit pose at 1.75,
    // and the mouth key at 1.7 opens the mouth just before it.
    for (int i = 1; i <= 10; ++i) {
      Pose p;
      p.move["head"] = {6, i % 2 ? 3.0 : -1.0};
      p.scale["head"] = {1.0, i % 2 ? 1.04 : 0.98};
      p.rot["upper_arm_left"] = -8;
      p.rot["upper_arm_right"] = 8;
      k.push_back({0.1 + i * 0.14, p});
    }
    Pose spit;
    spit.rot["torso"] = -4;
    spit.rot["head"] = -6;
    k.push_back({1.75, spit});
    k.push_back({2.0, base});
    anims["Bath_Water"] = animation(k, faceKeys(look, "eyes_closed", "mouth_o", false,
                                                {{1.7, "mouth", "mouth_open"}, {1.7, "eyes", "eyes_open"},
                                                 {1.95, "mouth", "mouth_smile"}}));
  }
  {  // sitting, idle
    std::vector<Key> k;
    for (int i = 0; i <= 4; ++i) {
      Pose p = sitting();
      const double s = std::sin(i * kPi / 2);
      p.rot["upper_arm_left"] = -14;
      p.rot["forearm_left"] = 40;
      p.rot["upper_arm_right"] = 14;
      p.rot["forearm_right"] = -40;
      // Stretches the torso by 0 to 3 percent along its length, never below its setup size, for
      // breathing. Head and arms ride along as its children.
      p.scale["torso"] = {1.0 + 0.015 * (1 + s), 1.0};
      p.rot["head"] = 2 * s;
      k.push_back({i * 0.6, p});
    }
    anims["Idal"] = animation(k, faceKeys(look, "eyes_open", "mouth_smile", false, blink(1.9)));
  }
  {  // sitting, hands in the lap, head sways
    std::vector<Key> k;
    for (int i = 0; i <= 4; ++i) {
      Pose p = sitting();
      const double s = std::sin(i * kPi / 2);
      p.rot["upper_arm_left"] = -6;
      p.rot["forearm_left"] = 75;
      p.rot["upper_arm_right"] = 6;
      p.rot["forearm_right"] = -75;
      p.rot["head"] = 5 * s;
      p.rot["torso"] = 1.5 * s;
      k.push_back({i * 0.75, p});
    }
    anims["Setting_Idal"] = animation(k, faceKeys(look, "eyes_open", "mouth_smile", false, blink(2.2)));
  }
  {  // sitting, cheering once with both arms up
    std::vector<Key> k;
    for (int i = 0; i <= 8; ++i) {
      Pose p = sitting();
      // The first and last keys are the resting pose and the seven between them have the arms up.
      // The hip hops on the odd keys, four times in all, and the face calms down at 1.5, shortly
      // before the end at 1.6.
      const bool up = i > 0 && i < 8;
      p.rot["upper_arm_left"] = up ? -150 + (i % 2) * 14 : -10;
      p.rot["upper_arm_right"] = up ? 150 - (i % 2) * 14 : 10;
      p.rot["forearm_left"] = up ? -20 : 0;
      p.rot["forearm_right"] = up ? 20 : 0;
      p.move["hip"] = {0, up && i % 2 == 1 ? 10.0 : 0.0};
      p.rot["head"] = up ? (i % 2 ? 6 : -6) : 0;
      k.push_back({i * 0.2, p});
    }
    anims["Setting_Happy"] = animation(k, faceKeys(look, "eyes_happy", "mouth_grin", false,
                                                   {{1.5, "eyes", "eyes_open"}, {1.5, "mouth", "mouth_smile"}}));
  }
  // Builds one loop of playing, period seconds long, from keys at its quarters. The head and torso
  // angles are set after withInstrument, which leaves them alone. The hip bounces by half the nod,
  // so the livelier version with a nod of 8 hops by 4.
  auto playing = [&](double period, double nod, double sway, const char* eyes, const char* mouth) {
    std::vector<Key> k;
    for (int i = 0; i <= 4; ++i) {
      Pose p = withInstrument(inst, i / 4.0);
      const double s = std::sin(i * kPi / 2);
      p.rot["head"] = nod * s;
      p.rot["torso"] = sway * s;
      p.move["hip"] = {0, i % 2 == 1 ? nod * 0.5 : 0.0};
      k.push_back({i * period / 4, p});
    }
    return std::make_pair(k, faceKeys(look, eyes, mouth, true));
  };
  {
    auto [k, s] = playing(0.6, 4, 1.5, "eyes_open", "mouth_smile");
    anims["Instrument"] = animation(k, s);
  }
  {
    auto [k, s] = playing(0.5, 8, 4, "eyes_happy", "mouth_grin");
    anims["Instrument_Happy"] = animation(k, s);
  }
  {  // holding the instrument, playing gently
    auto [k, s] = playing(1.6, 3, 1, "eyes_open", "mouth_smile");
    anims["Instruent_Idal"] = animation(k, s);
  }
  return anims;
}

}  // namespace

SkeletonModel buildCharacter(int number) {
  SkeletonModel model;
  model.look = lookOf(number);
  model.pageName = "Character_" + std::to_string(model.look.number) + ".png";
  const auto specs = regionSpecs();
  // The maps below hold pointers into model.regions and bones, so neither may be resized until the
  // attachments are built.
  model.regions = packRegions(specs, model.pageWidth);
  std::map<std::string, const AtlasRegion*> regionByName;
  for (const auto& r : model.regions) regionByName[r.name] = &r;

  const auto bones = makeBones();
  std::map<std::string, const Bone*> boneByName;
  for (const auto& b : bones) boneByName[b.name] = &b;

  json j;
  j["skeleton"] = {{"hash", "busyday-child-" + std::to_string(model.look.number)}, {"spine", "3.8.99"},
                   {"width", 200}, {"height", 360}, {"images", ""}};
  json boneArray = json::array();
  for (const auto& b : bones) {
    json bj;
    bj["name"] = b.name;
    if (!b.parent.empty()) bj["parent"] = b.parent;
    bj["length"] = b.length;
    bj["x"] = b.x;
    bj["y"] = b.y;
    bj["rotation"] = b.rotation;
    bj["scaleX"] = 1;
    bj["scaleY"] = 1;
    boneArray.push_back(bj);
  }
  // Bones keep the order of makeBones, which suits Spine, since its loader also needs a parent
  // before its children.
  j["bones"] = boneArray;

  // Draw order: back hair, legs, body, instrument, arms, face, foam bubbles.
  struct SlotDef {
    std::string name, bone, attachment;
  };
  std::vector<SlotDef> slots = {
      {"hair_back", "head", "hair_back"},      {"thigh_left", "thigh_left", "thigh"},
      {"shin_left", "shin_left", "shin"},      {"thigh_right", "thigh_right", "thigh"},
      {"shin_right", "shin_right", "shin"},    {"torso", "torso", "torso"},
      {"instrument", "torso", ""},             {"upper_arm_left", "upper_arm_left", "upper_arm"},
      {"forearm_left", "forearm_left", "forearm"}, {"upper_arm_right", "upper_arm_right", "upper_arm"},
      {"forearm_right", "forearm_right", "forearm"}, {"item_left", "forearm_left", ""},
      {"item_right", "forearm_right", ""},     {"head", "head", "head"},
      {"eyes", "head", "eyes_open"},           {"mouth", "head", "mouth_smile"},
      {"hair_front", "head", "hair_front"}};
  // The names must match those built for the bubble attachments further down, which count from 0
  // and add 1.
  for (int i = 1; i <= 7; ++i) slots.push_back({"Bubble_" + std::to_string(i), "head", "bubble"});
  json slotArray = json::array();
  for (const auto& s : slots) {
    // The foam keeps its picture but starts fully transparent: only the
    // tooth-brushing scene raises its alpha, so every other pose is foam-free.
    const bool foam = s.name.rfind("Bubble_", 0) == 0;
    json sj = {{"name", s.name}, {"bone", s.bone}, {"color", foam ? "ffffff00" : "ffffffff"}};
    sj["attachment"] = s.attachment.empty() ? json(nullptr) : json(s.attachment);
    slotArray.push_back(sj);
  }
  j["slots"] = slotArray;

  // Reference point for the face in skeleton space. With y pointing up, the fringe at +40 lies
  // above it and the mouth at -27 below.
  const double headCx = 100, headCy = 275;
  // Several pictures may share a slot, as the eyes and mouths do; the slot shows one at a time.
  // The maraca, 54 wide and centred at 58, starts at 31 on the forearm, so its handle lies under
  // the hand at 41.
  std::vector<Attach> attach = {
      {"hair_back", "head", "hair_back", "hair_back", headCx, headCy + 8, 0},
      {"head", "head", "head", "head", headCx, headCy - 2, 0},
      {"hair_front", "head", "hair_front", "hair_front", headCx, headCy + 40, 0},
      {"eyes", "head", "eyes_open", "eyes_open", headCx, headCy + 8, 0},
      {"eyes", "head", "eyes_closed", "eyes_closed", headCx, headCy + 8, 0},
      {"eyes", "head", "eyes_happy", "eyes_happy", headCx, headCy + 8, 0},
      {"mouth", "head", "mouth_smile", "mouth_smile", headCx, headCy - 27, 0},
      {"mouth", "head", "mouth_open", "mouth_open", headCx, headCy - 27, 0},
      {"mouth", "head", "mouth_o", "mouth_o", headCx, headCy - 27, 0},
      {"mouth", "head", "mouth_grin", "mouth_grin", headCx, headCy - 27, 0},
      {"torso", "torso", "torso", "torso", 100, 158, 0},
      {"upper_arm_left", "upper_arm_left", "upper_arm", "upper_arm", 24, 0, 0, true},
      {"upper_arm_right", "upper_arm_right", "upper_arm", "upper_arm", 24, 0, 0, true},
      {"forearm_left", "forearm_left", "forearm", "forearm", 26, 0, 0, true},
      {"forearm_right", "forearm_right", "forearm", "forearm", 26, 0, 0, true},
      {"thigh_left", "thigh_left", "thigh", "thigh", 26, 0, 0, true},
      {"thigh_right", "thigh_right", "thigh", "thigh", 26, 0, 0, true},
      {"shin_left", "shin_left", "shin", "shin", 26, 0, 0, true},
      {"shin_right", "shin_right", "shin", "shin", 26, 0, 0, true},
      {"item_left", "forearm_left", "maraca", "maraca", 58, 0, 0, true},
      {"item_right", "forearm_right", "maraca", "maraca", 58, 0, 0, true},
  };
  // A maraca player also gets the drum in this slot, but it stays hidden: the slot starts empty
  // and faceKeys keeps it null for that instrument, filling item_left and item_right instead.
  if (model.look.instrument == 3)
    attach.push_back({"instrument", "torso", "guitar", "guitar", kGuitarAt.x, kGuitarAt.y, kGuitarAngle});
  else attach.push_back({"instrument", "torso", "drum", "drum", kDrumAt.x, kDrumAt.y, 0});
  // Offsets from the mouth's centre: six bubbles follow the lower rim from left to right and the
  // seventh sits above it.
  const double bubbleAt[7][2] = {{-30, 2}, {-22, -14}, {-6, -22}, {10, -21}, {25, -13}, {31, 3}, {0, 14}};
  for (int i = 0; i < 7; ++i)
    attach.push_back({"Bubble_" + std::to_string(i + 1), "head", "bubble", "bubble", headCx + bubbleAt[i][0],
                      headCy - 27 + bubbleAt[i][1], 0});

  json skin = json::object();
  for (const auto& s : slots) skin[s.name] = json::object();
  for (const auto& a : attach) {
    // Both lookups throw on a misspelt name, so a wrong bone or region stops the build rather than
    // yielding a broken skin. A wrong slot name would merely add a new entry to the skin.
    const Bone& bone = *boneByName.at(a.bone);
    const AtlasRegion& reg = *regionByName.at(a.region);
    skin[a.slot][a.name] = regionAttachment(bone, a, reg);
  }
  // Slots without any attachment still need an (empty) entry in the skin.
  j["skins"] = {{"default", skin}};
  j["animations"] = buildAnimations(model.look);
  model.json = std::move(j);
  return model;
}

// The first line must equal the page's image name. Pictures are neither turned nor trimmed when
// packed, so rotate is false, orig repeats size and the offset is zero; index -1 marks a picture
// that is not part of a numbered sequence.
std::string atlasText(const SkeletonModel& model) {
  std::string out = model.pageName + "\n";
  out += "size: " + std::to_string(model.pageWidth) + "," + std::to_string(model.pageHeight) + "\n";
  out += "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const auto& r : model.regions) {
    out += r.name + "\n";
    out += "  rotate: false\n";
    out += "  xy: " + std::to_string(r.x) + ", " + std::to_string(r.y) + "\n";
    out += "  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
    out += "  orig: " + std::to_string(r.w) + ", " + std::to_string(r.h) + "\n";
    out += "  offset: 0, 0\n";
    out += "  index: -1\n";
  }
  return out;
}

void paintAtlasPage(Canvas& canvas, const SkeletonModel& model) {
  const auto specs = regionSpecs();
  for (const auto& r : model.regions) {
    for (const auto& s : specs) {
      if (s.name != r.name) continue;
      // The draw functions work from their own (0, 0), so the origin moves to the region's corner.
      // The clip keeps strokes out of neighbouring regions: the drum's last lacing line ends at x
      // = 94 in a picture 92 wide. A Cairo clip can only shrink, so it must be undone before the
      // next region.
      canvas.save();
      canvas.rect(r.x, r.y, r.w, r.h);
      cairo_clip(canvas.cr());
      canvas.translate(r.x, r.y);
      s.draw(canvas, model.look, r.w, r.h);
      canvas.restore();
    }
  }
}

std::optional<Bytes> makeSkeletonJson(const AssetEntry& entry, std::string& error) {
  // The fallback 0 lies outside the accepted range, so an entry without the parameter is reported
  // as an error instead of quietly becoming character 1. On failure the message goes into error
  // and no bytes are returned.
  const int number = entry.intParam("character", 0);
  if (number < 1 || number > 3) {
    error = "skeleton '" + entry.name + "' needs \"character\" 1, 2 or 3";
    return std::nullopt;
  }
  const std::string text = buildCharacter(number).json.dump(1, '\t') + "\n";
  return Bytes(text.begin(), text.end());
}

std::optional<Bytes> makeAtlas(const AssetEntry& entry, std::string& error) {
  const int number = entry.intParam("character", 0);
  if (number < 1 || number > 3) {
    error = "atlas '" + entry.name + "' needs \"character\" 1, 2 or 3";
    return std::nullopt;
  }
  // Rebuilds the whole model just for its page name, size and regions; nothing is reused from
  // makeSkeletonJson.
  const std::string text = atlasText(buildCharacter(number));
  return Bytes(text.begin(), text.end());
}

namespace {
// Does no range check of its own: the fallback is 1, and lookOf turns unknown numbers into look 1.
void paintSkeletonPage(Canvas& c, const AssetEntry& e) { paintAtlasPage(c, buildCharacter(e.intParam("character", 1))); }
}  // namespace

void registerSkeletonPainters(PainterTable& table) { table.add("skeleton.page", paintSkeletonPage); }

}  // namespace busyday::assets
