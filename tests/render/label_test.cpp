/*
 * Draws text labels into small frames and checks their measured size, their pixels and the glyph
 * atlas behind them. The fixture copies a system font into the test's assets, and labels name that
 * copy together with a size. Tests about drawing put a label under a root node, render it with
 * drawFrame and examine the returned image. Tests about layout or caching mostly read the content
 * size, the texture pointer and the texture's content id, which changes when the atlas picture
 * does.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render_fixture.h"
#include "stage/label.h"

namespace stage {
namespace {

using testing::RenderTest;

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class LabelDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    std::ifstream in(kFontPath, std::ios::binary);
    // A fatal failure in SetUp keeps the test body from running, so a machine without the font
    // reports this one cause.
    ASSERT_TRUE(in) << kFontPath << " is missing: install fonts-dejavu-core";
    std::stringstream bytes;
    bytes << in.rdbuf();
    writeAsset("fonts/Test Sans.ttf", bytes.str());
  }

  // The columns of lit pixels in rows [y0, y1) of a frame (design points).
  static std::pair<int, int> litColumns(const Image& frame, int y0, int y1) {
    // Both stay -1 when no pixel in the rows is lit, so callers must check for that before
    // comparing columns.
    int first = -1, last = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (at(frame, x, y)[0] > 128) {
          // A later row may reach further left than an earlier one, hence the minimum: rows lit at
          // 9 to 12 and 7 to 10 give {7, 12}.
          first = first < 0 ? x : std::min(first, x);
          last = std::max(last, x);
        }
    return {first, last};
  }
};

TEST_F(LabelDrawing, DrawsTextInItsColourAndMatchesTheReferencePicture) {
  auto label = Label::createWithTTF("Hi 7", "fonts/Test Sans.ttf", 20);
  ASSERT_TRUE(label->hasFont());
  label->setPosition(32, 32);
  label->setTextColor({255, 255, 0, 255});
  auto root = Node::create();
  root->addChild(label);
  const Size size = label->getContentSize();
  EXPECT_GT(size.width, 25);
  EXPECT_LT(size.width, 50);
  EXPECT_GT(size.height, 18);
  const Image frame = drawFrame(root.get());
  // Yellow glyph pixels inside the box, nothing outside it.
  int lit = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto p = at(frame, x, y);
      // The label is centred on (32, 32), with one pixel of slack for soft edges: a width of 40
      // allows columns 11 to 53.
      const bool inside = std::abs(x - 32) <= size.width / 2 + 1 && std::abs(y - 32) <= size.height / 2 + 1;
      if (!inside) {
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << ", " << y;
      }
      // Only nearly full pixels are judged for colour; the dimmer ones at glyph edges are passed
      // over.
      if (p[0] > 200) {
        ++lit;
        EXPECT_NEAR(p[0], p[1], 3);
        EXPECT_EQ(p[2], 0);
      }
    }
  }
  // Without a minimum count, a blank frame would pass the colour checks above.
  EXPECT_GT(lit, 40);
  expectMatchesGolden(frame, "label.png");
}

TEST_F(LabelDrawing, ChangingTheTextChangesItsSize) {
  auto label = Label::createWithTTF("0%", "fonts/Test Sans.ttf", 16);
  const float narrow = label->getContentSize().width;
  label->setString("100%");
  EXPECT_GT(label->getContentSize().width, narrow);
  EXPECT_EQ(label->getString(), "100%");
  label->setString("two\nlines");
  EXPECT_GT(label->getContentSize().height, 30);
  // Bytes that are not UTF-8 draw a replacement glyph, or nothing, but never crash.
  label->setString(std::string("\xff\xfe\xc3", 3));
  label->setString("");
  EXPECT_EQ(label->getContentSize().width, 0);
}

TEST_F(LabelDrawing, AMissingFontGivesAnEmptyLabelAndOneMissingReport) {
  writeAsset("fonts/Broken.ttf", std::string("not a font"));
  auto missing = Label::createWithTTF("text", "fonts/Nowhere.ttf", 20);
  auto again = Label::createWithTTF("text", "fonts/Nowhere.ttf", 20);
  auto broken = Label::createWithTTF("text", "fonts/Broken.ttf", 20);
  EXPECT_FALSE(missing->hasFont());
  EXPECT_EQ(missing->getContentSize(), Size(0, 0));
  EXPECT_EQ(broken->getContentSize(), Size(0, 0));
  // The font asked for twice is listed once, and a file that exists but is not a font is listed
  // too, in the order of asking.
  EXPECT_EQ(FileUtils::getInstance().missingNames(),
            (std::vector<std::string>{"fonts/Nowhere.ttf", "fonts/Broken.ttf"}));
  auto root = Node::create();
  root->addChild(missing);
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
}

TEST_F(LabelDrawing, LabelsOfOneFontAndSizeDrawFromOneAtlasThatOnlyNewGlyphsChange) {
  auto counter = Label::createWithTTF("10%", "fonts/Test Sans.ttf", 17);
  auto other = Label::createWithTTF("0", "fonts/Test Sans.ttf", 17);
  auto bigger = Label::createWithTTF("10%", "fonts/Test Sans.ttf", 19);
  Texture2D* atlas = counter->getTexture();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(other->getTexture(), atlas);
  EXPECT_NE(bigger->getTexture(), atlas);
  // Glyphs it has already: the same picture, nothing rasterised or uploaded again.
  const uint64_t content = atlas->getContentId();
  counter->setString("01%");
  // "other" began with only "0"; the "1" it needs now was put in the atlas by "counter".
  other->setString("100");
  EXPECT_EQ(counter->getTexture(), atlas);
  EXPECT_EQ(counter->getTexture()->getContentId(), content);
  // A new glyph gives the page a new picture, for both labels.
  counter->setString("2%");
  EXPECT_NE(counter->getTexture()->getContentId(), content);
  // Compares the two labels' current textures, not the saved pointer, so the check also holds if
  // the new glyph led to another texture object.
  EXPECT_EQ(other->getTexture(), counter->getTexture());
  // Setting the same font and size again lays nothing out again.
  const Size size = counter->getContentSize();
  counter->setTTF("fonts/Test Sans.ttf", 17);
  EXPECT_EQ(counter->getContentSize(), size);
}

TEST_F(LabelDrawing, EachLineIsAlignedInTheWidestLinesBox) {
  struct Case {
    TextHAlignment alignment;
    const char* name;
  };
  for (const Case c : {Case{TextHAlignment::LEFT, "left"}, Case{TextHAlignment::CENTER, "centre"},
                       Case{TextHAlignment::RIGHT, "right"}}) {
    SCOPED_TRACE(c.name);
    // A short line over a long one, the box's left edge at x = 4.
    auto label = Label::createWithTTF("l\nHHHH", "fonts/Test Sans.ttf", 14, c.alignment);
    label->setAnchorPoint({0, 0});
    label->setPosition(4, 4);
    auto root = Node::create();
    root->addChild(label);
    const Size size = label->getContentSize();
    ASSERT_GT(size.width, 30);
    const Image frame = drawFrame(root.get());
    // Rows count upwards from the bottom, so the second line, "HHHH", lies in the lower half. With
    // a height of 32 the long line is sought in rows 4 to 19 and the short one in rows 20 to 35.
    const auto [longFirst, longLast] = litColumns(frame, 4, 4 + int(size.height / 2));
    const auto [shortFirst, shortLast] = litColumns(frame, 4 + int(size.height / 2), 4 + int(size.height));
    // An unlit line would give -1, which would pass the left-aligned comparison below.
    ASSERT_GE(shortFirst, 0);
    ASSERT_GE(longFirst, 0);
    const float shortMiddle = (shortFirst + shortLast) / 2.0f, longMiddle = (longFirst + longLast) / 2.0f;
    if (c.alignment == TextHAlignment::LEFT) { EXPECT_LE(shortFirst, longFirst + 1); }
    if (c.alignment == TextHAlignment::CENTER) { EXPECT_NEAR(shortMiddle, longMiddle, 2); }
    if (c.alignment == TextHAlignment::RIGHT) { EXPECT_GE(shortLast, longLast - 2); }
    EXPECT_GE(longFirst, 4);
    EXPECT_LE(longLast, 4 + size.width);
  }
}

TEST_F(LabelDrawing, BetweenPixelsItsGlyphsSpreadIntoTheirNeighboursWithoutLosingInk) {
  // Linear sampling moves ink half into the next pixel; none of it may be cut off at a glyph's edge.
  auto inkAt = [this](Vec2 position) {
    auto label = Label::createWithTTF("Hi 7", "fonts/Test Sans.ttf", 20);
    label->setAnchorPoint({0, 0});
    label->setPosition(position);
    auto root = Node::create();
    root->addChild(label);
    const Image frame = drawFrame(root.get());
    long ink = 0;
    // Adds up the red byte of each four-byte pixel. Moving half a pixel both ways splits a lone
    // 200 into four pixels of 50, leaving the sum as it was.
    for (size_t i = 0; i < frame.pixels.size(); i += 4) ink += frame.pixels[i];
    return ink;
  };
  const long whole = inkAt({10, 20});
  // Also keeps the ratio below from dividing by zero.
  ASSERT_GT(whole, 0);
  EXPECT_NEAR(double(inkAt({10.5f, 20.5f})) / whole, 1.0, 0.02);
}

TEST_F(LabelDrawing, ALabelLooksTheSameAfterItsAtlasPageGrew) {
  auto label = Label::createWithTTF("Hi", "fonts/Test Sans.ttf", 23);
  label->setPosition(32, 32);
  auto root = Node::create();
  root->addChild(label);
  const Image before = drawFrame(root.get());
  const uint64_t content = label->getTexture()->getContentId();
  // Hundreds of other glyphs at the same size: the page gets taller (or a new one starts).
  std::string many;
  // These 512 code points all take two bytes in UTF-8: 0x100 becomes C4 80 and 0x2FF becomes CB
  // BF.
  for (char32_t cp = 0x100; cp < 0x300; ++cp) {
    many += static_cast<char>(0xC0 | (cp >> 6));
    many += static_cast<char>(0x80 | (cp & 0x3F));
  }
  auto crowd = Label::createWithTTF(many, "fonts/Test Sans.ttf", 23);
  ASSERT_GT(crowd->getContentSize().width, 1000);
  // The crowd gets its own root, so that it fills the atlas without appearing in the picture being
  // compared.
  auto alone = Node::create();
  alone->addChild(crowd);
  drawFrame(alone.get());
  // Shows that the label's atlas really changed; otherwise equal pictures would prove nothing.
  EXPECT_NE(label->getTexture()->getContentId(), content);
  const Image after = drawFrame(root.get());
  int differing = 0;
  // The bytes are promoted to int before subtracting, so a negative difference does not wrap; a
  // difference of 1 is let through as rounding.
  for (size_t i = 0; i < after.pixels.size(); ++i) differing += std::abs(after.pixels[i] - before.pixels[i]) > 1;
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace stage
