// The contact sheet: one page per group of the manifest, every picture on a
// checkerboard (so transparency shows) large enough to judge, labelled with
// its name and size. Full-screen pictures get a 384 x 288 box (three eighths of
// the design size); smaller ones are shown at their own size up to that box,
// never enlarged, so their detail is as it is on screen.
#include "canvas.h"
#include "outputs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace busyday::assets {

namespace {

constexpr int kColumns = 5;
constexpr int kThumbW = 384;
constexpr int kThumbH = 288;
constexpr int kLabelH = 40;
constexpr int kCellW = kThumbW + 24;
// A cell is 408 x 344 pixels: the thumbnail box plus 24 across, and plus 56 down for the two label
// lines and a gap.
constexpr int kCellH = kThumbH + kLabelH + 16;
constexpr int kHeaderH = 56;
constexpr int kMargin = 16;

// Lays down the light colour, then darkens the squares where i + j is even. The last row and
// column are cut to fit: a width of 30 gives columns of 12, 12 and 6.
void checker(Canvas& c, double x, double y, double w, double h) {
  c.rect(x, y, w, h);
  c.fill(hex("#c9cdd9"));
  for (int j = 0; j * 12 < h; ++j)
    for (int i = 0; i * 12 < w; ++i) {
      if ((i + j) % 2) continue;
      c.rect(x + i * 12, y + j * 12, std::min(12.0, w - i * 12), std::min(12.0, h - j * 12));
      c.fill(hex("#aeb4c6"));
    }
}

std::string shortName(const std::string& name) {
  std::string label = name;
  if (label.size() > 4 && label.substr(label.size() - 4) == ".png") label.resize(label.size() - 4);
  // A longer name keeps 39 characters plus the "~", so the label is never over 40. The extension
  // has already gone by then and does not count.
  if (label.size() > 40) label = label.substr(0, 39) + "~";
  return label;
}

struct Section {
  std::string id;
  std::string title;
  // Borrowed pointers into the manifest's entries, so the manifest must outlive the section.
  std::vector<const AssetEntry*> pictures;
};

// One page: the section's pictures in rows of kColumns. Counts the missing ones.
bool writePage(const Section& s, const std::string& assetDir, const std::string& path, int& missing,
               std::string& error) {
  // Rounds up to whole rows: 11 pictures give (11 + 4) / 5 = 3.
  const int rows = int((s.pictures.size() + kColumns - 1) / kColumns);
  const int width = kMargin * 2 + kColumns * kCellW;
  const int height = kMargin * 2 + kHeaderH + rows * kCellH;
  Canvas sheet(width, height);
  sheet.clear(hex("#2f3542"));
  sheet.rect(kMargin, kMargin, width - 2 * kMargin, kHeaderH - 10);
  sheet.fill(hex("#57606f"));
  sheet.text(s.title + "  (" + std::to_string(s.pictures.size()) + " pictures)", width / 2.0,
             kMargin + (kHeaderH - 10) / 2.0, 28, hex("#ffffff"));
  const double top = kMargin + kHeaderH;
  for (size_t i = 0; i < s.pictures.size(); ++i) {
    const AssetEntry& e = *s.pictures[i];
    const double cx = kMargin + double(i % kColumns) * kCellW + (kCellW - kThumbW) / 2.0;
    // The division is done in integers before the conversion, which yields the row: picture 7 goes
    // to row 1, column 2.
    const double cy = top + double(i / kColumns) * kCellH;
    const std::string file = (std::filesystem::path(assetDir) / e.name).string();
    // Cairo returns a surface object even when loading fails. The status therefore decides the
    // branch, and the destroy below serves both.
    cairo_surface_t* img = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
      const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
      // The tighter side sets the scale and 1.0 prevents enlarging. A 1024 x 768 picture gets
      // 0.375 both ways; a 100 x 50 one stays at 1.
      const double k = std::min({kThumbW / iw, kThumbH / ih, 1.0});
      const double tw = iw * k, th = ih * k;
      // Whole-pixel offsets keep a picture shown at its own size from being blurred by resampling.
      const double tx = cx + std::floor((kThumbW - tw) / 2), ty = cy + std::floor((kThumbH - th) / 2);
      checker(sheet, tx, ty, std::ceil(tw), std::ceil(th));
      sheet.save();
      sheet.translate(tx, ty);
      sheet.scale(k, k);
      // The source is set after the transform, so its origin lands on the thumbnail's corner. The
      // filter belongs to the current source pattern and must be chosen after this call.
      cairo_set_source_surface(sheet.cr(), img, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(sheet.cr()), CAIRO_FILTER_BEST);
      cairo_paint(sheet.cr());
      sheet.restore();
    } else {
      // A picture that cannot be loaded does not stop the page; the count is passed up and
      // writeContactSheet() reports it at the end.
      ++missing;
      checker(sheet, cx, cy, kThumbW, kThumbH);
      sheet.text("missing", cx + kThumbW / 2, cy + kThumbH / 2, 24, hex("#e74c3c"));
    }
    cairo_surface_destroy(img);
    sheet.text(shortName(e.name), cx + kThumbW / 2, cy + kThumbH + 14, 17, hex("#f1f2f6"));
    sheet.text(std::to_string(e.width) + " x " + std::to_string(e.height), cx + kThumbW / 2, cy + kThumbH + 33, 14,
               hex("#a4b0be"));
  }
  if (!sheet.writePng(path)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace

std::string contactSheetPage(const std::string& sheetPath, const std::string& group) {
  const std::filesystem::path base(sheetPath);
  std::filesystem::path page = base;
  // Only the stem of the given name is used: "out/sheet.png" with group "food" becomes
  // "out/sheet-food.png".
  page.replace_filename(base.stem().string() + "-" + group + ".png");
  return page.string();
}

bool writeContactSheet(const Manifest& manifest, const std::string& assetDir, const std::string& sheetPath,
                       const std::string& group, std::string& error) {
  std::vector<Section> sections;
  std::vector<std::string> order;
  for (const auto& g : manifest.groups) order.push_back(g.id);
  // Groups that entries use but the manifest does not declare come after the declared ones, in
  // order of first use. Their id then serves as the title.
  for (const auto& e : manifest.entries)
    if (std::find(order.begin(), order.end(), e.group) == order.end()) order.push_back(e.group);
  for (const auto& id : order) {
    if (!group.empty() && id != group) continue;
    Section s;
    s.id = id;
    s.title = id;
    for (const auto& g : manifest.groups)
      if (g.id == id) s.title = g.title;
    for (const auto& e : manifest.entries)
      if (e.group == id && e.kind == AssetKind::Picture) s.pictures.push_back(&e);
    // A group without pictures, for example one with only sounds, gets no page.
    if (!s.pictures.empty()) sections.push_back(std::move(s));
  }
  if (sections.empty()) {
    error = group.empty() ? "the manifest has no pictures" : "no pictures in group '" + group + "'";
    return false;
  }
  std::error_code ec;
  // The error code is not examined here; if the folder is unavailable, writing the page fails and
  // reports it.
  std::filesystem::create_directories(std::filesystem::path(sheetPath).parent_path(), ec);
  int missing = 0;
  for (const auto& s : sections)
    if (!writePage(s, assetDir, contactSheetPage(sheetPath, s.id), missing, error)) return false;
  // Tested only after the pages are written, so the sheets exist for inspection even though the
  // result is a failure.
  if (missing) {
    error = std::to_string(missing) + " pictures were missing; generate them first";
    return false;
  }
  return true;
}

}  // namespace busyday::assets
