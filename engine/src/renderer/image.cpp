#include "stage/image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "stb_image_config.h"

namespace stage {

std::array<uint8_t, 4> Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height || empty()) return {0, 0, 0, 0};
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

namespace {

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// What a walk over a PNG's chunks found.
struct Chunks {
  // Whether whole chunks run up to an end chunk (whose data and CRC are never
  // read). stb_image refuses any other file too, but only after growing its
  // buffer for the image data to what a cut-short chunk claims: up to 2 GB
  // for a 44-byte file.
  bool whole = false;
  // The file without its empty image-data chunks, when it has any: stb_image
  // copies a first empty IDAT chunk to a buffer it has not made yet (a null
  // pointer, undefined even for zero bytes); the chunks carry no data.
  std::optional<std::vector<uint8_t>> withoutEmptyIdat;
};

// Each chunk is length, type, data, CRC.
Chunks walkChunks(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Chunks out;
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return out;
  std::optional<std::vector<uint8_t>>& kept = out.withoutEmptyIdat;
  size_t pos = 8;
  while (bytes.size() - pos >= 8) {
    const uint32_t length = bigEndian32(bytes.data() + pos);
    const uint8_t* type = bytes.data() + pos + 4;
    if (std::memcmp(type, "IEND", 4) == 0) {
      out.whole = true;
      break;
    }
    if (bytes.size() - pos < 12 || length > bytes.size() - pos - 12) break;
    const size_t chunk = size_t(length) + 12;
    const bool emptyIdat = length == 0 && std::memcmp(type, "IDAT", 4) == 0;
    if (emptyIdat && !kept) kept.emplace(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(pos));
    if (!emptyIdat && kept) kept->insert(kept->end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(pos + chunk));
    pos += chunk;
  }
  if (kept) kept->insert(kept->end(), bytes.begin() + static_cast<std::ptrdiff_t>(pos), bytes.end());
  return out;
}

}  // namespace

bool pngSize(std::span<const uint8_t> bytes, int& width, int& height) {
  if (bytes.size() < 8 || bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, bytes.begin())) return false;
  int channels = 0;
  return stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels) != 0;
}

bool pngChunksWhole(std::span<const uint8_t> bytes) { return walkChunks(bytes).whole; }

uint8_t* detail::decodePngPixels(std::span<const uint8_t> bytes, int& width, int& height) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  const Chunks chunks = walkChunks(bytes);
  if (!chunks.whole) return nullptr;
  if (chunks.withoutEmptyIdat) bytes = *chunks.withoutEmptyIdat;
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Check the header first so that a huge declared size is refused before any allocation.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) return nullptr;
  if (w <= 0 || h <= 0 || w > kMaxImageDimension || h > kMaxImageDimension) return nullptr;
  unsigned char* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!data) return nullptr;
  width = w;
  height = h;
  return data;
}

void detail::freeDecoded(uint8_t* pixels) { stbi_image_free(pixels); }

Image decodePng(std::span<const uint8_t> bytes) {
  Image image;
  decodePngWith(bytes, [&](PixelView view) {
    image.width = view.width;
    image.height = view.height;
    image.pixels.assign(view.pixels, view.pixels + static_cast<size_t>(view.width) * view.height * 4);
  });
  return image;
}

