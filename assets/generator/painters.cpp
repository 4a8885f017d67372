/*
 * Turns an entry's "paint" name into a drawn picture. The table is filled once from the register
 * functions and then only read; paintPicture looks the name up and runs the function on the
 * caller's canvas.
 */
#include "painters.h"

namespace busyday::assets {

const PainterTable& painters() {
  // C++ runs this initialiser once even when several threads arrive together. A name added twice
  // keeps the later function.
  static const PainterTable table = [] {
    PainterTable t;
    registerUiPainters(t);
    registerShellPainters(t);
    registerLevel1Painters(t);
    registerLevel2Painters(t);
    registerLevel3Painters(t);
    registerLevel4Painters(t);
    registerLevel5Painters(t);
    registerLevel6Painters(t);
    registerLevel7Painters(t);
    registerLevel8Painters(t);
    registerLevel9Painters(t);
    registerLevel10Painters(t);
    registerSkeletonPainters(t);
    registerHostPainters(t);
    registerGatePainters(t);
    registerWebPainters(t);
    return t;
  }();
  return table;
}

bool paintPicture(const AssetEntry& entry, Canvas& canvas, std::string& error) {
  const std::string paint = entry.stringParam("paint", "");
  PaintFn fn = painters().find(paint);
  if (!fn) {
    error = "picture '" + entry.name + "' names painter '" + paint + "', which the generator does not have";
    return false;
  }
  fn(canvas, entry);
  return true;
}

}  // namespace busyday::assets
