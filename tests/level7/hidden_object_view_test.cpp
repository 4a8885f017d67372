/*
 * Checks the hidden object scene from its node tree up to the seventh find. The scene draws seven
 * different targets out of twenty objects, a lens that trails the finger decides what may be
 * tapped, and a found object flies to its slot. The count of finds is the tag of the silhouette
 * panel, while a slot's tag holds its object's number until the object lands and then becomes 0.
 * Because the draw depends on the seed, tests open the scene with a fixed seed or search for one
 * with suitable targets. The lens has to be moved before a tap can find anything.
 */
#include <gtest/gtest.h>

#include <set>

#include "level7_fixture.h"
#include "stage/file_utils.h"

namespace stage {
namespace {

using testing::HiddenObjectTest;
using testing::showsPicture;

constexpr double kFrame = 1.0 / 60;
// Where the ring waits before its first move, and where found objects go after landing. It is far
// outside the screen, so nothing parked there can meet a touch or the lens.
constexpr Vec2 kParked{100000000, 100000000};
// Objects 5 and 11 overlap around this point (their boxes are 90 x 90).
constexpr Vec2 kOverlapOf5And11{255, 258};

std::string numbered(const char* pattern, int n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// A set drops repeats, so the sizes agree only if no number occurs twice.
bool allDifferent(const HiddenObjectTest::Targets& targets) {
  return std::set<int32_t>(targets.begin(), targets.end()).size() == targets.size();
}

// --- The layout ----------------------------------------------------------------

using HiddenObjectLayout = HiddenObjectTest;

// Among children of equal z the order of creation is the order of drawing, so the whole child list
// is compared and not just its members.
TEST_F(HiddenObjectLayout, BuildsTheFramePanelFirstAtZ100WithoutAnAdFrame) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->getTag(), 1000);
  EXPECT_EQ(scene->framePanel(), HV_stn);
  EXPECT_EQ(scene->frameHand(), hnd_HV);
  EXPECT_EQ(HV_stn->getLocalZOrder(), 100);
  EXPECT_EQ(hnd_HV->getLocalZOrder(), 100);
  EXPECT_EQ(scene->adFrame(), nullptr);

  // Created (and so, at equal z, drawn) in this order.
  std::vector<Node*> expected{HV_stn, hnd_HV, scene->background};
  for (Sprite* item : scene->objects) expected.push_back(item);
  expected.push_back(scene->outerClip);
  expected.push_back(scene->ring);
  expected.push_back(scene->silhouettePanel);
  for (Sprite* slot : scene->slots) expected.push_back(slot);
  EXPECT_EQ(scene->getChildren(), expected);
  // The message is built only if the check fails, so front() is not called on an empty list of
  // names.
  EXPECT_EQ(FileUtils::getInstance().missingCount(), 0u) << FileUtils::getInstance().missingNames().front();
}

// The list the screens before the scene prefetch holds every picture it loads, whichever targets it draws.
TEST_F(HiddenObjectLayout, ListsEveryPictureItLoads) {
  const std::vector<std::string> files = Hidden_Object_View::pictureFiles();
  // The silhouettes loaded depend on the targets, so several seeds are tried against the one list.
  for (const int seed : {1, 2, 3}) {
    ASSERT_NE(open(seed), nullptr);
    testing::expectListsItsPictures(files, "HV_", "HV_Hole.png");
  }
}

TEST_F(HiddenObjectLayout, PlacesTheObjectsAndSlotsAtTheirDesignPositions) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  struct Spot {
    int k;
    Vec2 at;
  };
  for (const Spot& s : {Spot{1, {455, 558}}, Spot{8, {545, 198}}, Spot{12, {42, 284}}, Spot{20, {974, 604}}}) {
    EXPECT_EQ(scene->object(s.k)->getPosition(), s.at) << "object " << s.k;
    EXPECT_TRUE(showsPicture(scene->object(s.k), numbered("HV_Orignal_Items_%d.png", s.k)));
    EXPECT_FLOAT_EQ(scene->object(s.k)->getScale(), meanDesignScale());
  }
  for (const Spot& s : {Spot{1, {71, 62}}, Spot{4, {501, 61}}, Spot{7, {910, 67}}})
    EXPECT_EQ(scene->slot(s.k)->getPosition(), s.at) << "slot " << s.k;
  EXPECT_EQ(scene->silhouettePanel->getPosition(), Vec2(512, 67));
  EXPECT_EQ(scene->silhouettePanel->getTag(), 0);
  EXPECT_EQ(scene->background->getPosition(), Vec2(512, 384));
}

