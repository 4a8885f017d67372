/*
 * Lays out UTF-8 text as quads over the pages of a shared glyph atlas and queues them with the
 * node's transform and colour. A change of text, font or alignment lays the whole text out again:
 * one pass finds pen positions and line widths in pixels, a second aligns the lines and stores
 * quads in points, grouped into runs by page. Drawing only transforms those stored quads, so it
 * relies on the atlas pointer and the runs from the last layout.
 */
#include "stage/label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/sprite.h"

#include "nodes/glyph_atlas.h"

namespace stage {

namespace {

// The code point starting at s[i], moving i past it; bytes that are not UTF-8
// become U+FFFD, one byte at a time.
char32_t nextCodePoint(std::string_view s, size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that cannot
  // start a sequence.
  const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
    ++i;
    return 0xFFFD;
  }
  // The mask keeps the lead byte's payload. For E2 82 AC, extra is 2 and the mask 0x0F: 2, then
  // 0x82, then 0x20AC.
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const auto n = static_cast<unsigned char>(s[i + k]);
    if ((n >> 6) != 2) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (n & 0x3F);
  }
  i += extra + 1;
  return cp;
}

}  // namespace

RefPtr<Label> Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                   TextHAlignment alignment) {
  auto label = makeRef<Label>();
  label->alignment_ = alignment;
  // Text and alignment are set directly, so that setTTF below does the only layout. The length
  // limit counts bytes, not characters.
  label->text_ = std::string(text.substr(0, kMaxTextLength));
  label->setTTF(fontFile, fontSize);
  return label;
}

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() = default;

void Label::setString(std::string_view text) {
  // Cut before comparing, so an overlong text whose kept part is unchanged causes no new layout.
  text = text.substr(0, kMaxTextLength);
  if (text == text_) return;
  text_ = std::string(text);
  rebuild();
}

void Label::setTTF(std::string_view fontFile, float fontSize) {
  const float size = std::isfinite(fontSize) ? std::clamp(fontSize, 1.0f, 512.0f) : 12.0f;
  // Without laidOut_, a first call that happens to match the initial font and size would never lay
  // the text out.
  if (laidOut_ && fontFile == fontFile_ && size == fontSize_) return;
  fontFile_ = std::string(fontFile);
  fontSize_ = size;
  rebuild();
}

void Label::setAlignment(TextHAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  rebuild();
}

bool Label::hasFont() const { return FontLibrary::get().hasFont(fontFile_); }

Texture2D* Label::getTexture() const {
  return atlas_ && !runs_.empty() ? atlas_->pageTexture(runs_.front().page) : nullptr;
}

