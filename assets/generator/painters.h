// Painters: the functions that draw each picture of the manifest, found by the
// entry's "paint" name ("l3.tent_stage", "ui.button", ...).
//
// Guarantees: a painter draws only into the canvas it is given, reads only its
// entry's parameters and keeps no state between calls, so pictures can be
// painted on several threads at once and always come out the same.
#pragma once

#include "canvas.h"
#include "manifest.h"

#include <map>
#include <string>

namespace busyday::assets {

using PaintFn = void (*)(Canvas&, const AssetEntry&);

class PainterTable {
 public:
  void add(const std::string& name, PaintFn fn) { fns_[name] = fn; }
  PaintFn find(const std::string& name) const {
    auto it = fns_.find(name);
    return it == fns_.end() ? nullptr : it->second;
  }

 private:
  std::map<std::string, PaintFn> fns_;
};

// Every painter the generator knows, registered once.
const PainterTable& painters();

// Paints the entry into a new canvas of its size; false (with a message) when no painter fits.
bool paintPicture(const AssetEntry& entry, Canvas& canvas, std::string& error);

void registerUiPainters(PainterTable& table);
void registerShellPainters(PainterTable& table);
void registerLevel1Painters(PainterTable& table);
void registerLevel2Painters(PainterTable& table);
void registerLevel3Painters(PainterTable& table);
void registerLevel4Painters(PainterTable& table);
void registerLevel5Painters(PainterTable& table);
void registerLevel6Painters(PainterTable& table);
void registerLevel7Painters(PainterTable& table);
void registerLevel8Painters(PainterTable& table);
void registerLevel9Painters(PainterTable& table);
void registerLevel10Painters(PainterTable& table);
void registerSkeletonPainters(PainterTable& table);
// The simulated host's stand-ins (paint_host.cpp).
void registerHostPainters(PainterTable& table);
// The parental gate (paint_gate.cpp).
void registerGatePainters(PainterTable& table);
// The web page's icon, turn-the-device picture and loader (paint_web.cpp).
void registerWebPainters(PainterTable& table);

}  // namespace busyday::assets
