// Writing pictures to files: screenshots often go to a shared folder, where a
// name may have been planted ahead of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "stage/image.h"

namespace stage {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PngFile, APlantedLinkAtTheNameIsReplacedNotWrittenThrough) {
  const auto dir = std::filesystem::temp_directory_path() / ("busyday-png-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "victim") << "precious"; }
  std::filesystem::create_symlink(dir / "victim", dir / "shot.png");

  const Image picture{2, 2, std::vector<uint8_t>(16, 200)};
  ASSERT_TRUE(writePng(picture, (dir / "shot.png").string()));
  EXPECT_EQ(readAll(dir / "victim"), "precious");
  EXPECT_FALSE(std::filesystem::is_symlink(dir / "shot.png"));
  const std::string bytes = readAll(dir / "shot.png");
  const Image back = decodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  EXPECT_EQ(back.width, 2);
  EXPECT_EQ(back.pixels, picture.pixels);
  // Nothing but the picture and the untouched file is left.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace stage