void Label::rebuild() {
  laidOut_ = true;
  glyphs_.clear();
  runs_.clear();
  const float scale = Director::exists() ? Director::getInstance()->getContentScaleFactor() : 1.0f;
  // Glyphs are rasterised at screen resolution: size 24 at scale 1.5 uses a 36 pixel atlas, and
  // results are divided by the scale to get points.
  const auto pixelSize = static_cast<unsigned>(std::max(1L, std::lround(fontSize_ * scale)));
  atlas_ = FontLibrary::get().atlas(fontFile_, pixelSize);
  if (!atlas_) {
    setContentSize(Size::ZERO);
    return;
  }
  const int ascender = atlas_->ascender();
  const int descender = atlas_->descender();
  const int lineHeight = atlas_->lineHeight();

  // First pass: each glyph's line and pen position, and each line's width
  // (pixels). Kept between calls: labels are laid out on the main thread only.
  struct Placed {
    const AtlasGlyph* glyph;
    int x;
    int line;
  };
  static std::vector<Placed> placed;
  static std::vector<int> lineWidths;
  placed.clear();
  // There is one line even for empty text, so back() below is valid.
  lineWidths.assign(1, 0);
  uint32_t previous = 0;
  for (size_t i = 0; i < text_.size();) {
    const char32_t cp = nextCodePoint(text_, i);
    if (cp == '\n') {
      lineWidths.push_back(0);
      previous = 0;
      continue;
    }
    const AtlasGlyph* g = atlas_->glyph(cp);
    // A skipped code point leaves previous alone, so its neighbours are kerned as a pair.
    if (!g) continue;
    int& width = lineWidths.back();
    // Kerning moves the pen before the glyph is placed: after an advance of 10, a kerning of -1
    // puts the next glyph at 9.
    if (previous) width += atlas_->kerning(previous, g->index);
    placed.push_back({g, width, static_cast<int>(lineWidths.size()) - 1});
    width += g->advance;
    previous = g->index;
  }
  const auto lines = static_cast<int>(lineWidths.size());
  const int width = *std::max_element(lineWidths.begin(), lineWidths.end());
  // The last line needs room for its full ascent and descent. With line height 20, ascender 18 and
  // descender -5, three lines take 60 + 3 = 63 pixels.
  const int height = lineHeight * lines + std::max(0, (ascender - descender) - lineHeight);
  if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
    // No quads are made here, but the size keeps the height of the lines, so empty text is still
    // one line tall.
    setContentSize({width > 0 ? width / scale : 0, lineHeight / scale * lines});
    return;
  }
  setContentSize({width / scale, height / scale});

  // Second pass: a quad a visible glyph, on whole pixels of the box (rows from
  // its top) and cut to it, in the node's space (points, y up).
  for (const Placed& p : placed) {
    const AtlasGlyph& g = *p.glyph;
    if (g.width <= 0 || g.height <= 0) continue;
    const int lineWidth = lineWidths[p.line];
    // In a box 100 wide, a line of 61 starts at 0, 19 or 39.
    const int offset = alignment_ == TextHAlignment::LEFT     ? 0
                       : alignment_ == TextHAlignment::CENTER ? (width - lineWidth) / 2
                                                              : width - lineWidth;
    const int baseline = p.line * lineHeight + ascender;
    // The quad takes in the empty pixel round the glyph: a label between
    // pixels samples its glyphs' edges half into their neighbours, as a
    // picture of the whole text would.
    const int pad = GlyphAtlas::kPadding;
    const int left = offset + p.x + g.left - pad, top = baseline - g.top - pad;
    const int x0 = std::max(left, 0), x1 = std::min(left + g.width + 2 * pad, width);
    const int y0 = std::max(top, 0), y1 = std::min(top + g.height + 2 * pad, height);
    if (x0 >= x1 || y0 >= y1) continue;
    const int u = g.x - pad, v = g.y - pad;
    // Rows flip to y up: in a height of 63, rows 4 to 20 become y 43 to 59 before scaling. Texture
    // pixels shift by what was cut: with left at -2, x0 is 0 and sampling starts 2 pixels further
    // in.
    glyphs_.push_back({x0 / scale, (height - y1) / scale, x1 / scale, (height - y0) / scale, float(u + x0 - left),
                       float(v + y0 - top), float(u + x1 - left), float(v + y1 - top)});
    // Only neighbouring quads share a run, so pages 0, 0, 1, 0 give three runs and the text order
    // is kept.
    if (runs_.empty() || runs_.back().page != g.page) runs_.push_back({g.page, glyphs_.size() - 1, 0, nullptr});
    ++runs_.back().count;
  }
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || !atlas_ || glyphs_.empty()) return;
  const Color3B c = getDisplayedColor();
  const Color3B tinted{static_cast<uint8_t>(c.r * textColor_.r / 255), static_cast<uint8_t>(c.g * textColor_.g / 255),
                       static_cast<uint8_t>(c.b * textColor_.b / 255)};
  // The two alphas multiply: 128 and 128 give 64.
  const auto opacity = static_cast<uint8_t>(getDisplayedOpacity() * textColor_.a / 255);
  if (opacity == 0) return;
  const Color4B colour = premultipliedColor(tinted, opacity);
  const AffineTransform& t = transform;
  for (PageRun& run : runs_) {
    // Asked for at each draw, since glyphs added for other labels can make the page's texture
    // anew.
    if (Texture2D* page = atlas_->pageTexture(run.page); page != run.texture.get()) run.texture.reset(page);
    // A page can grow taller after the layout, so quads hold pixel places and are divided by the
    // page's present size here.
    const float su = 1.0f / atlas_->pageWidth(run.page), sv = 1.0f / atlas_->pageHeight(run.page);
    scratch_.resize(run.count);
    for (size_t i = 0; i < run.count; ++i) {
      const GlyphQuad& g = glyphs_[run.first + i];
      // The corners share their terms: x's and y's contributions, once each.
      const float ax0 = t.a * g.x0 + t.tx, ax1 = t.a * g.x1 + t.tx, bx0 = t.b * g.x0 + t.ty, bx1 = t.b * g.x1 + t.ty;
      const float cy0 = t.c * g.y0, cy1 = t.c * g.y1, dy0 = t.d * g.y0, dy1 = t.d * g.y1;
      const float u0 = g.u0 * su, u1 = g.u1 * su, v0 = g.v0 * sv, v1 = g.v1 * sv;
      Quad& q = scratch_[i];
      // Texture rows run top down while y runs up, so the bottom corners take v1.
      q.bl = {{ax0 + cy0, bx0 + dy0}, colour, {u0, v1}};
      q.br = {{ax1 + cy0, bx1 + dy0}, colour, {u1, v1}};
      q.tl = {{ax0 + cy1, bx0 + dy1}, colour, {u0, v0}};
      q.tr = {{ax1 + cy1, bx1 + dy1}, colour, {u1, v0}};
    }
    renderer->addQuads(QuadState{run.texture.get(), nullptr, blend_}, scratch_.data(), run.count, getGlobalZOrder());
  }
}

}  // namespace stage
