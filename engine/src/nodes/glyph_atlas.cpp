#include "nodes/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#include "stage/file_utils.h"
#include "stage/gl_context.h"
#include "stage/label.h"
#include "stage/log.h"

namespace stage {

// A loaded font: its file's bytes (FreeType reads from them for as long as the
// face lives), the face, and its atlases by pixel size. The face has one size
// at a time; atlases set theirs before each FreeType call that depends on it.
struct FontFace {
  std::vector<uint8_t> bytes;
  FT_Face face = nullptr;
  unsigned currentSize = 0;
  std::unordered_map<unsigned, std::unique_ptr<GlyphAtlas>> atlases;

  FT_Face sized(unsigned pixelSize) {
    if (currentSize != pixelSize) {
      FT_Set_Pixel_Sizes(face, 0, pixelSize);
      currentSize = pixelSize;
    }
    return face;
  }
};

namespace {

// Pages are this wide at most, unless a single glyph needs more; GLES2
// devices all take 2048.
constexpr int kMaxPageSide = 2048;

int nextPowerOfTwo(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

}  // namespace

GlyphAtlas::GlyphAtlas(FontFace& face, unsigned pixelSize) : face_(face), pixelSize_(pixelSize) {
  FT_Face f = face_.sized(pixelSize_);
  ascender_ = static_cast<int>(f->size->metrics.ascender >> 6);
  descender_ = static_cast<int>(f->size->metrics.descender >> 6);
  lineHeight_ = std::max(1, static_cast<int>(f->size->metrics.height >> 6));
  hasKerning_ = FT_HAS_KERNING(f);
  // About sixteen glyphs a shelf: the digits and signs of a counter fit one.
  pageWidth_ = std::clamp(nextPowerOfTwo(lineHeight_ * 16), 256, kMaxPageSide);
}

const AtlasGlyph* GlyphAtlas::glyph(char32_t codePoint) {
  if (codePoint < 128 && asciiKnown_[codePoint]) return ascii_[codePoint];
  if (codePoint >= 128)
    if (auto it = others_.find(codePoint); it != others_.end()) return it->second;
  const FT_UInt index = FT_Get_Char_Index(face_.face, codePoint);
  const AtlasGlyph* found = index == 0 && codePoint != ' ' ? nullptr : load(index);
  if (codePoint < 128) {
    asciiKnown_[codePoint] = true;
    ascii_[codePoint] = found;
  } else {
    others_.emplace(codePoint, found);
  }
  return found;
}

const AtlasGlyph* GlyphAtlas::load(uint32_t index) {
  if (auto it = glyphs_.find(index); it != glyphs_.end()) return it->second.get();
  FT_Face f = face_.sized(pixelSize_);
  std::unique_ptr<AtlasGlyph> made;
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
    made = std::make_unique<AtlasGlyph>();
    made->index = index;
    made->advance = static_cast<int>(f->glyph->advance.x >> 6);
    // A glyph that does not render keeps its advance and draws nothing.
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0 && f->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY &&
        f->glyph->bitmap.width > 0 && f->glyph->bitmap.rows > 0) {
      const FT_Bitmap& bitmap = f->glyph->bitmap;
      const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
      int page = 0, x = 0, y = 0;
      if (place(w + 2 * kPadding, h + 2 * kPadding, page, x, y)) {
        made->left = f->glyph->bitmap_left;
        made->top = f->glyph->bitmap_top;
        made->width = w;
        made->height = h;
        made->page = page;
        made->x = x + kPadding;
        made->y = y + kPadding;
        Page& p = pages_[page];
        for (int row = 0; row < h; ++row)
          std::memcpy(&p.coverage[static_cast<size_t>(made->y + row) * p.width + made->x],
                      bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, w);
        p.dirty = true;
        ++rasterised_;
      }
    }
  }
  const AtlasGlyph* result = made.get();
  glyphs_.emplace(index, std::move(made));
  return result;
}

bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
  if (w > kMaxImageDimension || h > kMaxImageDimension) return false;
  if (!pages_.empty()) {
    Page& p = pages_.back();
    // On the current shelf, or on a new one below it.
    if (p.shelfX + w > p.width) {
      p.shelfY += p.shelfHeight;
      p.shelfX = 0;
      p.shelfHeight = 0;
    }
    if (p.shelfX + w <= p.width && grow(p, p.shelfY + h)) {
      page = static_cast<int>(pages_.size()) - 1;
      x = p.shelfX;
      y = p.shelfY;
      p.shelfX += w;
      p.shelfHeight = std::max(p.shelfHeight, h);
      return true;
    }
  }
  Page fresh;
  fresh.width = std::max(pageWidth_, nextPowerOfTwo(w));
  pages_.push_back(std::move(fresh));
  Page& p = pages_.back();
  if (!grow(p, h)) {
    pages_.pop_back();
    return false;
  }
  page = static_cast<int>(pages_.size()) - 1;
  x = 0;
  y = 0;
  p.shelfX = w;
  p.shelfHeight = h;
  return true;
}

