// Test helpers: MP3 files made on the spot, and a temporary folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace services_test {

// A folder under /tmp, removed with everything in it at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  // How many of the settings store's temporary files ("settings.txt.tmp-...") lie here.
  int settingsTemporaries() const;

 private:
  std::string path_;
};

struct ToneSpec {
  int sampleRate = 44100;  // Hz
  int channels = 1;
  size_t samples = 44100;  // per channel
  double frequency = 440;  // Hz
  int kbps = 64;
  bool infoTag = true;  // write LAME's Info frame (with encoder delay and padding)
};

// A sine tone encoded with LAME as constant-bitrate MP3.
std::vector<uint8_t> encodeTone(const ToneSpec& spec);

// Frames with this 4-byte header and zeroed payload, each `frameLength` bytes.
std::vector<uint8_t> handMadeFrames(const uint8_t header[4], size_t frameLength, size_t count);

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);
std::string readFile(const std::string& path);

// Runs fn and returns the lines it wrote to standard error (the engine's warnings go there).
std::vector<std::string> stderrLinesOf(const std::function<void()>& fn);

}  // namespace services_test
