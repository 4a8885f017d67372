// What a texture keeps of a decoded picture: the box of its visible pixels
// (scanned a few pixels at a time) and that box premultiplied, cut straight
// out of the decoder's buffer. Both against the plain pixel-by-pixel answer.
// And the decoder that reads a picture a row at a time, against the
// whole-picture decoder and the crop of what it gives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "stage/image.h"

namespace stage {
namespace {

// The box the alpha bytes give, one pixel at a time.
PixelBox visibleByHand(const Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.at(x, y)[3]) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  return x1 < 0 ? PixelBox{} : PixelBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Image transparent(int w, int h) { return {w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0)}; }

TEST(PictureScan, TheVisibleBoxIsFoundWhereverItsEdgesFall) {
  // Every odd and even width, with one or two visible pixels at every column,
  // a row with nothing but colour (alpha 0 does not count) and one pixel of alpha 1.
  for (int w = 1; w <= 9; ++w)
    for (int a = 0; a < w; ++a)
      for (int b = a; b < w; ++b) {
        Image image = transparent(w, 3);
        image.pixels[(size_t(w) * 0 + 0) * 4] = 255;  // colour without alpha
        image.pixels[(size_t(w) * 1 + a) * 4 + 3] = 1;
        image.pixels[(size_t(w) * 2 + b) * 4 + 3] = 200;
        EXPECT_EQ(visibleBounds(image), visibleByHand(image)) << w << " " << a << " " << b;
      }
  EXPECT_EQ(visibleBounds(transparent(7, 4)), PixelBox{});
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    const int w = 1 + int(random() % 40), h = 1 + int(random() % 20);
    Image image = transparent(w, h);
    for (int n = int(random() % 5); n > 0; --n)
      image.pixels[(random() % (size_t(w) * h)) * 4 + 3] = uint8_t(1 + random() % 255);
    EXPECT_EQ(visibleBounds(image), visibleByHand(image)) << round;
  }
}

TEST(PictureScan, APremultipliedCropIsTheCropOfThePremultipliedPicture) {
  std::mt19937 random(11);
  Image image{13, 9, std::vector<uint8_t>(13 * 9 * 4)};
  for (uint8_t& byte : image.pixels) byte = uint8_t(random());
  for (size_t i = 3; i < image.pixels.size(); i += 16) image.pixels[i] = 255;  // some opaque
  for (size_t i = 7; i < image.pixels.size(); i += 20) image.pixels[i] = 0;    // some clear
  Image premultiplied = image;
  premultiplyAlpha(premultiplied);
  for (const PixelBox box : {PixelBox{0, 0, 13, 9}, PixelBox{3, 2, 5, 4}, PixelBox{12, 8, 1, 1}}) {
    const Image cut = premultipliedCrop(image, box);
    const Image want = cropImage(premultiplied, box);
    EXPECT_EQ(cut.width, want.width);
    EXPECT_EQ(cut.height, want.height);
    EXPECT_EQ(cut.pixels, want.pixels);
  }
  // A box outside the picture gives nothing, as a crop does.
  EXPECT_TRUE(premultipliedCrop(image, PixelBox{10, 0, 4, 1}).empty());
}


// --- The row decoder ------------------------------------------------------------

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// How a test PNG is written: the filter of row y is filters[y % size], the
// image data is cut into chunks of `piece` bytes (0: one chunk).
struct Form {
  std::vector<int> filters{0};
  int colourType = 6, depth = 8, interlace = 0;
  size_t piece = 0;
  bool emptyChunkFirst = false, transparencyChunk = false;
};

std::vector<uint8_t> writePng(const Image& image, const Form& form) {
  const int channels = form.colourType == 6 ? 4 : 3;
  const size_t bpp = size_t(channels), stride = size_t(image.width) * bpp;
  std::vector<uint8_t> raw, prior(stride, 0), row(stride);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      std::memcpy(row.data() + size_t(x) * bpp, image.pixels.data() + (size_t(y) * image.width + x) * 4, bpp);
    const int filter = form.filters[size_t(y) % form.filters.size()];
    raw.push_back(uint8_t(filter));
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
      int predicted = 0;
      if (filter == 1) predicted = a;
      if (filter == 2) predicted = b;
      if (filter == 3) predicted = (a + b) >> 1;
      if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      raw.push_back(uint8_t(row[i] - predicted));
    }
    prior = row;
  }
  uLongf size = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  packed.resize(size);
  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> header;
  put32(header, uint32_t(image.width));
  put32(header, uint32_t(image.height));
  header.insert(header.end(), {uint8_t(form.depth), uint8_t(form.colourType), 0, 0, uint8_t(form.interlace)});
  putChunk(out, "IHDR", header);
  if (form.transparencyChunk) putChunk(out, "tRNS", {0, 0, 0, 0, 0, 0});
  if (form.emptyChunkFirst) putChunk(out, "IDAT", {});
  const size_t piece = form.piece ? form.piece : packed.size();
  for (size_t at = 0; at < packed.size(); at += piece)
    putChunk(out, "IDAT", std::vector<uint8_t>(packed.begin() + long(at), packed.begin() + long(std::min(at + piece, packed.size()))));
  putChunk(out, "IEND", {});
  return out;
}

