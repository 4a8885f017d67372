/*
 * Renders text with FreeType into one white texture and draws it as a tinted quad. Changes to
 * text, font or alignment go through rebuild(), which decodes the UTF-8, measures the lines, then
 * paints the glyphs, so drawing itself does no text work. Faces come from a process-wide library
 * shared by the labels, which is why each rebuild sets the face's pixel size again.
 */
#include "stage/label.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "stage/director.h"
#include "stage/file_utils.h"
#include "stage/log.h"
#include "stage/sprite.h"

namespace stage {

namespace {

// One FreeType library and the faces loaded so far, by file name; a face keeps
// its file's bytes alive because FreeType reads from them.
struct FontFace {
  std::vector<uint8_t> bytes;
  FT_Face face = nullptr;
};

class FontLibrary {
 public:
  static FontLibrary& get() {
    static FontLibrary library;
    return library;
  }
  // The face of a font file, or null (reported missing once) when it does not load.
  FT_Face face(const std::string& file) {
    // A null entry records an earlier failure, so a bad file is neither read nor reported again.
    if (auto it = faces_.find(file); it != faces_.end()) return it->second ? it->second->face : nullptr;
    std::unique_ptr<FontFace> entry;
    if (library_) {
      if (auto bytes = FileUtils::getInstance().getDataFromFile(file, Label::kMaxFontFileSize)) {
        entry = std::make_unique<FontFace>();
        // The bytes move to their final home before FreeType gets a pointer to them; moving the
        // unique_ptr into the map later does not move the buffer.
        entry->bytes = std::move(*bytes);
        if (entry->bytes.empty() ||
            FT_New_Memory_Face(library_, entry->bytes.data(), static_cast<FT_Long>(entry->bytes.size()), 0,
                               &entry->face) != 0) {
          log("font \"%s\" does not load as a TrueType or OpenType font", file.c_str());
          entry.reset();
        }
      }
    }
    if (!entry) FileUtils::getInstance().reportMissing(file);
    FT_Face result = entry ? entry->face : nullptr;
    faces_.emplace(file, std::move(entry));
    return result;
  }

 private:
  FontLibrary() {
    if (FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      log("label: FreeType does not start; labels show nothing");
    }
  }
  ~FontLibrary() {
    // Faces must go before the library that made them. The map is destroyed after this body, so
    // the file bytes outlive the faces.
    for (auto& [name, entry] : faces_)
      if (entry && entry->face) FT_Done_Face(entry->face);
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Library library_ = nullptr;
  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces_;
};

// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte or an impossible lead gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Also catches a sequence cut off by the end of the text, so the loop below cannot read past
    // it. The added 1 lets a single-byte character through at the last position.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps only the lead's payload bits. For E2 82 AC this is 2, then 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<unsigned char>(s[i + k]);
      if ((n >> 6) != 2) ok = false;
      cp = (cp << 6) | (n & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    // After a bad sequence only the lead byte is skipped, so a valid character right behind it is
    // still decoded.
    i += ok ? extra + 1 : 1;
  }
  return out;
}

}  // namespace

RefPtr<Label> Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                   TextHAlignment alignment) {
  auto label = makeRef<Label>();
  label->alignment_ = alignment;
  label->text_ = std::string(text.substr(0, kMaxTextLength));
  label->setTTF(fontFile, fontSize);
  return label;
}

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() = default;

void Label::setString(std::string_view text) {
  // The limit counts bytes. Cutting before the comparison means overlong text with the same
  // beginning does not cause a rebuild.
  text = text.substr(0, kMaxTextLength);
  if (text == text_) return;
  text_ = std::string(text);
  rebuild();
}

void Label::setTTF(std::string_view fontFile, float fontSize) {
  fontFile_ = std::string(fontFile);
  // Clamping would let NaN through, so non-finite sizes are replaced first.
  fontSize_ = std::isfinite(fontSize) ? std::clamp(fontSize, 1.0f, 512.0f) : 12.0f;
  rebuild();
}

void Label::setAlignment(TextHAlignment alignment) {
  if (alignment_ == alignment) return;
  alignment_ = alignment;
  rebuild();
}

// May load the font file if no label has asked for it yet.
bool Label::hasFont() const { return FontLibrary::get().face(fontFile_) != nullptr; }

