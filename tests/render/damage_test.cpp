// Frames draw only what changed: the damage the renderer finds for each kind
// of change, and (with the draw check on) that the window then holds exactly
// what drawing the frame whole gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "render_fixture.h"
#include "stage/cached_node.h"
#include "stage/clipping_node.h"
#include "stage/render_texture.h"
#include "stage/sprite.h"

namespace stage {
namespace {

using testing::RenderTest;
using Damage = Renderer::Damage;
using Box = Renderer::DamageBox;

class Damages : public RenderTest {
 public:
  void SetUp() override {
    RenderTest::SetUp();
    renderer()->setDrawCheck([this](const Renderer::DrawCheckFailure& f) {
      ADD_FAILURE() << "frame " << f.frame << " differs from a whole redraw at (" << f.x << ", " << f.y << "): "
                    << int(f.damaged[0]) << "," << int(f.damaged[1]) << "," << int(f.damaged[2]) << " against "
                    << int(f.whole[0]) << "," << int(f.whole[1]) << "," << int(f.whole[2]);
    });
    root = Node::create();
    background = Sprite::createWithTexture(solidTexture(64, 64, {90, 90, 90, 255}));
    background->setPosition(32, 32);
    root->addChild(background);
    mover = Sprite::createWithTexture(solidTexture(8, 8, {255, 0, 0, 255}));
    mover->setPosition(12, 12);
    root->addChild(mover);
    far = Sprite::createWithTexture(solidTexture(8, 8, {0, 255, 0, 255}));
    far->setPosition(52, 52);
    root->addChild(far);
    // Two sprites that overlap between x 30 and 34.
    under = Sprite::createWithTexture(solidTexture(8, 8, {0, 0, 255, 255}));
    under->setPosition(30, 40);
    root->addChild(under, 1);
    over = Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 0, 255}));
    over->setPosition(34, 40);
    root->addChild(over, 2);
    canvas = RenderTexture::create(8, 8);
    canvas->setPosition(52, 12);
    canvas->clear(1, 1, 1, 1);
    root->addChild(canvas);
    // A window of 8 x 8 points at (40, 24) onto a striped sprite.
    clip = ClippingNode::create(Sprite::createWithTexture(solidTexture(8, 8, {255, 255, 255, 255})));
    clip->getStencil()->setPosition(44, 28);
    clip->addChild(Sprite::createWithTexture(gridTexture({{{255, 0, 255, 255}, {0, 255, 255, 255}}}, 32)));
    clip->getChildren().back()->setPosition(32, 32);
    root->addChild(clip);
    // A target of 16 x 16 points shown twice: turned a quarter and half as large
    // again over (0..24, 28..52), and by a second sprite at half size over (4..12, 54..62).
    board = RenderTexture::create(16, 16);
    board->setPosition(12, 40);
    board->setRotation(90);
    board->setScale(1.5f);
    board->clear(1, 1, 1, 1);
    root->addChild(board);
    mirror = Sprite::createWithTexture(RefPtr<Texture2D>(board->getTexture()));
    mirror->setFlippedY(true);
    mirror->setScale(0.5f);
    mirror->setPosition(8, 58);
    root->addChild(mirror);
  }
  // The window pixels where a sprite shows the target points `part` of its
  // texture (the sprite's points are the target's), one texel more each side.
  static Box shownAt(Sprite* sprite, Rect part) {
    const AffineTransform t = sprite->getNodeToWorldTransform();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (Vec2 p : {Vec2{part.getMinX() - 1, part.getMinY() - 1}, Vec2{part.getMaxX() + 1, part.getMinY() - 1},
                   Vec2{part.getMinX() - 1, part.getMaxY() + 1}, Vec2{part.getMaxX() + 1, part.getMaxY() + 1}}) {
      const Vec2 w = t.apply(p);
      x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    return {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
  }
  static Box unite(Box a, Box b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
  }
  // Draws a 2 x 2 point dot into the board at target point (x, y), between frames.
  void stroke(float x, float y) {
    auto dot = Sprite::createWithTexture(solidTexture(2, 2, {200, 0, 0, 255}));
    dot->setPosition(x + 1, y + 1);
    board->begin();
    dot->visit(renderer(), AffineTransform::IDENTITY, 0);
    board->end();
    renderer()->render();
  }
  void TearDown() override {
    renderer()->setDrawCheck(nullptr);
    RenderTest::TearDown();
  }
  // Queues the tree and ends the frame; whether it was drawn.
  bool frame() { return endFrameOf(root.get()); }
  static bool holds(const Box& outer, const Box& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
  }
  static Box grown(Box b, int by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
  // The last frame was drawn in part, in one box for each of `changed`
  // (holding it, at most 2 pixels more each side).
  static void expectBoxesFor(const std::vector<Box>& changed) {
    EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
    const std::vector<Box>& boxes = renderer()->getLastDamageBoxes();
    ASSERT_EQ(boxes.size(), changed.size());
    for (const Box& want : changed) {
      const bool found = std::any_of(boxes.begin(), boxes.end(),
                                     [&](const Box& b) { return holds(b, want) && holds(grown(want, 2), b); });
      EXPECT_TRUE(found) << "no box for (" << want.x0 << ", " << want.y0 << ")-(" << want.x1 << ", " << want.y1 << ")";
    }
  }

  RefPtr<Node> root;
  RefPtr<Sprite> background, mover, far, under, over;
  RefPtr<RenderTexture> canvas;
  RefPtr<ClippingNode> clip;
  RefPtr<RenderTexture> board;
  RefPtr<Sprite> mirror;
};

TEST_F(Damages, EachChangeDamagesWhereItWasAndWhereItIsNow) {
  struct Case {
    const char* what;
    std::function<void(Damages&)> change;
    Damage damage;
    Box changed;  // the pixels that changed (the damage holds them, and at most 2 pixels more each side)
  };
  const Box moverBox{8, 8, 16, 16};
  const Rect dot(3, 10, 2, 2);
  const Box dotShown = unite(shownAt(board->getSprite(), dot), shownAt(mirror.get(), dot));
  const Box boardShown{0, 28, 24, 62};  // both sprites whole
  const Case cases[] = {
      {"nothing changes", [](Damages&) {}, Damage::None, {}},
      {"a sprite moves", [](Damages& t) { t.mover->setPosition(14, 12); }, Damage::Part, {8, 8, 18, 16}},
      {"a sprite is hidden", [](Damages& t) { t.mover->setVisible(false); }, Damage::Part, moverBox},
      {"a sprite appears",
       [](Damages& t) {
         auto s = Sprite::createWithTexture(solidTexture(4, 4, {255, 255, 255, 255}));
         s->setPosition(20, 52);
         t.root->addChild(s);
       },
       Damage::Part, {18, 50, 22, 54}},
      {"overlapping sprites swap places in the drawing order", [](Damages& t) { t.under->setLocalZOrder(3); },
       Damage::Part, {26, 36, 38, 44}},
      {"a sprite changes colour", [](Damages& t) { t.mover->setColor({0, 0, 255}); }, Damage::Part, moverBox},
      {"a sprite fades", [](Damages& t) { t.far->setOpacity(128); }, Damage::Part, {48, 48, 56, 56}},
      {"a sprite shows another texture of the same size",
       [](Damages& t) { t.mover->setTexture(solidTexture(8, 8, {0, 0, 0, 255})); }, Damage::Part, moverBox},
      {"a render target is drawn into between frames",
       [](Damages& t) {
         t.canvas->beginWithClear(0, 0, 1, 1);
         t.canvas->end();
         renderer()->render();
       },
       Damage::Part, {48, 8, 56, 16}},
      {"a stroke into a part of a target shown turned, scaled and twice", [](Damages& t) { t.stroke(3, 10); },
       Damage::Part, dotShown},
      {"two strokes into a target between two frames",
       [](Damages& t) {
         t.stroke(3, 10);
         t.stroke(12, 2);
       },
       Damage::Part,
       unite(dotShown, unite(shownAt(board->getSprite(), Rect(12, 2, 2, 2)), shownAt(mirror.get(), Rect(12, 2, 2, 2))))},
      {"a target shown twice is cleared",
       [](Damages& t) {
         t.board->clear(0, 1, 0, 1);
         renderer()->render();
       },
       Damage::Part, boardShown},
      {"a clipping node's stencil moves", [](Damages& t) { t.clip->getStencil()->setPosition(46, 28); },
       Damage::Part, {40, 24, 50, 32}},
      {"what a clipping node shows moves", [](Damages& t) { t.clip->getChildren().back()->setPosition(33, 32); },
       Damage::Part, {40, 24, 48, 32}},
      {"the clear colour changes", [](Damages&) { renderer()->setClearColor({0, 0, 0.2f, 1}); }, Damage::Whole, {}},
      {"the window was damaged", [](Damages&) { renderer()->invalidateFrame(); }, Damage::Whole, {}},
      {"the window is drawn into outside a frame",
       [](Damages& t) {
         t.mover->visit(renderer(), AffineTransform::IDENTITY, 0);
         renderer()->render();
       },
       Damage::Whole, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    frame();
    frame();
    ASSERT_FALSE(frame()) << "the same tree again";
    c.change(*this);
    EXPECT_EQ(frame(), c.damage != Damage::None);
    EXPECT_EQ(renderer()->getLastDamage(), c.damage);
    const Box box = renderer()->getLastDamageBox();
    if (c.damage == Damage::Part) {
      EXPECT_TRUE(holds(box, c.changed) && holds(grown(c.changed, 2), box))
          << "damage (" << box.x0 << ", " << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ") for (" << c.changed.x0
          << ", " << c.changed.y0 << ")-(" << c.changed.x1 << ", " << c.changed.y1 << ")";
      // Only the damage is filled: far less than the background's whole screen.
      EXPECT_LE(renderer()->getDrawnPixels(), 3 * grown(c.changed, 2).area());
    }
    if (c.damage == Damage::Whole) {
      EXPECT_GE(renderer()->getDrawnPixels(), 64.0 * 64.0);
    }
    EXPECT_FALSE(frame()) << "and then it is still again";
    EXPECT_EQ(renderer()->getLastDamage(), Damage::None);
  }
}

TEST_F(Damages, ACommandWithoutAKeyDrawsItsFrameAndTheNextWhole) {
  struct Marker : Node {
    void draw(Renderer* r, const AffineTransform&, uint32_t) override { r->addCommand(0, [] {}); }
  };
  frame();
  auto marker = makeRef<Marker>();
  root->addChild(marker);
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Whole);
  root->removeChild(marker.get());
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Whole);
  mover->setPosition(13, 12);
  frame();
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
}

TEST_F(Damages, ACachedNodeDrawnAgainDamagesOnlyItsPicture) {
  auto cached = CachedNode::create(64, 64);
  auto child = Sprite::createWithTexture(solidTexture(6, 6, {255, 128, 0, 255}));
  child->setPosition(20, 30);
  cached->addChild(child);
  auto farChild = Sprite::createWithTexture(solidTexture(6, 6, {0, 128, 255, 255}));
  farChild->setPosition(54, 54);
  cached->addChild(farChild);
  // The part drawn into stays the same (it spans the children).
  auto corner = Sprite::createWithTexture(solidTexture(4, 4, {0, 200, 0, 255}));
  corner->setPosition(4, 4);
  cached->addChild(corner);
  root->addChild(cached, 5);
  frame();
  frame();
  ASSERT_FALSE(frame());
  child->setPosition(22, 30);
  EXPECT_TRUE(frame());
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
  // Only where the child was and is now: the picture is drawn again there
  // only (the draw check compares it with the picture drawn whole).
  EXPECT_TRUE(holds(renderer()->getLastDamageBox(), {17, 27, 25, 33}));
  const Box moved = renderer()->getLastDamageBox();
  EXPECT_TRUE(holds(grown({17, 27, 25, 33}, 3), moved)) << moved.x0 << "," << moved.y0 << " " << moved.x1 << "," << moved.y1;
  EXPECT_FALSE(frame());
  // A child changed elsewhere in the next frame: the picture keeps the first change.
  farChild->setColor({255, 0, 0});
  EXPECT_TRUE(frame());
  EXPECT_TRUE(holds(grown({51, 51, 57, 57}, 3), renderer()->getLastDamageBox()));
  EXPECT_FALSE(frame());
  EXPECT_EQ(renderer()->getLastDamage(), Damage::None);
}
TEST_F(Damages, ACachedNodeStillForManyFramesDamagesOnlyTheChildThatChanged) {
  // A colouring page: the picture stays still between taps, and a tap tints one region.
  for (const int still : {2, 3, 10, 200}) {
    SCOPED_TRACE(still);
    SetUp();
    auto cached = CachedNode::create(64, 64);
    auto region = Sprite::createWithTexture(solidTexture(6, 6, {255, 255, 255, 255}));
    region->setPosition(20, 30);
    cached->addChild(region);
    auto other = Sprite::createWithTexture(solidTexture(6, 6, {0, 128, 255, 255}));
    other->setPosition(54, 54);
    cached->addChild(other);
    root->addChild(cached, 5);
    frame();
    const size_t redraws = cached->getRedrawCount();
    // Meanwhile something else moves (a button's pulse): those frames are drawn, the picture is not.
    for (int i = 0; i < still; ++i) {
      mover->setPosition(12, 13 + float(i % 2));
      EXPECT_TRUE(frame());
    }
    ASSERT_EQ(cached->getRedrawCount(), redraws);
    region->setColor({255, 0, 0});
    EXPECT_TRUE(frame());
    EXPECT_EQ(cached->getRedrawCount(), redraws + 1);
    EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
    const Box tinted = renderer()->getLastDamageBox();
    EXPECT_TRUE(holds(grown({17, 27, 23, 33}, 3), tinted)) << tinted.x0 << "," << tinted.y0 << " " << tinted.x1 << "," << tinted.y1;
    EXPECT_FALSE(frame());
  }
}

TEST_F(Damages, ChangesFarApartAreDrawnInBoxesOfTheirOwnAndOverlappingOnesInOne) {
  struct Case {
    const char* what;
    std::function<void(Damages&)> change;
    std::vector<Box> changed;  // each in a box of its own (holding it, at most 2 pixels more each side)
  };
  const Box moverBox{8, 8, 16, 16}, farBox{48, 48, 56, 56};
  const Case cases[] = {
      {"two sprites far apart change",
       [](Damages& t) {
         t.mover->setColor({0, 0, 255});
         t.far->setOpacity(128);
       },
       {moverBox, farBox}},
      {"a sprite jumps across the window", [](Damages& t) { t.mover->setPosition(52, 30); }, {moverBox, {48, 26, 56, 34}}},
      {"two overlapping sprites change", [](Damages& t) {
         t.under->setColor({0, 0, 0});
         t.over->setOpacity(100);
       },
       {{26, 36, 38, 44}}},
      {"a sprite moves onto another that changes",
       [](Damages& t) {
         t.mover->setPosition(50, 50);
         t.far->setOpacity(128);
       },
       {moverBox, {46, 46, 56, 56}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    frame();
    frame();
    c.change(*this);
    EXPECT_TRUE(frame());
    expectBoxesFor(c.changed);
    double area = 0;
    for (const Box& want : c.changed) area += grown(want, 2).area();
    // Only the boxes are filled, not the box round them.
    EXPECT_LE(renderer()->getDrawnPixels(), 3 * area);
    EXPECT_FALSE(frame());
  }
}

// A node drawing several quads in one call, as a skeleton or a label does:
// when only some of them change, only they are damage.
TEST_F(Damages, AChangeInPartOfAManyQuadDrawingDamagesOnlyThoseQuads) {
  struct Strip : Node {
    std::vector<Quad> quads;
    void add(float x, float y, float size) {
      const Color4B c{255, 255, 255, 255};
      quads.push_back({{{x, y + size}, c, {0, 0}}, {{x, y}, c, {0, 1}}, {{x + size, y + size}, c, {1, 0}},
                       {{x + size, y}, c, {1, 1}}});
    }
    void move(size_t i, float dx) {
      for (Vertex* v : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) v->position.x += dx;
    }
    void draw(Renderer* r, const AffineTransform&, uint32_t) override {
      r->addQuads(QuadState{nullptr, nullptr, BlendFunc::ALPHA_PREMULTIPLIED}, quads.data(), quads.size(), 0);
    }
  };
  struct Case {
    const char* what;
    std::function<void(Strip&)> change;
    std::vector<Box> changed;  // each in a box of its own (holding it, at most 2 pixels more each side)
  };
  const Case cases[] = {
      {"one quad turns darker", [](Strip& s) { s.quads[1].tl.color = s.quads[1].bl.color = {40, 40, 40, 255}; },
       {{50, 4, 56, 10}}},
      {"one quad moves", [](Strip& s) { s.move(0, 2); }, {{4, 4, 12, 10}}},
      {"quads at both ends change", [](Strip& s) {
         s.move(0, 1);
         s.move(3, -1);
       },
       {{4, 4, 11, 10}, {49, 50, 56, 56}}},
      // Many changed quads are taken as the whole drawing.
      {"a cloud of quads moves", [](Strip& s) {
         for (size_t i = 4; i < s.quads.size(); ++i) s.move(i, 1);
       },
       {{4, 4, 56, 56}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    auto strip = makeRef<Strip>();
    strip->add(4, 4, 6);
    strip->add(50, 4, 6);
    strip->add(4, 50, 6);
    strip->add(50, 50, 6);
    for (int i = 0; i < 40; ++i) strip->add(20 + (i % 8) * 3, 20 + (i / 8) * 5, 2);
    root->addChild(strip, 9);
    frame();
    frame();
    c.change(*strip);
    EXPECT_TRUE(frame());
    expectBoxesFor(c.changed);
    EXPECT_FALSE(frame());
  }
}

TEST_F(Damages, ManyChangesKeepAFewDisjointBoxes) {
  // Changes over much of the window for frames on end would have the still
  // layers copied in a frame drawn whole: only the boxes are looked at here.
  renderer()->setBackdrop(false);
  std::vector<RefPtr<Sprite>> dots;
  for (int i = 0; i < 16; ++i) {
    auto dot = Sprite::createWithTexture(solidTexture(2, 2, {255, 255, 255, 255}));
    dot->setPosition(4 + (i % 4) * 17, 4 + (i / 4) * 17);
    root->addChild(dot, 5);
    dots.push_back(dot);
  }
  frame();
  frame();
  for (int step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    for (size_t i = 0; i < dots.size(); ++i) dots[i]->setOpacity(uint8_t(100 + 50 * step + i));
    EXPECT_TRUE(frame());
    const std::vector<Box>& boxes = renderer()->getLastDamageBoxes();
    EXPECT_GE(boxes.size(), 2u);
    EXPECT_LE(boxes.size(), Renderer::kMaxDamageBoxes);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const bool apart = boxes[i].x1 <= boxes[j].x0 || boxes[j].x1 <= boxes[i].x0 || boxes[i].y1 <= boxes[j].y0 ||
                           boxes[j].y1 <= boxes[i].y0;
        EXPECT_TRUE(apart) << i << " and " << j << " overlap";
      }
  }
}

// However the changes fall, the boxes stay disjoint and at most six. A change
// that bridges two boxes: the wide bar overlaps the tall one, and the box of
// the two then holds the square, which neither bar touches; added in that
// order, the grown box must be merged with the square it now meets. Eight
// lines far apart: more boxes than the limit, merged down to it.
TEST_F(Damages, ChangesThatBridgeBoxesOrOutnumberThemLeaveAtMostSixDisjointBoxes) {
  struct Piece {
    int w, h;
    float x, y;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;  // each changes; in drawing order
  };
  std::vector<Piece> lines;
  for (int k = 0; k < 8; ++k) lines.push_back({40, 1, 20, 2.5f + 8 * k});
  const Case cases[] = {
      {"a bar bridges two boxes", {{6, 6, 23, 23}, {6, 46, 53, 27}, {46, 6, 33, 7}}},
      {"eight lines far apart", lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    renderer()->setBackdrop(false);
    std::vector<RefPtr<Sprite>> changing;
    int z = 5;
    for (const Piece& p : c.pieces) {
      auto sprite = Sprite::createWithTexture(solidTexture(p.w, p.h, {255, 255, 255, 255}));
      sprite->setPosition(p.x, p.y);
      root->addChild(sprite, z++);
      changing.push_back(sprite);
    }
    frame();
    frame();
    for (auto& sprite : changing) sprite->setOpacity(128);
    EXPECT_TRUE(frame());
    const std::vector<Box>& boxes = renderer()->getLastDamageBoxes();
    EXPECT_LE(boxes.size(), Renderer::kMaxDamageBoxes);
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const bool apart = boxes[i].x1 <= boxes[j].x0 || boxes[j].x1 <= boxes[i].x0 || boxes[i].y1 <= boxes[j].y0 ||
                           boxes[j].y1 <= boxes[i].y0;
        EXPECT_TRUE(apart) << "(" << boxes[i].x0 << ", " << boxes[i].y0 << ")-(" << boxes[i].x1 << ", "
                           << boxes[i].y1 << ") and (" << boxes[j].x0 << ", " << boxes[j].y0 << ")-(" << boxes[j].x1
                           << ", " << boxes[j].y1 << ") overlap";
      }
    // Every change is drawn.
    for (auto& sprite : changing) {
      const Rect r = sprite->getBoundingBox();
      const Box want{int(r.getMinX()), int(r.getMinY()), int(std::ceil(r.getMaxX())), int(std::ceil(r.getMaxY()))};
      EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) { return holds(b, want); }))
          << "(" << want.x0 << ", " << want.y0 << ") is not drawn";
    }
  }
}

// A large translucent picture sliding over still layers, frame after frame:
// the still layers are copied once and drawn from the copy, and the window is
// what drawing every layer gives, to the bit.
TEST_F(Damages, StillLayersUnderMuchChangeAreDrawnFromACopyOfThem) {
  using Use = Renderer::BackdropUse;
  auto slider = Sprite::createWithTexture(solidTexture(40, 40, {0, 100, 200, 160}));
  slider->setPosition(20, 30);
  root->addChild(slider, 10);
  const auto slide = [&] {
    slider->setPositionX(slider->getPositionX() + 1);
    EXPECT_TRUE(frame());
    return renderer()->getLastBackdropUse();
  };
  // The window drawn layer by layer, to compare with.
  const auto direct = [&] {
    renderer()->setBackdrop(false);
    renderer()->invalidateFrame();
    frame();
    Image picture = renderer()->captureScreen();
    renderer()->setBackdrop(true);
    return picture;
  };
  frame();
  int took = -1;
  for (int i = 0; i < 8 && took < 0; ++i)
    if (slide() == Use::Build) took = i;
  ASSERT_GE(took, 0) << "the still layers were never copied";
  EXPECT_EQ(renderer()->getLastDamage(), Damage::Whole);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slide(), Use::Draw);
    EXPECT_EQ(renderer()->getLastDamage(), Damage::Part);
  }
  const Image fromCopy = renderer()->captureScreen();
  const Image layered = direct();
  EXPECT_EQ(fromCopy.pixels, layered.pixels);

  // A still layer changes: the copy is given up that frame and taken again later.
  background->setColor({200, 90, 90});
  EXPECT_EQ(slide(), Use::None);
  bool again = false;
  for (int i = 0; i < 8 && !again; ++i) again = slide() == Use::Build;
  EXPECT_TRUE(again);
  EXPECT_EQ(slide(), Use::Draw);
  const Image changed = renderer()->captureScreen();
  EXPECT_EQ(changed.pixels, direct().pixels);
  // Nothing moves: nothing is drawn.
  EXPECT_FALSE(frame());
}

