// The contact sheet: every picture of the manifest, small, on a checkerboard
// (so transparency shows), labelled with its name, in one section per group.
#include "canvas.h"
#include "outputs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace busyday::assets {

namespace {

constexpr int kColumns = 12;
constexpr int kCellW = 150;
constexpr int kCellH = 138;
constexpr int kThumbW = 140;
constexpr int kThumbH = 100;
constexpr int kHeaderH = 46;
constexpr int kMargin = 12;

void checker(Canvas& c, double x, double y, double w, double h) {
  c.rect(x, y, w, h);
  c.fill(hex("#c9cdd9"));
  for (int j = 0; j * 10 < h; ++j)
    for (int i = 0; i * 10 < w; ++i) {
      if ((i + j) % 2) continue;
      c.rect(x + i * 10, y + j * 10, std::min(10.0, w - i * 10), std::min(10.0, h - j * 10));
      c.fill(hex("#aeb4c6"));
    }
}

std::vector<std::string> wrapLabel(const std::string& name) {
  std::string label = name;
  if (label.size() > 4 && label.substr(label.size() - 4) == ".png") label.resize(label.size() - 4);
  std::vector<std::string> lines;
  const size_t width = 24;
  while (label.size() > width && lines.size() < 1) {
    size_t cut = label.rfind('_', width);
    if (cut == std::string::npos || cut < 8) cut = width;
    lines.push_back(label.substr(0, cut));
    label = label.substr(cut);
  }
  if (label.size() > width) label = label.substr(0, width - 1) + "~";
  lines.push_back(label);
  return lines;
}

}  // namespace

bool writeContactSheet(const Manifest& manifest, const std::string& assetDir, const std::string& sheetPath,
                       const std::string& group, std::string& error) {
  struct Section {
    std::string title;
    std::vector<const AssetEntry*> pictures;
  };
  std::vector<Section> sections;
  std::vector<std::string> order;
  for (const auto& g : manifest.groups) order.push_back(g.id);
  for (const auto& e : manifest.entries)
    if (std::find(order.begin(), order.end(), e.group) == order.end()) order.push_back(e.group);
  for (const auto& id : order) {
    if (!group.empty() && id != group) continue;
    Section s;
    s.title = id;
    for (const auto& g : manifest.groups)
      if (g.id == id) s.title = g.title;
    for (const auto& e : manifest.entries)
      if (e.group == id && e.kind == AssetKind::Picture) s.pictures.push_back(&e);
    if (!s.pictures.empty()) sections.push_back(std::move(s));
  }
  if (sections.empty()) {
    error = group.empty() ? "the manifest has no pictures" : "no pictures in group '" + group + "'";
    return false;
  }
  int height = kMargin;
  for (const auto& s : sections) height += kHeaderH + int((s.pictures.size() + kColumns - 1) / kColumns) * kCellH;
  height += kMargin;
  const int width = kMargin * 2 + kColumns * kCellW;
  if (height > 30000) {
    error = "the sheet would be " + std::to_string(height) + " pixels high; pass --sheet-group";
    return false;
  }
  Canvas sheet(width, height);
  sheet.clear(hex("#2f3542"));
  double y = kMargin;
  int missing = 0;
  for (const auto& s : sections) {
    sheet.rect(kMargin, y + 4, width - 2 * kMargin, kHeaderH - 10);
    sheet.fill(hex("#57606f"));
    sheet.text(s.title + "  (" + std::to_string(s.pictures.size()) + " pictures)", width / 2.0, y + kHeaderH / 2.0 - 1,
               22, hex("#ffffff"));
    y += kHeaderH;
    for (size_t i = 0; i < s.pictures.size(); ++i) {
      const AssetEntry& e = *s.pictures[i];
      const double cx = kMargin + double(i % kColumns) * kCellW + (kCellW - kThumbW) / 2.0;
      const double cy = y + double(i / kColumns) * kCellH + 4;
      checker(sheet, cx, cy, kThumbW, kThumbH);
      const std::string path = (std::filesystem::path(assetDir) / e.name).string();
      cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
      if (cairo_surface_status(img) == CAIRO_STATUS_SUCCESS) {
        const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        const double k = std::min({kThumbW / iw, kThumbH / ih, 4.0});
        sheet.save();
        sheet.translate(cx + (kThumbW - iw * k) / 2, cy + (kThumbH - ih * k) / 2);
        sheet.scale(k, k);
        cairo_set_source_surface(sheet.cr(), img, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(sheet.cr()), CAIRO_FILTER_GOOD);
        cairo_paint(sheet.cr());
        sheet.restore();
      } else {
        ++missing;
        sheet.text("missing", cx + kThumbW / 2, cy + kThumbH / 2, 18, hex("#e74c3c"));
      }
      cairo_surface_destroy(img);
      const auto lines = wrapLabel(e.name);
      for (size_t l = 0; l < lines.size(); ++l)
        sheet.text(lines[l], cx + kThumbW / 2, cy + kThumbH + 12 + double(l) * 13, 11.5, hex("#f1f2f6"));
    }
    y += int((s.pictures.size() + kColumns - 1) / kColumns) * kCellH;
  }
  if (!sheet.writePng(sheetPath)) {
    error = "cannot write '" + sheetPath + "'";
    return false;
  }
  if (missing) {
    error = std::to_string(missing) + " pictures were missing; generate them first";
    return false;
  }
  return true;
}

}  // namespace busyday::assets