// Two clips work together. The outer one limits drawing to the front picture's rectangle, and the
// inner, inverted one draws the front everywhere except in the hole, which lets the objects behind
// show through the lens.
TEST_F(HiddenObjectLayout, NestsTheInvertedLensClipInAClipToTheFrontsRectangle) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->outerClip->getStencil(), scene->front);
  // A threshold of 1 switches the alpha test off, so the whole rectangle of the stencil counts,
  // transparent pixels included.
  EXPECT_FLOAT_EQ(scene->outerClip->getAlphaThreshold(), 1);
  EXPECT_FALSE(scene->outerClip->isInverted());
  EXPECT_EQ(scene->outerClip->getContentSize(), Size(1024, 768));

  ASSERT_EQ(scene->outerClip->getChildren(), std::vector<Node*>{scene->lensClip});
  EXPECT_TRUE(scene->lensClip->isInverted());
  // Here the picture's shape does matter: pixels of the hole with an alpha above 0.05 cut the
  // front away.
  EXPECT_FLOAT_EQ(scene->lensClip->getAlphaThreshold(), 0.05f);
  EXPECT_EQ(scene->lensClip->getChildren(), std::vector<Node*>{scene->front});
  EXPECT_TRUE(showsPicture(scene->front, "HV_BGFront.png"));
  EXPECT_EQ(scene->front->getPosition(), Vec2(512, 384));

  ASSERT_EQ(scene->lensClip->getStencil(), scene->lensStencil);
  // The same scale as the ring's below; if they differed, the visible rim and the opening would no
  // longer fit each other.
  EXPECT_FLOAT_EQ(scene->lensStencil->getScale(), 1.8f);
  EXPECT_EQ(scene->lensStencil->getPosition(), Vec2(0, 0));
  // The hole is a child at the origin of the stencil node, so moving the node moves the opening.
  ASSERT_EQ(scene->lensStencil->getChildrenCount(), 1u);
  auto* hole = dynamic_cast<Sprite*>(scene->lensStencil->getChildren().front());
  EXPECT_TRUE(showsPicture(hole, "HV_Hole.png"));
  EXPECT_EQ(hole->getPosition(), Vec2(0, 0));

  EXPECT_EQ(scene->ring->getPosition(), kParked);
  EXPECT_FLOAT_EQ(scene->ring->getScale(), 1.8f);
}

// Large pictures are shrunk evenly until the longer side is 150 points and small ones are left
// alone. A 300 x 200 picture would come out as 150 x 100 before the design scale is applied.
TEST_F(HiddenObjectLayout, ShowsTheSilhouettesOfTheSevenTargetsFittedInto150Points) {
  Hidden_Object_View* scene = open(3);
  ASSERT_NE(scene, nullptr);
  for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) {
    Sprite* slot = scene->slot(k);
    EXPECT_EQ(slot->getTag(), scene->target(k));
    EXPECT_TRUE(showsPicture(slot, numbered("HV_Shadow_Items_%d.png", scene->target(k)))) << "slot " << k;
    // As drawn: inside a 150-point square, touching it where the picture is
    // larger, its own size where it is smaller, never stretched.
    const Rect box = slot->getBoundingBox();
    const Size picture = slot->getContentSize();
    // The limit is in design points, so it is brought to the same scale as the measured box.
    const float fit = 150 * meanDesignScale();
    EXPECT_LE(std::max(box.size.width, box.size.height), fit + 0.01f) << "slot " << k;
    if (std::max(picture.width, picture.height) > 150) {
      EXPECT_NEAR(std::max(box.size.width, box.size.height), fit, 0.01f) << "slot " << k;
    }
    // Equal ratios on both axes mean that the picture is not stretched.
    EXPECT_NEAR(box.size.width / picture.width, box.size.height / picture.height, 1e-4f) << "slot " << k;
  }
}

