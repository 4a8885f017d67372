/*
 * Checks text labels made from a TrueType font, both by measuring their content size and by
 * reading pixels from a drawn frame. The fixture copies a system font into the test assets, so
 * labels find it by asset name. If the font cannot be opened, the assertion in the set-up fails
 * and the test body is not run.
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
    ASSERT_TRUE(in) << kFontPath << " is missing: install fonts-dejavu-core";
    std::stringstream bytes;
    bytes << in.rdbuf();
    writeAsset("fonts/Test Sans.ttf", bytes.str());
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
      // The label is centred on (32, 32), so half its size lies on each side, with one pixel of
      // slack for soft glyph edges. A width of 30 would accept x from 16 to 48.
      const bool inside = std::abs(x - 32) <= size.width / 2 + 1 && std::abs(y - 32) <= size.height / 2 + 1;
      if (!inside) {
        EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << ", " << y;
      }
      if (p[0] > 200) {
        ++lit;
        EXPECT_NEAR(p[0], p[1], 3);
        EXPECT_EQ(p[2], 0);
      }
    }
  }
  // A blank frame would pass each check in the loop, so this makes sure that text was drawn.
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
  // The width must fall back to zero, with nothing kept from the earlier strings.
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
  // The two labels asking for the same absent font share one entry, while the file that exists but
  // is no font is listed too.
  EXPECT_EQ(FileUtils::getInstance().missingNames(),
            (std::vector<std::string>{"fonts/Nowhere.ttf", "fonts/Broken.ttf"}));
  auto root = Node::create();
  root->addChild(missing);
  EXPECT_PIXEL(at(drawFrame(root.get()), 32, 32), 0, 0, 0, 255);
}

}  // namespace
}  // namespace stage
