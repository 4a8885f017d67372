// A folder of its own for one test: made fresh under the system's temporary
// folder with a name no other run can have (mkdtemp), so that test programs
// running side by side, or a run left over from an earlier one, never share
// it; removed with its contents at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace stage::testing {

class ScratchFolder {
 public:
  // `what` goes into the name, to tell the folders apart when one is left behind.
  explicit ScratchFolder(const std::string& what) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("busyday-" + what + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
      throw std::system_error(errno, std::generic_category(), "cannot make a scratch folder " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace stage::testing