TEST_F(HiddenObjectLayout, TheOpeningHintSweepsAFingerAcrossThePictureUntilTheFirstTouch) {
  ASSERT_NE(open(1), nullptr);
  // Opened 1.05 s ago: the sweep started at 0.1 s, so it is just past its first slide.
  Sprite* hand = hnd_HV->hand;
  EXPECT_FLOAT_EQ(hand->getRotation(), -30);
  EXPECT_FLOAT_EQ(hand->getScale(), 0.8f);
  // The fixture has used 1.05 s. This goes on to 6.6 s after opening: 0.1 s of delay, four rounds
  // of 1.5 s and 0.5 s of the fifth slide.
  seconds(0.1 + 1.5 * 4 - 1.05 + 0.5);  // half way through the fifth slide
  EXPECT_EQ(hand->getOpacity(), 255);
  // The middle of the slide is 558.5. The allowance of 12 is slightly more than one frame of
  // travel, so being a frame early or late still passes.
  EXPECT_NEAR(hand->getPositionX(), (225 + 892) / 2.0, 12);  // 11 points a frame
  runner().touchDown({900, 700});
  EXPECT_EQ(hand->getPosition(), Hand_Indication::kParked);
  EXPECT_EQ(hand->getOpacity(), 0);
  runner().touchUp({900, 700});
}

// --- The seven targets -----------------------------------------------------------

using HiddenObjectTargets = HiddenObjectTest;

// Over 500 seeds the targets stay within 1 to 20 without repeats, and each of the twenty objects
// turns up at least once, so neither end of the range is left out.
TEST_F(HiddenObjectTargets, AreSevenDifferentObjectsForEverySeed) {
  std::set<int32_t> seen;
  for (uint32_t seed = 0; seed < 500; ++seed) {
    Random::getInstance().seed(seed);
    // The scene is owned through made; the plain pointer taken from its children is good only
    // while that is alive.
    auto made = Hidden_Object_View::createScene();
    auto* scene = dynamic_cast<Hidden_Object_View*>(made->getChildren().front());
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(allDifferent(scene->targets)) << "seed " << seed;
    for (int32_t t : scene->targets) {
      ASSERT_GE(t, 1);
      ASSERT_LE(t, 20);
      seen.insert(t);
    }
  }
  EXPECT_EQ(seen.size(), 20u);
}

// A second generator with the same seed predicts the draws. Where the first seven already differ,
// the scene must use them unchanged and in order.
TEST_F(HiddenObjectTargets, AreTheFirstSevenDrawsModulo20WhenThoseDiffer) {
  // Find a seed whose first seven draws differ, and one where they do not.
  int checked = 0;
  for (uint32_t seed = 1; seed < 50 && checked < 3; ++seed) {
    Random mirror(seed);
    HiddenObjectTest::Targets draws{};
    // The remainder is 0 to 19 and adding 1 makes it an object number: a draw of 45 gives 5 + 1 =
    // 6.
    for (auto& d : draws) d = static_cast<int32_t>(mirror.nextUint32() % 20) + 1;
    // Seeds with a repeat are passed over, because replacing a duplicate takes further draws that
    // this prediction does not cover.
    if (!allDifferent(draws)) continue;
    Random::getInstance().seed(seed);
    auto made = Hidden_Object_View::createScene();
    auto* scene = dynamic_cast<Hidden_Object_View*>(made->getChildren().front());
    EXPECT_EQ(scene->targets, draws) << "seed " << seed;
    // Nothing more was drawn.
    EXPECT_EQ(Random::getInstance().nextUint32(), mirror.nextUint32());
    ++checked;
  }
  // Makes sure that three suitable seeds were really found; without this the loop could skip them
  // all and pass.
  EXPECT_EQ(checked, 3);
}

