// The generator as a program: the same manifest gives the same bytes on every
// run and at any thread count, and a bad manifest or an unknown entry is
// reported, never a crash.
#include "asset_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace busyday::assets::testing;
namespace fs = std::filesystem;

namespace {

// Makes an empty folder under the system's temp directory. The process id in the name keeps test
// programs running side by side apart, and removing the folder first clears leftovers of an
// earlier process that had the same id. Two calls with one tag in the same process give the same
// path, and the second empties it, so each use needs its own tag. The caller removes the folder.
fs::path scratchDir(const std::string& tag) {
  const fs::path dir = fs::temp_directory_path() / ("busyday_assets_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Runs the generator through the shell and gives its exit code. The arguments go into the command
// unescaped, so callers put the quotes around paths themselves. The output is thrown away, which
// leaves the exit code and the files written as the only evidence.
int runGenerator(const std::string& args) {
  const std::string cmd = std::string("\"") + BUSYDAY_ASSET_GENERATOR + "\" " + args + " > /dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  // A command that did not exit normally gives -1. The tests expect 0, 1 or 2, so a crash cannot
  // pass for a reported error.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One entry of each kind of output, and pictures with text, gradients and cut-outs.
const std::vector<std::string> kSample = {
    "LSN_Frame_4.png", "DV_Hair_Use_1_3.png", "CV_Image_6_12.png", "CGS_PainThumb_8.png", "Character_2.png",
    "Character_2.json", "Character_2.atlas", "Tool_Complete.plist", "snd_Gramaphone.mp3", "brush.mp3",
    "Appriciation_New_Excellent.mp3", "fonts/Marker Felt.ttf", "SolidColorShader.fsh", "NA_btn_popupp.png"};

}  // namespace

// Makes the sample once with one thread and once with four, in separate folders, and compares both
// byte for byte with each other and with the copy already in the build. The first comparison
// catches output that depends on timing or thread order, the second a build whose assets are out
// of step with the generator.
TEST(AssetGenerator, WritesTheSameBytesOnEveryRunAndThreadCount) {
  std::string only;
  for (const auto& name : kSample) only += " --only \"" + name + "\"";
  const fs::path a = scratchDir("a"), b = scratchDir("b");
  ASSERT_EQ(runGenerator("--manifest \"" BUSYDAY_ASSET_MANIFEST "\" --out \"" + a.string() + "\" --threads 1" + only), 0);
  ASSERT_EQ(runGenerator("--manifest \"" BUSYDAY_ASSET_MANIFEST "\" --out \"" + b.string() + "\" --threads 4" + only), 0);
  for (const auto& name : kSample) {
    const auto first = readBytes(a / name), second = readBytes(b / name), built = readBytes(assetPath(name));
    // Stops before the contents are dereferenced below if one of the three files could not be
    // read.
    ASSERT_TRUE(first && second && built) << name;
    EXPECT_TRUE(*first == *second) << name << " differs between two runs";
    EXPECT_TRUE(*first == *built) << name << " differs from the build's copy";
  }
  // Only the asked-for entries are written, each picture also at twice its size under hd/.
  size_t files = 0, pictures = 0;
  // A bool adds 0 or 1, so folders such as hd/ and fonts/ are walked through but not counted.
  for (auto& entry : fs::recursive_directory_iterator(a)) files += entry.is_regular_file();
  for (const auto& name : kSample) {
    // The length test comes first because size() is unsigned: for a name under four characters the
    // subtraction would wrap round and substr would throw.
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
    ++pictures;
    const auto normal = readBytes(a / name), sharp = readBytes(a / "hd" / name);
    // The size fields lie in bytes 16 to 23 of a PNG, so a file of 24 bytes or less is refused
    // before they are read.
    ASSERT_TRUE(normal && sharp && normal->size() > 24 && sharp->size() > 24) << name;
    auto be32 = [](const std::vector<uint8_t>& b, size_t at) {
      // Each byte is widened to unsigned before its shift, so that a top byte of 128 or more does
      // not run into the sign bit of an int. The bytes 0, 0, 1, 0 give 256.
      return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    // Width is at byte 16 and height at byte 20; both must double exactly, so a 40 by 30 picture
    // needs an 80 by 60 one.
    EXPECT_EQ(be32(*sharp, 16), 2 * be32(*normal, 16)) << name;
    EXPECT_EQ(be32(*sharp, 20), 2 * be32(*normal, 20)) << name;
  }
  // The sample has 14 names, 6 of them pictures, so 20 files are expected. One more would mean
  // that an entry nobody asked for was written.
  EXPECT_EQ(files, kSample.size() + pictures);
  fs::remove_all(a);
  fs::remove_all(b);
}

// Tells failures apart by exit code: 1 for a manifest or entry that cannot be used, 2 for a
// command line without a manifest.
TEST(AssetGenerator, RefusesBrokenManifestsAndUnknownEntriesWithoutCrashing) {
  const fs::path dir = scratchDir("bad");
  auto write = [&](const std::string& file, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the generator is started on it.
    std::ofstream(dir / file) << text;
    return (dir / file).string();
  };
  // In order: text that is not JSON, a picture without size or paint, a width of zero, an unknown
  // kind, a name that climbs out of the output folder, and the same name twice.
  const std::vector<std::string> broken = {
      "not json at all",
      R"({"assets": [{"name": "a.png", "kind": "picture"}]})",
      R"({"assets": [{"name": "a.png", "kind": "picture", "size": [0, 10], "paint": "ui.ring"}]})",
      R"({"assets": [{"name": "a.png", "kind": "sculpture"}]})",
      R"({"assets": [{"name": "../escape.png", "kind": "picture", "size": [4, 4], "paint": "ui.ring"}]})",
      R"({"assets": [{"name": "a.mp3", "kind": "sound", "recipe": "tap", "seconds": 0.1},
                     {"name": "a.mp3", "kind": "sound", "recipe": "tap", "seconds": 0.1}]})"};
  for (size_t i = 0; i < broken.size(); ++i) {
    const auto path = write("broken" + std::to_string(i) + ".json", broken[i]);
    EXPECT_EQ(runGenerator("--manifest \"" + path + "\" --out \"" + (dir / "out").string() + "\""), 1) << broken[i];
  }
  // Entries the generator cannot make are reported; the others are still written.
  const auto mixed = write("mixed.json", R"({"assets": [
      {"name": "ring.png", "kind": "picture", "size": [40, 40], "paint": "ui.ring"},
      {"name": "odd.png", "kind": "picture", "size": [40, 40], "paint": "no.such.painter"},
      {"name": "odd.mp3", "kind": "sound", "recipe": "no_such_recipe", "seconds": 0.5},
      {"name": "odd.plist", "kind": "particle", "emitter": "no_such_emitter", "texture": "ring.png"},
      {"name": "long.mp3", "kind": "sound", "recipe": "tap", "seconds": 100000}]})");
  // One bad entry is enough for exit code 1 even though ring.png is made, so the code alone does
  // not say that nothing was written.
  EXPECT_EQ(runGenerator("--manifest \"" + mixed + "\" --out \"" + (dir / "mixed").string() + "\""), 1);
  EXPECT_TRUE(fs::exists(dir / "mixed" / "ring.png"));
  EXPECT_FALSE(fs::exists(dir / "mixed" / "odd.png"));
  EXPECT_FALSE(fs::exists(dir / "mixed" / "odd.mp3"));
  // Here the manifest is the real one and only the requested name is unknown.
  EXPECT_EQ(runGenerator("--manifest \"" BUSYDAY_ASSET_MANIFEST "\" --out \"" + (dir / "x").string() + "\" --only nothing.png"), 1);
  EXPECT_EQ(runGenerator("--manifest \"" + (dir / "absent.json").string() + "\" --out \"" + (dir / "y").string() + "\""), 1);
  EXPECT_EQ(runGenerator("--out \"" + (dir / "z").string() + "\""), 2);
  fs::remove_all(dir);
}

