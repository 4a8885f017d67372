// Glyph atlas: the glyphs of one font at one pixel size, each rasterised once
// with FreeType into pages of a shared picture that labels draw quads from.
//
// A glyph is loaded and rendered the first time a text asks for it; after
// that, laying out a text is table look-ups (glyph, advance, kerning) with no
// FreeType call at all. Pages hold coverage (one byte a pixel) with one empty
// pixel round every glyph, so that linear sampling of a scaled or moved label
// never picks up a neighbour. A page grows downwards as glyphs arrive (its
// width is fixed, so glyphs keep their pixel places) and a full page starts
// another; its texture is made again, from the coverage, only when it is next
// drawn after it gained glyphs.
//
// Fonts and their atlases live for the whole process (FontLibrary); they are
// small next to the pictures (the game's labels use a handful of glyphs at two
// sizes). Not thread-safe: labels are made and laid out on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stage/ref.h"
#include "stage/texture.h"

namespace stage {

struct FontFace;

// One glyph as a text places it: pen advance and the rendered coverage's box
// relative to the pen on the baseline, all in pixels.
struct AtlasGlyph {
  uint32_t index = 0;  // the font's glyph index (0 may be the font's "missing" glyph)
  int advance = 0;
  int left = 0, top = 0;  // FreeType's bitmap_left and bitmap_top: from the pen, top up
  int width = 0, height = 0;
  int page = 0, x = 0, y = 0;  // where its coverage sits, from the page's top-left corner
};

class GlyphAtlas {
 public:
  // Empty pixels round each glyph's coverage on its page.
  static constexpr int kPadding = 1;

  GlyphAtlas(FontFace& face, unsigned pixelSize);
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  // Line metrics of the font at this size (pixels; the descender is negative).
  int ascender() const { return ascender_; }
  int descender() const { return descender_; }
  int lineHeight() const { return lineHeight_; }

  // The glyph of a code point, rasterised into a page the first time; null
  // when the font has none (a space without a glyph takes the font's glyph 0,
  // for its advance) or it does not load.
  const AtlasGlyph* glyph(char32_t codePoint);
  // The kerning between two glyph indices, in whole pixels (0 for fonts without it).
  int kerning(uint32_t left, uint32_t right);

  // The texture of a page, made again first when the page gained glyphs
  // since it was last made.
  Texture2D* pageTexture(int page);
  int pageWidth(int page) const { return pages_[page].width; }
  int pageHeight(int page) const { return pages_[page].height; }
  size_t pageCount() const { return pages_.size(); }
  // Glyphs rasterised so far (each at most once).
  size_t rasterisedGlyphs() const { return rasterised_; }

 private:
  struct Page {
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // width * height, rows top down
    // Shelves: glyphs fill rows left to right; a row is as tall as its tallest glyph.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    RefPtr<Texture2D> texture;
    const void* context = nullptr;  // the GL context current when the texture was made
    uint32_t generation = 0;        // and its generation (a lost context's pages are made again)
    bool dirty = false;
  };
  const AtlasGlyph* load(uint32_t index);
  // A place for a w x h box (padding included): page and its top-left corner.
  bool place(int w, int h, int& page, int& x, int& y);
  bool grow(Page& page, int neededHeight);

  FontFace& face_;
  unsigned pixelSize_;
  int ascender_ = 0, descender_ = 0, lineHeight_ = 1;
  bool hasKerning_ = false;
  int pageWidth_ = 256;
  std::vector<Page> pages_;
  size_t rasterised_ = 0;
  // Code points below 128 are looked up in a table, the others in a map;
  // both point into glyphs_ (by glyph index), whose nodes do not move.
  const AtlasGlyph* ascii_[128] = {};
  bool asciiKnown_[128] = {};
  std::unordered_map<char32_t, const AtlasGlyph*> others_;
  std::unordered_map<uint32_t, std::unique_ptr<AtlasGlyph>> glyphs_;
  std::unordered_map<uint64_t, int> kerning_;
};

// The fonts loaded so far, by file name, and their atlases by pixel size.
class FontLibrary {
 public:
  static FontLibrary& get();
  // Whether a font file loads (reported missing once when it does not).
  bool hasFont(const std::string& file);
  // The atlas of a font file at a pixel size, or null when the font does not load.
  GlyphAtlas* atlas(const std::string& file, unsigned pixelSize);

  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

 private:
  FontLibrary();
  ~FontLibrary();
  FontFace* face(const std::string& file);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace stage