// Overwrites the targets with awkward patterns and runs the repair directly, with three seeds
// each, since the replacements are drawn at random.
TEST_F(HiddenObjectTargets, CheckDuplicateSeparatesEveryDuplicateAndKeepsTheFirst) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  const HiddenObjectTest::Targets cases[] = {
      {5, 5, 5, 5, 5, 5, 5},  // every one the same
      {1, 2, 3, 4, 5, 6, 6},  // only the last two: the step after the loop
      {1, 2, 3, 4, 5, 7, 1},  // the last against the first
      {9, 9, 1, 2, 3, 4, 5},  // the first pair
      {20, 1, 20, 2, 20, 3, 20},
  };
  for (const auto& start : cases) {
    for (uint32_t seed : {1u, 2u, 3u}) {
      Random::getInstance().seed(seed);
      scene->targets = start;
      scene->Check_Duplicate();
      EXPECT_TRUE(allDifferent(scene->targets)) << "from " << start[0] << "," << start[1] << ",... seed " << seed;
      // Of equal entries the later ones are replaced, so the first position keeps its number.
      EXPECT_EQ(scene->targets[0], start[0]);
      for (int32_t t : scene->targets) EXPECT_TRUE(t >= 1 && t <= 20);
    }
  }
}

TEST_F(HiddenObjectTargets, CheckDuplicateLeavesSevenDifferentTargetsAsTheyAre) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  const HiddenObjectTest::Targets different{3, 14, 1, 20, 7, 8, 11};
  scene->targets = different;
  // Seeded so that the next number is known. If Check_Duplicate had drawn one, the comparison with
  // a fresh Random(77) below would fail.
  Random::getInstance().seed(77);
  scene->Check_Duplicate();
  EXPECT_EQ(scene->targets, different);
  EXPECT_EQ(Random::getInstance().nextUint32(), Random(77).nextUint32()) << "no number was drawn";

  // Change_Value draws one target again and keeps them all different.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random::getInstance().seed(seed);
    scene->Change_Value(4);
    EXPECT_TRUE(allDifferent(scene->targets));
  }
  // Targets are numbered 1 to 7, so 0 and 8 lie just outside. Neither call may leave a duplicate
  // behind.
  scene->Change_Value(0);
  scene->Change_Value(8);
  EXPECT_TRUE(allDifferent(scene->targets));
}

// --- The lens and the tap rule --------------------------------------------------------

using HiddenObjectLens = HiddenObjectTest;

// The lens sits 120 points above the finger so that the hand does not cover it. Moves shift it,
// while a touch or a release only updates touchPoint.
TEST_F(HiddenObjectLens, FollowsTheFinger120PointsAboveIt) {
  Hidden_Object_View* scene = open(1);
  ASSERT_NE(scene, nullptr);
  runner().touchDown({300, 200});
  EXPECT_EQ(scene->lensStencil->getPosition(), Vec2(0, 0)) << "a touch alone does not move the lens";
  EXPECT_EQ(scene->touchPoint, Vec2(300, 200));
  for (const Vec2 finger : {Vec2(310, 210), Vec2(700, 100), Vec2(40, 640)}) {
    runner().touchMove(finger);
    EXPECT_EQ(scene->touchPoint, finger);
    EXPECT_EQ(scene->lensStencil->getPosition(), finger + Vec2(0, 120));
    EXPECT_EQ(scene->ring->getPosition(), finger + Vec2(0, 120));
  }
  runner().touchUp({41, 641});
  EXPECT_EQ(scene->touchPoint, Vec2(41, 641));
  // The release was at (41, 641), but the lens keeps the place of the last move, (40, 640 + 120).
  EXPECT_EQ(scene->ring->getPosition(), Vec2(40, 760)) << "lifting the finger leaves the lens where it was";
}