namespace {
// The alpha bytes of two RGBA pixels read as one little-endian word.
constexpr uint64_t kTwoAlphas = 0xFF000000FF000000ull;

uint64_t twoPixels(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

// The first pixel of a row whose alpha is above zero, or -1. Two pixels at a
// time: most rows of a picture's transparent border hold none.
int firstVisible(const uint8_t* row, int width) {
  int x = 0;
  for (; x + 2 <= width; x += 2) {
    const uint64_t alphas = twoPixels(row + x * 4) & kTwoAlphas;
    if (alphas) return row[x * 4 + 3] ? x : x + 1;
  }
  return x < width && row[x * 4 + 3] ? x : -1;
}

// The last pixel of a row after `first` whose alpha is above zero, or `first`.
int lastVisible(const uint8_t* row, int first, int width) {
  int x = width - 1;
  for (; x - 1 > first; x -= 2) {
    const uint64_t alphas = twoPixels(row + (x - 1) * 4) & kTwoAlphas;
    if (alphas) return row[x * 4 + 3] ? x : x - 1;
  }
  for (; x > first; --x)
    if (row[x * 4 + 3]) return x;
  return first;
}
}  // namespace

PixelBox visibleBounds(PixelView image) {
  if (image.empty()) return {};
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  const uint8_t* p = image.pixels;
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = p + static_cast<size_t>(y) * image.width * 4;
    const int first = firstVisible(row, image.width);
    if (first < 0) continue;
    const int last = lastVisible(row, first, image.width);
    x0 = std::min(x0, first);
    x1 = std::max(x1, last);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

bool isFullyOpaque(PixelView image) {
  if (image.empty()) return false;
  const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  for (size_t i = 3; i < bytes; i += 4)
    if (image.pixels[i] != 255) return false;
  return true;
}

namespace {
// The picture a crop of `box` out of one of width x height fills: its size,
// or empty when the box does not lie inside.
Image cropOutput(int width, int height, const PixelBox& box) {
  Image out;
  if (box.empty() || box.x < 0 || box.y < 0 || box.x + box.width > width || box.y + box.height > height) return out;
  out.width = box.width;
  out.height = box.height;
  out.pixels.resize(static_cast<size_t>(box.width) * box.height * 4);
  return out;
}
}  // namespace

Image cropImage(const Image& image, const PixelBox& box) {
  Image out = cropOutput(image.width, image.height, box);
  if (out.empty()) return out;
  for (int y = 0; y < box.height; ++y) {
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * box.width * 4,
                image.pixels.data() + (static_cast<size_t>(box.y + y) * image.width + box.x) * 4,
                static_cast<size_t>(box.width) * 4);
  }
  return out;
}

namespace {
// One pixel's colour times its alpha, rounded, from `in` to `out` (which may be the same).
inline void premultiplyPixel(const uint8_t* in, uint8_t* out) {
  const unsigned a = in[3];
  if (a == 255) {
    if (out != in) std::memcpy(out, in, 4);
    return;
  }
  out[0] = static_cast<uint8_t>((in[0] * a + 127) / 255);
  out[1] = static_cast<uint8_t>((in[1] * a + 127) / 255);
  out[2] = static_cast<uint8_t>((in[2] * a + 127) / 255);
  out[3] = static_cast<uint8_t>(a);
}
}  // namespace

void premultiplyAlpha(Image& image) {
  uint8_t* p = image.pixels.data();
  const size_t n = image.pixels.size() / 4;
  for (size_t i = 0; i < n; ++i, p += 4) premultiplyPixel(p, p);
}

Image premultipliedCrop(PixelView image, const PixelBox& box) {
  Image out = cropOutput(image.width, image.height, box);
  if (out.empty()) return out;
  for (int y = 0; y < box.height; ++y) {
    const uint8_t* in = image.pixels + (static_cast<size_t>(box.y + y) * image.width + box.x) * 4;
    uint8_t* row = out.pixels.data() + static_cast<size_t>(y) * box.width * 4;
    for (int x = 0; x < box.width; ++x) premultiplyPixel(in + x * 4, row + x * 4);
  }
  return out;
}

namespace {
// Paeth's predictor: of left, above and above-left, the one nearest to left + above - above-left.
inline int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes a row's filter in place; `prior` is the row above as decoded (zeros
// above the first). False for a filter PNG does not have.
bool unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* prior, size_t length, size_t bpp) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      return true;
    case 2:
      for (size_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
      for (size_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < bpp; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      for (size_t i = bpp; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + paeth(row[i - bpp], prior[i], prior[i - bpp]));
      return true;
    default:
      return false;
  }
}

// The image data of a PNG in the form decodeTrimmedPng reads, or no pieces.
struct PlainPng {
  int width = 0, height = 0, channels = 0;
  std::vector<std::span<const uint8_t>> data;
};

PlainPng plainPng(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  PlainPng png;
  if (bytes.size() < 8 || bytes.size() > static_cast<size_t>(INT32_MAX) || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return png;
  bool header = false, end = false;
  size_t pos = 8;
  while (bytes.size() - pos >= 8) {
    const uint32_t length = bigEndian32(bytes.data() + pos);
    const uint8_t* type = bytes.data() + pos + 4;
    if (std::memcmp(type, "IEND", 4) == 0) {
      end = true;
      break;
    }
    if (bytes.size() - pos < 12 || length > bytes.size() - pos - 12) break;
    const uint8_t* body = type + 4;
    if (!header) {
      // The header first, 8 bits a channel, RGBA or RGB, the one compression and filter method, not interlaced.
      if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return {};
      const uint32_t w = bigEndian32(body), h = bigEndian32(body + 4);
      if (w == 0 || h == 0 || w > uint32_t(kMaxImageDimension) || h > uint32_t(kMaxImageDimension)) return {};
      if (body[8] != 8 || (body[9] != 6 && body[9] != 2) || body[10] || body[11] || body[12]) return {};
      png.width = static_cast<int>(w);
      png.height = static_cast<int>(h);
      png.channels = body[9] == 6 ? 4 : 3;
      header = true;
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (length > 0) png.data.emplace_back(body, length);
    } else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0) {
      // A palette, a second header, a chunk of another kind of PNG, transparency by colour.
      return {};
    }
    pos += size_t(length) + 12;
  }
  if (!end || !header) return {};
  return png;
}
}  // namespace