// What the whole-picture way keeps of a PNG: opaque, the box (the visible
// box with a pixel of margin; the top-left pixel when nothing is visible) and
// that box premultiplied.
TrimmedPicture trimmedByWholeDecoding(const std::vector<uint8_t>& png) {
  TrimmedPicture out;
  const Image image = decodePng(png);
  out.width = image.width;
  out.height = image.height;
  out.opaque = isFullyOpaque(image);
  const PixelBox visible = visibleBounds(image);
  if (out.opaque) out.box = {0, 0, image.width, image.height};
  else if (visible.empty()) out.box = {0, 0, 1, 1};
  else {
    const int x0 = std::max(visible.x - 1, 0), y0 = std::max(visible.y - 1, 0);
    const int x1 = std::min(visible.x + visible.width + 1, image.width);
    const int y1 = std::min(visible.y + visible.height + 1, image.height);
    out.box = {x0, y0, x1 - x0, y1 - y0};
  }
  out.stored = premultipliedCrop(image, out.box);
  return out;
}

// Random colours; alpha random (0 and 255 among them) inside `box`, 0 outside.
Image pictureWithin(int w, int h, const PixelBox& box, std::mt19937& random) {
  Image image{w, h, std::vector<uint8_t>(size_t(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.pixels.data() + (size_t(y) * w + x) * 4;
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(random());
      const bool inside = x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
      const unsigned pick = random() % 4;
      p[3] = !inside ? 0 : pick == 0 ? 0 : pick == 1 ? 255 : uint8_t(random());
    }
  return image;
}

void expectSameAsWholeDecoding(const std::vector<uint8_t>& png, const std::string& what) {
  const auto rows = decodeTrimmedPng(png);
  ASSERT_TRUE(rows.has_value()) << what;
  const TrimmedPicture whole = trimmedByWholeDecoding(png);
  EXPECT_EQ(rows->width, whole.width) << what;
  EXPECT_EQ(rows->height, whole.height) << what;
  EXPECT_EQ(rows->opaque, whole.opaque) << what;
  EXPECT_EQ(rows->box, whole.box) << what;
  EXPECT_EQ(rows->stored.width, whole.stored.width) << what;
  EXPECT_EQ(rows->stored.height, whole.stored.height) << what;
  EXPECT_TRUE(rows->stored.pixels == whole.stored.pixels) << what;
}

TEST(RowDecoding, KeepsWhatTheWholePictureDecoderAndItsCropKeep) {
  std::mt19937 random(5);
  struct Case {
    const char* what;
    int w, h;
    PixelBox visible;
  };
  const Case cases[] = {
      {"a region inside", 40, 30, {11, 7, 9, 12}},
      {"touching every edge", 17, 13, {0, 0, 17, 13}},
      {"the top-left corner", 16, 16, {0, 0, 3, 2}},
      {"the bottom-right corner", 16, 16, {13, 14, 3, 2}},
      {"one column", 1, 20, {0, 4, 1, 9}},
      {"one row", 25, 1, {3, 0, 8, 1}},
      {"nothing visible", 12, 9, {0, 0, 0, 0}},
      {"one pixel", 1, 1, {0, 0, 1, 1}},
  };
  const std::vector<std::vector<int>> filters = {{0}, {1}, {2}, {3}, {4}, {4, 0, 3, 1, 2}};
  for (const Case& c : cases)
    for (const std::vector<int>& f : filters) {
      Form form;
      form.filters = f;
      const Image image = pictureWithin(c.w, c.h, c.visible, random);
      expectSameAsWholeDecoding(writePng(image, form), std::string(c.what) + " filter " + std::to_string(f[0]));
    }
  // Opaque all over (what a backdrop is), as RGBA and as RGB.
  Image opaque = pictureWithin(30, 20, {0, 0, 30, 20}, random);
  for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
  Form rgba, rgb;
  rgba.filters = rgb.filters = {1, 2, 3, 4};
  rgb.colourType = 2;
  expectSameAsWholeDecoding(writePng(opaque, rgba), "opaque");
  expectSameAsWholeDecoding(writePng(opaque, rgb), "RGB");
  // RGB is widened to four bytes a pixel in its own buffer: one column (its
  // rows as long as the stored ones), one row, and a mix of filters.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 20}, {25, 1}, {17, 13}}) {
    rgb.filters = {4, 0, 3, 1, 2};
    expectSameAsWholeDecoding(writePng(pictureWithin(w, h, {0, 0, w, h}, random), rgb),
                              "RGB " + std::to_string(w) + "x" + std::to_string(h));
  }
  EXPECT_TRUE(decodeTrimmedPng(writePng(opaque, rgba))->opaque);
  // Two visible parts with clear rows between them, whose colour bytes are not zero.
  Image apart = pictureWithin(20, 24, {2, 1, 5, 4}, random);
  const Image lower = pictureWithin(20, 24, {9, 15, 6, 7}, random);
  for (size_t i = size_t(20) * 10 * 4; i < apart.pixels.size(); ++i) apart.pixels[i] = lower.pixels[i];
  expectSameAsWholeDecoding(writePng(apart, rgba), "two parts");
  // The image data in many chunks (some a byte long), after an empty one.
  Form pieces;
  pieces.filters = {2, 4};
  pieces.emptyChunkFirst = true;
  for (const size_t piece : {size_t(1), size_t(7), size_t(100)}) {
    pieces.piece = piece;
    expectSameAsWholeDecoding(writePng(apart, pieces), "pieces of " + std::to_string(piece));
  }
}

// A 2 x 2 picture whose stream uses distance code 30, which no stream may
// (a fuzzer's find): stb copies its second pixel of each row from the byte
// being written. Both decoders give the same pixels, and those are not
// whatever the heap held before.
TEST(RowDecoding, AStreamWithAForbiddenDistanceDecodesToZerosNotToOldMemory) {
  const std::vector<uint8_t> png = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x76, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00,
      0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xfa, 0xcf, 0xc0, 0xd0, 0x00, 0x7a, 0x0c, 0x30, 0x06, 0x00,
      0x38, 0xe8, 0x05, 0xfd, 0x11, 0x33, 0x30, 0xc9, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42,
      0x60, 0x82};
  // The heap is first filled where the decoder's buffers will come from.
  std::vector<void*> dirty;
  for (size_t n = 8; n <= 256; n += 8)
    for (int i = 0; i < 7; ++i) {
      void* block = std::malloc(n);
      std::memset(block, 0xA5, n);
      dirty.push_back(block);
    }
  for (void* block : dirty) std::free(block);
  const Image image = decodePng(png);
  ASSERT_EQ(image.width, 2);
  for (int y = 0; y < 2; ++y) EXPECT_EQ(image.at(1, y), (std::array<uint8_t, 4>{0, 0, 0, 0})) << y;
  expectSameAsWholeDecoding(png, "distance code 30");
}