// Follows one find from tap to landing. The count goes up at the tap, the slot changes 0.5 s later
// on arrival.
TEST_F(HiddenObjectLens, ATargetTappedThroughTheLensFliesIntoItsSlotAndShowsThere) {
  Hidden_Object_View* scene = open(5);
  ASSERT_NE(scene, nullptr);
  const int k = 3;
  const int number = scene->target(k);
  Sprite* item = scene->object(number);
  const Vec2 at = item->getPosition();
  const float slotScale = scene->slot(k)->getScale();
  // Done before the log is cleared and the clock read, so that moving the lens adds neither sounds
  // nor time to what is measured.
  slideLensTo(at);
  audio().clearPlayed();

  const double tappedAt = runner().now();
  runner().touchDown(at);
  EXPECT_EQ(item->getNumberOfRunningActions(), 1u);
  // Raised to 2, it is drawn over siblings of lower z during its flight and still under the frame
  // panel at 100.
  EXPECT_EQ(item->getLocalZOrder(), 2);
  EXPECT_EQ(scene->silhouettePanel->getTag(), 1);
  EXPECT_EQ(scene->slot(k)->getTag(), number) << "the slot fills when the object arrives";
  runner().touchUp(at);

  // Half way through the 0.5 s flight; the 0.3 s that follow take it just past the landing.
  seconds(0.25);
  EXPECT_NE(item->getPosition(), at) << "flying";
  seconds(0.3);
  EXPECT_FALSE(item->isVisible());
  EXPECT_EQ(item->getPosition(), kParked);
  EXPECT_TRUE(showsPicture(scene->slot(k), numbered("HV_Orignal_Items_%d.png", number)));
  // The slot gives up the object's number on landing, which marks it as filled.
  EXPECT_EQ(scene->slot(k)->getTag(), 0);
  EXPECT_FLOAT_EQ(scene->slot(k)->getScale(), slotScale);

  // The sparkle burst 0.1 s after the tap (with a praise 0.2 s later), the slot's sound on arrival.
  const auto sparkle = effectStarts("Sparkle_SFx.mp3");
  ASSERT_EQ(sparkle.size(), 1u);
  EXPECT_NEAR(sparkle[0] - tappedAt, 0.1, kFrame + 1e-9);
  const auto arrived = effectStarts("object tap sparkle.mp3");
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_NEAR(arrived[0] - tappedAt, 0.5, kFrame + 1e-9);
  ASSERT_NE(hnd_HV->smallBurst, nullptr);
  EXPECT_EQ(hnd_HV->smallBurst->getPosition(), at);
}

