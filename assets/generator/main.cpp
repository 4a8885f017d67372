// busyday_assets: writes every asset file the game loads from the manifest.
//
//   busyday_assets --manifest FILE --out DIR [--sheet FILE.png] [--sheet-group ID]
//                  [--sheet-only] [--only NAME]... [--threads N]
//
// --sheet-only writes the contact sheet of the assets already in DIR and
// generates nothing (the build keeps DIR current).
#include "generate.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: busyday_assets --manifest FILE --out DIR [--sheet FILE.png] [--sheet-group ID]\n"
               "                      [--sheet-only] [--only NAME]... [--threads N]\n");
}

}  // namespace

namespace busyday::assets {
// Declared here and not through an included header, so a change to its signature has to be
// repeated on this line.
int speakToStdout(const std::string& text, const std::string& voice, int rate, int pitch, int range);
}

int main(int argc, char** argv) {
  // Internal: speak one clip and write its samples to stdout (see speech.cpp).
  if (argc == 7 && std::strcmp(argv[1], "--speak-pcm") == 0)
    return busyday::assets::speakToStdout(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
  busyday::assets::GenerateOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "busyday_assets: %s needs a value\n", what);
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (arg == "--manifest") options.manifestPath = value("--manifest");
    else if (arg == "--out") options.outDir = value("--out");
    else if (arg == "--sheet") options.sheetPath = value("--sheet");
    else if (arg == "--sheet-group") options.sheetGroup = value("--sheet-group");
    else if (arg == "--sheet-only") options.sheetOnly = true;
    else if (arg == "--only") options.only.push_back(value("--only"));
    else if (arg == "--threads") options.threads = std::atoi(value("--threads"));
    else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else {
      std::fprintf(stderr, "busyday_assets: unknown argument '%s'\n", arg.c_str());
      usage();
      return 2;
    }
  }
  if (options.manifestPath.empty() || options.outDir.empty() || (options.sheetOnly && options.sheetPath.empty())) {
    usage();
    return 2;
  }
  return busyday::assets::runGenerator(options);
}
