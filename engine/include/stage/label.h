// Label: a line (or lines) of text drawn with a TrueType font.
//
// The text (UTF-8, '\n' breaks lines) is drawn as one quad a glyph from the
// glyph atlas of its font and pixel size, where FreeType rasterises each glyph
// once for every label that uses it. The text is laid out again only when
// text, font, size or alignment change; drawing just moves the quads. The
// content size is the laid-out text's in points (line height times lines, by
// the widest line), so the anchor places the text like a sprite; glyphs sit on
// whole pixels of that box and are cut to it. Glyphs are white, tinted by the
// text colour and then by the node's displayed colour and opacity. Where two
// glyphs overlap, the second is blended over the first.
//
// Font files are read through FileUtils and cached by name. A font that is
// missing or does not load gives a label with no picture (content size zero)
// and one missing report; characters the font lacks are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/texture.h"

namespace stage {

class GlyphAtlas;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class Label : public Node {
 public:
  // Font files larger than this are refused (bytes).
  static constexpr size_t kMaxFontFileSize = 16u << 20;
  // Longest text that is drawn (bytes); the rest is cut.
  static constexpr size_t kMaxTextLength = 4096;

  // `fontSize` in points.
  static RefPtr<Label> createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                     TextHAlignment alignment = TextHAlignment::LEFT);
  Label();
  ~Label() override;

  void setString(std::string_view text);
  const std::string& getString() const { return text_; }
  void setTTF(std::string_view fontFile, float fontSize);
  const std::string& getFontFile() const { return fontFile_; }
  float getFontSize() const { return fontSize_; }
  void setAlignment(TextHAlignment alignment);
  // The glyph colour (alpha scales the opacity); white by default.
  void setTextColor(Color4B color) { textColor_ = color; }
  Color4B getTextColor() const { return textColor_; }
  // False when the font did not load.
  bool hasFont() const;

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  // The atlas page its first glyph is drawn from (labels of one font and size
  // share it), or null when it draws nothing.
  Texture2D* getTexture() const;

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  void rebuild();

  // One glyph's quad in the node's space (points) and its box on an atlas page (pixels).
  struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
  };
  // Consecutive glyphs from one page, and the texture they last drew with (kept
  // alive for as long as a queued frame may refer to it).
  struct PageRun {
    int page;
    size_t first, count;
    RefPtr<Texture2D> texture;
  };

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 12;
  TextHAlignment alignment_ = TextHAlignment::LEFT;
  Color4B textColor_{255, 255, 255, 255};
  BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
  GlyphAtlas* atlas_ = nullptr;
  std::vector<GlyphQuad> glyphs_;
  std::vector<PageRun> runs_;
  std::vector<Quad> scratch_;
  bool laidOut_ = false;
};

}  // namespace stage