// Taps that must do nothing at all: no flight, no count, no sound.
TEST_F(HiddenObjectLens, TapsOutsideTheRuleDoNothingNotEvenASound) {
  struct Case {
    const char* what;
    // Where the lens is slid to (none: never moved), and where the finger taps.
    std::function<std::optional<Vec2>(Hidden_Object_View*)> lens;
    std::function<Vec2(Hidden_Object_View*)> finger;
  };
  auto targetAt = [](Hidden_Object_View* s) { return s->object(s->target(1))->getPosition(); };
  // Just beyond the ring's box, sideways towards the middle of the screen.
  auto besideTarget = [&](Hidden_Object_View* s) -> std::optional<Vec2> {
    const Vec2 at = targetAt(s);
    // Half the object's width plus half the scaled ring, and 2 more, leaves a gap of 2 points
    // between the boxes. For an object 90 wide that is 45 + half the ring + 2.
    const float reach = s->object(s->target(1))->getBoundingBox().size.width / 2 +
                        s->ring->getContentSize().width * s->ring->getScaleX() / 2 + 2;
    // Goes towards the centre, left for objects in the right half and right for the others, so the
    // lens stays on the screen.
    return at + Vec2(at.x > 512 ? -reach : reach, 0);
  };
  const Case cases[] = {
      {"a target under the finger, the lens never moved", [](Hidden_Object_View*) { return std::nullopt; },
       targetAt},
      {"a target under the finger, just outside the ring's box", besideTarget, targetAt},
      {"an object that is not a target, in the lens",
       [](Hidden_Object_View* s) -> std::optional<Vec2> { return s->object(nonTarget(s))->getPosition(); },
       [](Hidden_Object_View* s) { return s->object(nonTarget(s))->getPosition(); }},
      {"no object, in the lens", [](Hidden_Object_View*) -> std::optional<Vec2> { return kEmptySpot; },
       [](Hidden_Object_View*) { return kEmptySpot; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened afresh with the same seed for each case, so the targets are the same and the lens
    // starts out parked.
    Hidden_Object_View* scene = open(7);
    ASSERT_NE(scene, nullptr);
    if (const auto lens = c.lens(scene)) slideLensTo(*lens);
    audio().clearPlayed();
    const Vec2 finger = c.finger(scene);
    tap(finger.x, finger.y);
    // Longer than the 0.1 s sparkle delay and the 0.5 s flight, so a late effect of a wrongly
    // accepted tap would be noticed.
    seconds(1);
    EXPECT_EQ(scene->silhouettePanel->getTag(), 0);
    for (Sprite* item : scene->objects) EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
    for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) EXPECT_EQ(scene->slot(k)->getTag(), scene->target(k));
    EXPECT_TRUE(audio().played().empty()) << audio().played().front().name;
  }
}

// The counterpart of the case just outside: 2 points less than touching makes the boxes overlap by
// 2, and the tap counts. Between them they fix the edge of the rule to a few points.
TEST_F(HiddenObjectLens, AnObjectJustInsideTheRingsBoxCanBeTapped) {
  Hidden_Object_View* scene = open(7);
  ASSERT_NE(scene, nullptr);
  Sprite* item = scene->object(scene->target(1));
  const Vec2 at = item->getPosition();
  const float reach =
      item->getBoundingBox().size.width / 2 + scene->ring->getContentSize().width * scene->ring->getScaleX() / 2 - 2;
  slideLensTo(at + Vec2(at.x > 512 ? -reach : reach, 0));
  tap(at.x, at.y);
  EXPECT_EQ(scene->silhouettePanel->getTag(), 1);
  EXPECT_EQ(item->getNumberOfRunningActions(), 1u);
}

TEST_F(HiddenObjectLens, AFoundObjectCannotBeTappedAgainWhileItFliesOrAfterItLands) {
  // A target that overlaps no other object, so that no other one can take the taps.
  const std::set<int> alone{1, 2, 3, 4, 7, 8, 13, 14, 19, 20};
  // The list counts from 0 and target() from 1, so t[1] is the target fetched as target(2) below.
  Hidden_Object_View* scene = openWhere([&](const Targets& t) { return alone.count(t[1]) > 0; });
  ASSERT_NE(scene, nullptr);
  Sprite* item = scene->object(scene->target(2));
  const Vec2 at = item->getPosition();
  findAt(at);
  ASSERT_EQ(scene->silhouettePanel->getTag(), 1);

  // Early in its flight it is still under the lens; a tap on it is ignored.
  frames(6);
  const Vec2 flying = item->getPosition();
  ASSERT_NE(flying, at);
  // The flying object would still satisfy the lens rule. This makes sure that the tap is refused
  // because the object has been found, not because it is out of reach.
  ASSERT_TRUE(item->getBoundingBox().intersectsRect(scene->ring->getBoundingBox()));
  tap(flying.x, flying.y);
  EXPECT_EQ(scene->silhouettePanel->getTag(), 1);

  seconds(0.6);
  ASSERT_EQ(item->getPosition(), kParked);
  audio().clearPlayed();
  // Slides and taps at the old place once more. The object is parked by now, so nothing there may
  // answer, not even with a sound.
  findAt(at);
  seconds(1);
  EXPECT_EQ(scene->silhouettePanel->getTag(), 1);
  EXPECT_TRUE(audio().played().empty());
}

// The topmost object under the finger takes the tap, target or not, and the search does not go on
// to those beneath it.
TEST_F(HiddenObjectLens, WhereObjectsOverlapTheHigherNumberWins) {
  {
    SCOPED_TRACE("both are targets: 11 first, then 5 once 11 has gone");
    Hidden_Object_View* scene = openWhere([](const Targets& t) { return has(t, 5) && has(t, 11); });
    ASSERT_NE(scene, nullptr);
    findAt(kOverlapOf5And11);
    EXPECT_EQ(scene->object(11)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(scene->object(5)->getNumberOfRunningActions(), 0u);
    // After 0.6 s object 11 has landed and is parked, so the same point now belongs to 5.
    seconds(0.6);
    findAt(kOverlapOf5And11);
    EXPECT_EQ(scene->object(5)->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(scene->silhouettePanel->getTag(), 2);
  }
  {
    SCOPED_TRACE("only 5 is a target: 11 takes the tap and nothing happens");
    Hidden_Object_View* scene = openWhere([](const Targets& t) { return has(t, 5) && !has(t, 11); });
    ASSERT_NE(scene, nullptr);
    findAt(kOverlapOf5And11);
    // Object 11 is no target, yet it still covers 5, so the tap ends there and the count stays at
    // 0.
    seconds(0.1);
    EXPECT_EQ(scene->object(5)->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(scene->silhouettePanel->getTag(), 0);
  }
}

// --- Completion ----------------------------------------------------------------------

using HiddenObjectCompletion = HiddenObjectTest;

// Six finds must not complete the level. The seventh does so at the tap itself, before its object
// has landed.
TEST_F(HiddenObjectCompletion, TheSeventhFindShowsTheNextButtonAndTheBigBurst) {
  Hidden_Object_View* scene = open(21);
  ASSERT_NE(scene, nullptr);
  for (int k = 1; k < Hidden_Object_View::kTargetCount; ++k) {
    findAt(scene->object(scene->target(k))->getPosition());
    // Shorter than the 0.5 s flight, so several objects are in the air at once and the finds must
    // not disturb each other.
    seconds(0.2);
  }
  ASSERT_EQ(scene->silhouettePanel->getTag(), 6);
  // Lets the sixth object land first, so that a completion triggered by an arrival would have
  // shown itself.
  seconds(1);
  EXPECT_FALSE(Robot::isShown(HV_stn->nextItem));
  EXPECT_TRUE(audio().playedNamed("View_Complete_Sfx.mp3").empty());

  Sprite* last = scene->object(scene->target(7));
  slideLensTo(last->getPosition());
  const double tappedAt = runner().now();
  runner().touchDown(last->getPosition());
  EXPECT_EQ(scene->silhouettePanel->getTag(), 7);
  EXPECT_TRUE(Robot::isShown(HV_stn->nextItem)) << "shown at the tap, while the object still flies";
  EXPECT_EQ(last->getNumberOfRunningActions(), 1u);
  runner().touchUp(last->getPosition());
  seconds(0.6);
  const auto big = effectStarts("View_Complete_Sfx.mp3");
  ASSERT_EQ(big.size(), 1u);
  EXPECT_NEAR(big[0] - tappedAt, 0.1, kFrame + 1e-9);
  ASSERT_NE(hnd_HV->bigBurst, nullptr);
  EXPECT_EQ(hnd_HV->bigBurst->getPosition(), Vec2(512, 384));
  // By 0.6 s after the last tap the seventh object has landed too, so no slot still holds a
  // number.
  for (int k = 1; k <= Hidden_Object_View::kTargetCount; ++k) EXPECT_EQ(scene->slot(k)->getTag(), 0);
}

// The key is sent to the runner, not to the scene. An open popup shows as open_check at 1 with the
// director paused.
TEST_F(HiddenObjectCompletion, TheBackKeyOpensTheQuitPopupThroughThePanel) {
  ASSERT_NE(open(1), nullptr);
  runner().back();
  EXPECT_EQ(open_check, 1);
  EXPECT_TRUE(Director::getInstance()->isPaused());
}

}  // namespace
}  // namespace stage