void Label::rebuild() {
  // Dropped first, so that the early returns below leave nothing to draw.
  texture_ = nullptr;
  FT_Face face = FontLibrary::get().face(fontFile_);
  if (!face) {
    setContentSize(Size::ZERO);
    return;
  }
  const float scale = Director::exists() ? Director::getInstance()->getContentScaleFactor() : 1.0f;
  const auto pixelSize = static_cast<FT_UInt>(std::lround(fontSize_ * scale));
  FT_Set_Pixel_Sizes(face, 0, std::max<FT_UInt>(1, pixelSize));
  // FreeType metrics are in 1/64 pixel, hence the shifts by 6 here and below. The descender is
  // normally negative.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int descender = static_cast<int>(face->size->metrics.descender >> 6);
  const int lineHeight = std::max(1, static_cast<int>(face->size->metrics.height >> 6));
  const bool kerning = FT_HAS_KERNING(face);

  // First pass: each line's glyphs and pen positions.
  struct Glyph {
    FT_UInt index;
    int x;
  };
  struct Line {
    std::vector<Glyph> glyphs;
    int width = 0;
  };
  std::vector<Line> lines(1);
  FT_UInt previous = 0;
  for (char32_t cp : decodeUtf8(text_)) {
    if (cp == '\n') {
      lines.emplace_back();
      previous = 0;
      continue;
    }
    const FT_UInt index = FT_Get_Char_Index(face, cp);
    // Characters the font lacks are left out, except the space, which still moves the pen.
    if (index == 0 && cp != ' ') continue;
    Line& line = lines.back();
    if (kerning && previous && index) {
      FT_Vector delta{};
      FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
      // Kerning moves the pen before the glyph's position is stored; previous is reset at a line
      // break, so pairs never span two lines.
      line.width += static_cast<int>(delta.x >> 6);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
    line.glyphs.push_back({index, line.width});
    line.width += static_cast<int>(face->glyph->advance.x >> 6);
    previous = index;
  }
  int width = 0;
  for (const Line& line : lines) width = std::max(width, line.width);
  // Adds room when the glyph extent exceeds the line spacing. With ascender 19, descender -5,
  // spacing 20 and two lines, the height is 40 + 4 = 44: the second baseline is at 39 and its
  // descenders end at 44.
  const int height = lineHeight * static_cast<int>(lines.size()) + std::max(0, (ascender - descender) - lineHeight);
  if (width <= 0 || height <= 0 || width > kMaxImageDimension || height > kMaxImageDimension) {
    // No texture is made, but the size is kept for layout: empty text still counts as one line and
    // gets its height with zero width.
    setContentSize({width > 0 ? width / scale : 0, lineHeight / scale * lines.size()});
    return;
  }

  // Second pass: coverage into a white, premultiplied picture (rows top down).
  Image image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    const int offset = alignment_ == TextHAlignment::LEFT     ? 0
                       : alignment_ == TextHAlignment::CENTER ? (width - line.width) / 2
                                                              : width - line.width;
    const int baseline = static_cast<int>(l) * lineHeight + ascender;
    for (const Glyph& g : line.glyphs) {
      if (FT_Load_Glyph(face, g.index, FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
      const int left = offset + g.x + face->glyph->bitmap_left;
      // bitmap_top counts upwards from the baseline while picture rows count downwards, so it is
      // subtracted.
      const int top = baseline - face->glyph->bitmap_top;
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const int y = top + static_cast<int>(row);
        // Glyphs may overhang their advance or the line box, so pixels outside the picture are
        // skipped.
        if (y < 0 || y >= height) continue;
        for (unsigned col = 0; col < bitmap.width; ++col) {
          const int x = left + static_cast<int>(col);
          if (x < 0 || x >= width) continue;
          // Rows are pitch bytes apart, which can be more than the bitmap's width.
          const uint8_t coverage = bitmap.buffer[row * bitmap.pitch + col];
          uint8_t* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
          // Taking the larger value keeps a neighbour's pixels where glyph boxes overlap. Equal
          // channels are premultiplied white.
          const uint8_t v = std::max(p[3], coverage);
          p[0] = p[1] = p[2] = p[3] = v;
        }
      }
    }
  }
  texture_ = Texture2D::createWithImage(std::move(image), true, "<label>");
  setContentSize(texture_->getContentSize());
}

void Label::draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) {
  if (!renderer || !texture_ || texture_->isEmpty()) return;
  const Color3B c = getDisplayedColor();
  const Color3B tinted{static_cast<uint8_t>(c.r * textColor_.r / 255), static_cast<uint8_t>(c.g * textColor_.g / 255),
                       static_cast<uint8_t>(c.b * textColor_.b / 255)};
  const auto opacity = static_cast<uint8_t>(getDisplayedOpacity() * textColor_.a / 255);
  if (opacity == 0) return;
  const Color4B colour = premultipliedColor(tinted, opacity);
  const Size size = getContentSize();
  Quad q;
  // The picture's first row is the top of the text, so the bottom corners take v = 1.
  q.bl = {transform.apply({0, 0}), colour, {0, 1}};
  q.br = {transform.apply({size.width, 0}), colour, {1, 1}};
  q.tl = {transform.apply({0, size.height}), colour, {0, 0}};
  q.tr = {transform.apply({size.width, size.height}), colour, {1, 0}};
  renderer->addQuad(QuadState{texture_.get(), nullptr, blend_}, q, getGlobalZOrder());
}

}  // namespace stage