TEST(AssetGenerator, WritesOneContactSheetPagePerGroupWithPicturesLargeEnoughToJudge) {
  const fs::path dir = scratchDir("sheet");
  std::ofstream(dir / "m.json") << R"({"groups": [{"id": "menu", "title": "Menu"}, {"id": "bits", "title": "Bits"}],
    "assets": [
      {"name": "bg.png", "kind": "picture", "group": "menu", "size": [1024, 768], "paint": "shell.menu_bg"},
      {"name": "frame.png", "kind": "picture", "group": "menu", "size": [120, 120], "paint": "shell.ad_frame"},
      {"name": "ring.png", "kind": "picture", "group": "bits", "size": [40, 40], "paint": "ui.ring"}]})";
  // Makes the pictures and the sheet in one run; the later runs in this test build on the pictures
  // left in "out".
  ASSERT_EQ(runGenerator("--manifest \"" + (dir / "m.json").string() + "\" --out \"" + (dir / "out").string() +
                         "\" --sheet \"" + (dir / "sheet.png").string() + "\""),
            0);
  // A page per group, named after it; none of the old single sheet.
  EXPECT_FALSE(fs::exists(dir / "sheet.png"));
  for (const char* page : {"sheet-menu.png", "sheet-bits.png"}) {
    const auto bytes = readBytes(dir / page);
    ASSERT_TRUE(bytes && bytes->size() > 24) << page;
    // PNG header: width and height, big-endian, at bytes 16..23. One row of five 408-point cells.
    auto be32 = [&](size_t at) { return ((*bytes)[at] << 24) | ((*bytes)[at + 1] << 16) | ((*bytes)[at + 2] << 8) | (*bytes)[at + 3]; };
    // 32 for the margins and 2040 for the cells make 2072. The menu page holds two pictures and
    // the bits page one, yet both have this width: a row keeps its five cells however few are
    // filled.
    EXPECT_EQ(be32(16), 16 * 2 + 5 * 408) << page;
    // The parts add up to 432, the height of a page with a single row.
    EXPECT_EQ(be32(20), 16 * 2 + 56 + 288 + 40 + 16) << page;
  }
  // Only the asked-for group.
  const fs::path only = dir / "only";
  // The page name is the sheet's name, a dash and the group's id, so s.png becomes s-bits.png. The
  // test does not create the "only" folder, so the generator has to.
  ASSERT_EQ(runGenerator("--manifest \"" + (dir / "m.json").string() + "\" --out \"" + (dir / "out").string() +
                         "\" --sheet \"" + (only / "s.png").string() + "\" --sheet-group bits"),
            0);
  EXPECT_TRUE(fs::exists(only / "s-bits.png"));
  EXPECT_FALSE(fs::exists(only / "s-menu.png"));
  // --sheet-only draws the pictures already written and makes none again; with
  // none there it fails and still makes none.
  const auto made = fs::last_write_time(dir / "out" / "bg.png");
  ASSERT_EQ(runGenerator("--manifest \"" + (dir / "m.json").string() + "\" --out \"" + (dir / "out").string() +
                         "\" --sheet \"" + (dir / "again" / "s.png").string() + "\" --sheet-only"),
            0);
  EXPECT_TRUE(fs::exists(dir / "again" / "s-menu.png"));
  // An unchanged write time shows that the picture was left alone; comparing bytes would not,
  // since a second run makes the same bytes.
  EXPECT_EQ(fs::last_write_time(dir / "out" / "bg.png"), made);
  // The "none" folder has never been filled, so there is nothing to draw the sheet from.
  EXPECT_EQ(runGenerator("--manifest \"" + (dir / "m.json").string() + "\" --out \"" + (dir / "none").string() +
                         "\" --sheet \"" + (dir / "blank" / "s.png").string() + "\" --sheet-only"),
            1);
  EXPECT_FALSE(fs::exists(dir / "none" / "bg.png"));
  fs::remove_all(dir);
}
