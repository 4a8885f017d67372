// Label: a line (or lines) of text drawn with a TrueType font.
//
// The text (UTF-8, '\n' breaks lines) is rasterised with FreeType into one
// texture whenever text, font or size change; the content size is the size of
// that picture in points (line height times lines, by the widest line), so the
// anchor places the text like a sprite. Glyphs are white, tinted by the text
// colour and then by the node's displayed colour and opacity.
//
// Font files are read through FileUtils and cached by name. A font that is
// missing or does not load gives a label with no picture (content size zero)
// and one missing report; characters the font lacks are skipped.
#pragma once

#include <string>
#include <string_view>

#include "stage/node.h"
#include "stage/renderer.h"
#include "stage/texture.h"

namespace stage {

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
  Texture2D* getTexture() const { return texture_.get(); }

  void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

 private:
  void rebuild();

  std::string text_;
  std::string fontFile_;
  float fontSize_ = 12;
  TextHAlignment alignment_ = TextHAlignment::LEFT;
  Color4B textColor_{255, 255, 255, 255};
  BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
  RefPtr<Texture2D> texture_;
};

}  // namespace stage
