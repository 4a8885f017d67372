// The settings store when writing fails: a full disk and a folder it may not
// write to. The old file stays as it was, the values stay in memory, and each
// failed flush says so in one line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "sound_files.h"
#include "stage/settings_store.h"

using namespace stage;
using services_test::readFile;
using services_test::stderrLinesOf;
using services_test::TempDir;

namespace {

// Exit codes of the child that writes under the fault.
enum ChildResult {
  kFailedAsItShould = 0,
  kFlushSucceeded = 10,
  kNotOneLogLine = 11,
  kValueLost = 12,
  kSecondFlushSilent = 13,
  kFaultNotSetUp = 99,
};

// Runs `fault` (which must make writing fail) in a child process, then a
// flush of a new value there, and reports how the store behaved.
int flushUnderFault(const std::string& dir, const std::function<void()>& fault) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    fault();
    SettingsStore store(dir);
    store.setStringForKey("FirstTimeRateUs", "true");
    store.setStringForKey("padding", std::string(64 * 1024, 'p'));
    bool flushed = true;
    const auto lines = stderrLinesOf([&] { flushed = store.flush(); });
    if (flushed) _exit(kFlushSucceeded);
    if (lines.size() != 1) _exit(kNotOneLogLine);
    if (!store.getBoolForKey("FirstTimeRateUs") || !store.hasUnflushedChanges()) _exit(kValueLost);
    // Each failed write is reported: a second one says so again, once.
    if (stderrLinesOf([&] { store.flush(); }).size() != 1) _exit(kSecondFlushSilent);
    _exit(kFailedAsItShould);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string oldFileIn(const TempDir& dir) {
  SettingsStore store(dir.path());
  store.setBoolForKey("FIRST_TIME", true);
  EXPECT_TRUE(store.flush());
  return readFile(store.getFilePath());
}

}  // namespace

TEST(SettingsStore, AFullDiskLeavesTheOldFileAndLogsOnce) {
  TempDir dir;
  const std::string old = oldFileIn(dir);
  // The file-size limit makes writes fail part way, as a full disk does.
  const int result = flushUnderFault(dir.path(), [] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(result, kFailedAsItShould);
  EXPECT_EQ(readFile(dir.file("settings.txt")), old);
  EXPECT_EQ(dir.settingsTemporaries(), 0);
  EXPECT_TRUE(SettingsStore(dir.path()).getBoolForKey("FIRST_TIME"));
}

TEST(SettingsStore, AFolderItMayNotWriteLeavesTheOldFileAndLogsOnce) {
  TempDir dir;
  const std::string old = oldFileIn(dir);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const int result = flushUnderFault(dir.path(), [] {
    // Root writes anywhere: write as nobody, as an ordinary player would.
    if (geteuid() == 0 && setuid(65534) != 0) _exit(kFaultNotSetUp);
  });
  chmod(dir.path().c_str(), 0755);
  if (result == kFaultNotSetUp) GTEST_SKIP() << "root here cannot become nobody, and root writes into any folder";
  EXPECT_EQ(result, kFailedAsItShould);
  EXPECT_EQ(readFile(dir.file("settings.txt")), old);
  EXPECT_EQ(dir.settingsTemporaries(), 0);
}

// A folder that cannot be made is reported with its own reason, and a failed
// write claims an old file only when there is one.
TEST(SettingsStore, AFolderThatCannotBeMadeSaysWhyAndClaimsNoOldFile) {
  TempDir dir;
  {
    std::ofstream(dir.file("plain")) << "a file, not a folder";
  }
  SettingsStore store(dir.file("plain") + "/settings");
  store.setBoolForKey("FirstTimeRateUs", true);
  bool flushed = true;
  const auto lines = stderrLinesOf([&] { flushed = store.flush(); });
  EXPECT_FALSE(flushed);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("cannot make the folder"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(std::strerror(ENOTDIR)), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].find("old file"), std::string::npos) << lines[0];
  EXPECT_TRUE(store.getBoolForKey("FirstTimeRateUs"));

  // A folder that is there but takes no new file (a settings file's name
  // taken by a folder makes the rename fail): no old file is claimed.
  TempDir taken;
  std::filesystem::create_directories(taken.file("settings.txt") + "/inside");
  SettingsStore blocked(taken.path());
  blocked.setBoolForKey("FIRST_TIME", true);
  const auto renamed = stderrLinesOf([&] { flushed = blocked.flush(); });
  EXPECT_FALSE(flushed);
  ASSERT_EQ(renamed.size(), 1u);
  EXPECT_NE(renamed[0].find("rename"), std::string::npos) << renamed[0];
  EXPECT_EQ(renamed[0].find("old file"), std::string::npos) << renamed[0];
}