TEST_F(Damages, AnOlderBackBufferAlsoGetsTheDamageOfTheFramesItMissed) {
  auto aged = makeRef<testing::AgedView>(view());
  std::unique_ptr<Renderer> own = Renderer::create(aged.get());
  ASSERT_NE(own, nullptr);
  const auto draw = [&] {
    own->beginFrame();
    root->visit(own.get(), AffineTransform::IDENTITY, 0);
    return own->endFrame();
  };
  // Frames with a clipping node are drawn into the renderer's stencil frame,
  // which keeps the last frame whatever the window's age.
  root->removeChild(clip.get());
  aged->age = 2;
  draw();
  draw();
  mover->setPosition(13, 12);  // frame A: the mover's move
  draw();
  far->setOpacity(100);  // frame B: the far sprite; the buffer drawn into missed A
  draw();
  EXPECT_EQ(own->getLastDamage(), Damage::Part);
  EXPECT_TRUE(holds(own->getLastDamageBox(), {8, 8, 17, 16}));
  EXPECT_TRUE(holds(own->getLastDamageBox(), {48, 48, 56, 56}));
  const struct {
    int age;
    Damage damage;
  } ages[] = {{1, Damage::Part}, {6, Damage::Whole}, {0, Damage::Whole}};
  for (const auto& a : ages) {
    SCOPED_TRACE(a.age);
    aged->age = a.age;
    far->setOpacity(far->getOpacity() == 100 ? 120 : 100);
    draw();
    EXPECT_EQ(own->getLastDamage(), a.damage);
  }
}

}  // namespace
}  // namespace stage