TEST(RowDecoding, LeavesOtherFormsAndBrokenFilesToTheWholePictureDecoder) {
  std::mt19937 random(3);
  const Image image = pictureWithin(9, 8, {2, 2, 4, 4}, random);
  Form sixteenBits, palette, interlaced, transparency;
  sixteenBits.depth = 16;
  palette.colourType = 3;
  interlaced.interlace = 1;
  transparency.colourType = 2;
  transparency.transparencyChunk = true;
  for (const Form& form : {sixteenBits, palette, interlaced, transparency})
    EXPECT_FALSE(decodeTrimmedPng(writePng(image, form)).has_value()) << form.depth << " " << form.colourType;
  const std::vector<uint8_t> good = writePng(image, Form{});
  ASSERT_TRUE(decodeTrimmedPng(good).has_value());
  // A stream whose checksum is wrong is read as the whole-picture decoder reads it.
  std::vector<uint8_t> badChecksum = good;
  badChecksum[badChecksum.size() - 12 - 4 - 1] ^= 0x5A;  // the last byte of the stream's checksum
  expectSameAsWholeDecoding(badChecksum, "bad checksum");
  // Broken: no end chunk; a filter PNG does not have; too few rows; not a PNG at all; nothing.
  std::vector<uint8_t> noEnd(good.begin(), good.end() - 12);
  Form badFilter;
  badFilter.filters = {0, 7};
  Image taller = image;
  taller.height = 4;
  taller.pixels.resize(size_t(9) * 4 * 4);
  std::vector<uint8_t> shortOfRows = writePng(taller, Form{});
  shortOfRows[8 + 8 + 7] = 8;  // the header says 8 rows; the data holds 4 (the header's CRC is not read)
  const std::vector<uint8_t> notPng(good.begin() + 1, good.end());
  // More rows of data than the header says: the whole-picture decoder takes
  // it (the rows past the last are not read), so it is left to that decoder.
  std::vector<uint8_t> moreThanRows = writePng(image, Form{});
  moreThanRows[8 + 8 + 7] = 5;  // the header says 5 rows; the data holds 8
  EXPECT_FALSE(decodeTrimmedPng(moreThanRows).has_value());
  EXPECT_EQ(decodePng(moreThanRows).height, 5);
  for (const auto& [what, bytes] : std::vector<std::pair<const char*, std::vector<uint8_t>>>{
           {"no end", noEnd},
           {"bad filter", writePng(image, badFilter)},
           {"short of rows", shortOfRows},
           {"not a PNG", notPng},
           {"empty", {}}})
    EXPECT_FALSE(decodeTrimmedPng(bytes).has_value()) << what;
}

}  // namespace
}  // namespace stage