bool GlyphAtlas::grow(Page& page, int neededHeight) {
  if (neededHeight <= page.height) return true;
  const int limit = std::max(kMaxPageSide, nextPowerOfTwo(neededHeight));
  int height = std::max(page.height, 16);
  while (height < neededHeight) height *= 2;
  // A page taller than the limit is not made: the glyph goes to a new page.
  if (height > limit || (page.height > 0 && height > kMaxPageSide)) return false;
  page.coverage.resize(static_cast<size_t>(page.width) * height, 0);
  page.height = height;
  page.dirty = true;
  return true;
}

int GlyphAtlas::kerning(uint32_t left, uint32_t right) {
  if (!hasKerning_ || left == 0 || right == 0) return 0;
  const uint64_t key = (uint64_t{left} << 32) | right;
  if (auto it = kerning_.find(key); it != kerning_.end()) return it->second;
  FT_Vector delta{};
  FT_Get_Kerning(face_.sized(pixelSize_), left, right, FT_KERNING_DEFAULT, &delta);
  const int pixels = static_cast<int>(delta.x >> 6);
  kerning_.emplace(key, pixels);
  return pixels;
}

Texture2D* GlyphAtlas::pageTexture(int index) {
  Page& page = pages_[index];
  // A texture belongs to the GL context it was uploaded in; another one (a new
  // window, or the same context given back after it was lost) gets its own
  // from the same coverage.
  const void* context = currentGLContext();
  const uint32_t generation = glContextGeneration();
  if (page.dirty || !page.texture || (page.texture->isUploaded() && context != page.context) ||
      generation != page.generation) {
    // White glyphs, premultiplied: every channel is the coverage.
    Image image;
    image.width = page.width;
    image.height = page.height;
    image.pixels.resize(page.coverage.size() * 4);
    uint8_t* out = image.pixels.data();
    for (const uint8_t c : page.coverage) {
      out[0] = out[1] = out[2] = out[3] = c;
      out += 4;
    }
    page.texture = Texture2D::createWithImage(std::move(image), true, "<glyphs>");
    // The coverage is kept here: a lost context's page is made again from it.
    page.texture->setKeepPixels(false);
    page.dirty = false;
    page.context = context;
    page.generation = generation;
  }
  return page.texture.get();
}

// --- FontLibrary ------------------------------------------------------------------

struct FontLibrary::Impl {
  FT_Library library = nullptr;
  std::unordered_map<std::string, std::unique_ptr<FontFace>> faces;
};

FontLibrary& FontLibrary::get() {
  static FontLibrary library;
  return library;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) {
    impl_->library = nullptr;
    log("label: FreeType does not start; labels show nothing");
  }
}

FontLibrary::~FontLibrary() {
  for (auto& [name, entry] : impl_->faces) {
    if (!entry) continue;
    // Atlases go before the face they read from.
    entry->atlases.clear();
    if (entry->face) FT_Done_Face(entry->face);
  }
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

FontFace* FontLibrary::face(const std::string& file) {
  if (auto it = impl_->faces.find(file); it != impl_->faces.end()) return it->second.get();
  std::unique_ptr<FontFace> entry;
  if (impl_->library) {
    if (auto bytes = FileUtils::getInstance().getDataFromFile(file, Label::kMaxFontFileSize)) {
      entry = std::make_unique<FontFace>();
      entry->bytes = std::move(*bytes);
      if (entry->bytes.empty() ||
          FT_New_Memory_Face(impl_->library, entry->bytes.data(), static_cast<FT_Long>(entry->bytes.size()), 0,
                             &entry->face) != 0) {
        log("font \"%s\" does not load as a TrueType or OpenType font", file.c_str());
        entry.reset();
      }
    }
  }
  if (!entry) FileUtils::getInstance().reportMissing(file);
  FontFace* result = entry.get();
  impl_->faces.emplace(file, std::move(entry));
  return result;
}

bool FontLibrary::hasFont(const std::string& file) { return face(file) != nullptr; }

GlyphAtlas* FontLibrary::atlas(const std::string& file, unsigned pixelSize) {
  FontFace* f = face(file);
  if (!f) return nullptr;
  auto& slot = f->atlases[pixelSize];
  if (!slot) slot = std::make_unique<GlyphAtlas>(*f, pixelSize);
  return slot.get();
}

}  // namespace stage
