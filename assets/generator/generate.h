// Generate: turns the manifest into files under the output folder, several
// entries at a time.
//
// Guarantees: every selected entry is written completely or reported; a file
// appears under its final name only once it is whole (written aside, then
// renamed). Output bytes depend only on the manifest and the generator, not on
// the thread count or the order in which entries finish. Each picture is
// written twice: at its manifest size, and at twice it under hd/ (same name). It never deletes
// files it did not write.
#pragma once

#include <string>
#include <vector>

namespace busyday::assets {

struct GenerateOptions {
  std::string manifestPath;
  std::string outDir;
  std::string sheetPath;          // optional contact sheet
  std::string sheetGroup;         // optional: only this group on the sheet
  bool sheetOnly = false;         // only the sheet, of the files already in outDir
  std::vector<std::string> only;  // optional: only these entry names
  int threads = 0;                // 0: one per hardware thread
};

// Runs the generator; the process exit code (0 when every entry was written).
int runGenerator(const GenerateOptions& options);

}  // namespace busyday::assets