std::optional<TrimmedPicture> decodeTrimmedPng(std::span<const uint8_t> bytes) {
  const PlainPng png = plainPng(bytes);
  if (png.data.empty()) return std::nullopt;
  const int w = png.width, h = png.height;
  const size_t bpp = static_cast<size_t>(png.channels), stride = static_cast<size_t>(w) * bpp;
  const size_t rgbaStride = static_cast<size_t>(w) * 4;
  // The image data read where it lies in the file when it is one chunk (as
  // it almost always is), else joined.
  std::vector<uint8_t> joined;
  std::span<const uint8_t> packed = png.data.front();
  if (png.data.size() > 1) {
    for (const auto& piece : png.data) joined.insert(joined.end(), piece.begin(), piece.end());
    packed = joined;
  }
  const size_t rawLength = (stride + 1) * static_cast<size_t>(h);
  if (packed.size() > static_cast<size_t>(INT32_MAX) || rawLength > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  // The image data inflated by the whole-picture decoder's own inflater (so a
  // stream it refuses is refused here too) into the one buffer that becomes
  // the stored pixels: the rows are unfiltered in place, then premultiplied
  // and moved down over the filter bytes and the trimmed border. A stream
  // with more data than the rows is left to the whole-picture decoder.
  // Without alpha, the stored picture (four bytes a pixel) is larger than
  // the rows: the buffer is made that large from the start.
  const size_t storedLength = png.channels == 3 ? rgbaStride * static_cast<size_t>(h) : 0;
  std::vector<uint8_t> raw(std::max(rawLength, storedLength));
  const int inflated = stbi_zlib_decode_buffer(reinterpret_cast<char*>(raw.data()), static_cast<int>(rawLength),
                                               reinterpret_cast<const char*>(packed.data()),
                                               static_cast<int>(packed.size()));
  if (inflated < 0 || static_cast<size_t>(inflated) < rawLength) return std::nullopt;
  std::vector<uint8_t>().swap(joined);
  const std::vector<uint8_t> zeros(stride, 0);
  const auto rowData = [&](int y) { return raw.data() + static_cast<size_t>(y) * (stride + 1) + 1; };
  TrimmedPicture out;
  out.width = w;
  out.height = h;
  if (png.channels == 3) {
    // Without alpha every pixel shows: the whole picture. Once every row is
    // unfiltered, the pixels are widened to four bytes in place from the
    // last one back: pixel (x, y) goes to y * 4w + 4x, at or after where
    // every pixel before it is read from (the first is read before it is written).
    for (int y = 0; y < h; ++y) {
      uint8_t* row = rowData(y);
      if (!unfilterRow(row[-1], row, y == 0 ? zeros.data() : rowData(y - 1), stride, bpp)) return std::nullopt;
    }
    for (int y = h - 1; y >= 0; --y) {
      const uint8_t* from = rowData(y);
      uint8_t* to = raw.data() + static_cast<size_t>(y) * rgbaStride;
      for (int x = w - 1; x >= 0; --x) {
        uint8_t pixel[3];
        std::memcpy(pixel, from + size_t(x) * 3, 3);
        std::memcpy(to + size_t(x) * 4, pixel, 3);
        to[size_t(x) * 4 + 3] = 255;
      }
    }
    out.opaque = true;
    out.box = {0, 0, w, h};
    out.stored.width = w;
    out.stored.height = h;
    raw.resize(storedLength);
    out.stored.pixels = std::move(raw);
    return out;
  }
  // Unfiltered in place, each row from the one above as it was unfiltered;
  // the rows from the first with anything visible to the last, and the
  // columns, found on the way.
  int bandTop = -1, bandRows = 0, x0 = w, x1 = -1;
  bool opaque = true;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = rowData(y);
    if (!unfilterRow(row[-1], row, y == 0 ? zeros.data() : rowData(y - 1), stride, bpp)) return std::nullopt;
    const int first = firstVisible(row, w);
    if (first >= 0) {
      if (opaque)
        for (int x = 0; x < w && opaque; ++x) opaque = row[size_t(x) * 4 + 3] == 255;
      x0 = std::min(x0, first);
      x1 = std::max(x1, lastVisible(row, first, w));
      if (bandTop < 0) bandTop = y;
      bandRows = y - bandTop + 1;
    } else {
      opaque = false;
    }
  }
  out.opaque = opaque;
  if (bandRows == 0) {
    // Nothing visible: one transparent pixel.
    out.box = {0, 0, 1, 1};
    out.stored.width = out.stored.height = 1;
    out.stored.pixels.assign(4, 0);
    return out;
  }
  if (opaque) {
    out.box = {0, 0, w, h};
  } else {
    const int bx0 = std::max(x0 - 1, 0), by0 = std::max(bandTop - 1, 0);
    const int bx1 = std::min(x1 + 2, w), by1 = std::min(bandTop + bandRows + 1, h);
    out.box = {bx0, by0, bx1 - bx0, by1 - by0};
  }
  // Row r of the box goes to r * outStride, never past where row r of the
  // data starts (the data has a filter byte a row and is at least as wide),
  // so each row is read before anything is written over it.
  const size_t outStride = static_cast<size_t>(out.box.width) * 4;
  for (int r = 0; r < out.box.height; ++r) {
    const int y = out.box.y + r;
    uint8_t* to = raw.data() + static_cast<size_t>(r) * outStride;
    if (y < bandTop || y >= bandTop + bandRows) {
      // A margin row: nothing visible there.
      std::memset(to, 0, outStride);
      continue;
    }
    const uint8_t* from = rowData(y) + static_cast<size_t>(out.box.x) * 4;
    for (int x = 0; x < out.box.width; ++x) {
      uint8_t pixel[4];
      std::memcpy(pixel, from + size_t(x) * 4, 4);
      premultiplyPixel(pixel, to + size_t(x) * 4);
    }
  }
  const size_t storedBytes = outStride * static_cast<size_t>(out.box.height);
  raw.resize(storedBytes);
  // A trimmed picture moves into a buffer of its size, so that what was cut
  // off is given back; an opaque one keeps its buffer, a row's bytes too big.
  if (raw.capacity() - storedBytes > rawLength / 16) raw.shrink_to_fit();
  out.stored.width = out.box.width;
  out.stored.height = out.box.height;
  out.stored.pixels = std::move(raw);
  return out;
}

namespace {
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}
}  // namespace

std::vector<uint8_t> encodePng(const Image& image) {
  std::vector<uint8_t> out;
  if (image.empty() || image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) return out;
  if (!stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, image.pixels.data(),
                              image.width * 4))
    out.clear();
  return out;
}

bool writePng(const Image& image, const std::string& path) {
  const std::vector<uint8_t> bytes = encodePng(image);
  if (bytes.empty() || path.empty()) return false;
  // Screenshots often go to a shared folder (under /tmp): the bytes go to a
  // fresh file made exclusively beside the target, which is then renamed over
  // it, so a name or link planted there is replaced, never written through.
  std::string temp = path + ".tmp-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  ::fchmod(fd, 0644);
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  const bool complete = ::close(fd) == 0 && written == bytes.size();
  if (!complete || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

void flipRows(Image& image) {
  if (image.empty()) return;
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<uint8_t> row(stride);
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = image.pixels.data() + top * stride;
    uint8_t* b = image.pixels.data() + bottom * stride;
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

}  // namespace stage
