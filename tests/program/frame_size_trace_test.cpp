// The sharper picture set changes how the game looks, never what it does: one
// robot run at the design size and at twice it gives the same scenes, sounds
// and completions at the same virtual times.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "scratch_folder.h"

namespace {

// The lines of a run that say what the game did; host calls carry window pixels and are left out.
// The pictures are loaded from the set the frame size picks but not drawn:
// what the game does rests on their sizes, and drawing 2048 x 1536 frames
// costs minutes on a small machine.
std::string behaviour(const std::string& size, int level = 1) {
  const stage::testing::ScratchFolder data("frame-size-" + size + "-" + std::to_string(level));
  const std::string cmd = std::string("\"") + BUSYDAY_PROGRAM + "\" --headless --draw on-demand --autoplay " +
                          std::to_string(level) + " --trace --size " + size + " --assets \"" + BUSYDAY_ASSET_DIR +
                          "\" --data \"" + data.str() + "\" 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  std::string kept;
  std::array<char, 1024> line{};
  while (pipe && fgets(line.data(), line.size(), pipe.get())) {
    std::istringstream in(line.data());
    std::string time, kind;
    in >> time >> kind;
    if (kind == "scene" || kind == "sfx" || kind == "sfx-stop-all" || kind == "music" || kind == "volume" ||
        time == "level" || time == "busyday:")
      kept += line.data();
  }
  return kept;
}

TEST(FrameSize, TheSharperSetPlaysTheSameGameAsTheDesignSize) {
  const std::string design = behaviour("1024x768"), big = behaviour("2048x1536");
  ASSERT_NE(design.find("scene Brush_View"), std::string::npos) << design;
  ASSERT_NE(design.find("level 1 complete"), std::string::npos) << design;
  EXPECT_EQ(design, big);
}

// The colouring canvas's hit test and its drawing layer work in pixels of the
// chosen set: the fills, strokes and erasing come out the same at twice the size.
TEST(FrameSize, TheColouringCanvasPlaysTheSameWithTheSharperSet) {
  const std::string design = behaviour("1024x768", 10), big = behaviour("2048x1536", 10);
  ASSERT_NE(design.find("level 10 complete"), std::string::npos) << design;
  EXPECT_EQ(design, big);
}

}  // namespace
