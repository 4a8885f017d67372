#include "stage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "sound_files.h"

using namespace stage;
using services_test::readFile;
using services_test::stderrLinesOf;
using services_test::TempDir;
using services_test::writeFile;

namespace {

// A settings file with a correct end line around the given entry lines, so
// that only the entries themselves are wrong.
std::string withEndLine(const std::string& entries, size_t count) {
  std::string body = "busyday-settings 1\n" + entries;
  char end[64];
  std::snprintf(end, sizeof end, "end %zu %08lx\n", count,
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
  return body + end;
}

}  // namespace

TEST(SettingsStore, RoundTripsOddKeysAndValuesThroughTheFile) {
  TempDir dir;
  std::string allBytes;
  for (int c = 0; c < 256; ++c) allBytes += char(c);
  const std::pair<std::string, std::string> cases[] = {
      {"FIRST_TIME", "plain"},
      {"", "empty key"},
      {"empty value", ""},
      {"a=b", "c=d=="},
      {"line\nbreak", "two\nlines\n"},
      {"back\\slash", "\\n is not a newline \\x41 \\"},
      {std::string("nul\0key", 7), std::string("nul\0value\0", 10)},
      {"  spaces  ", "  padded  "},
      {"end 1 00000000", "busyday-settings 1"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x98\x80", "\xf0\x9f\x8e\xb8 UTF-8"},
      {allBytes, allBytes},
      {"long", std::string(100000, 'x')},
  };
  {
    SettingsStore store(dir.path());
    for (const auto& [key, value] : cases) store.setStringForKey(key, value);
    ASSERT_TRUE(store.flush());
  }
  SettingsStore reread(dir.path());
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key.substr(0, 20));
    EXPECT_TRUE(reread.hasKey(key));
    EXPECT_EQ(reread.getStringForKey(key, "default"), value);
  }
  // Every entry is one line, whatever bytes it holds.
  const std::string text = readFile(reread.getFilePath());
  EXPECT_EQ(size_t(std::count(text.begin(), text.end(), '\n')), std::size(cases) + 2);
}

TEST(SettingsStore, RoundTripsBoolsIntegersAndFloats) {
  TempDir dir;
  const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 1024};
  const float floats[] = {0.0f, -0.0f, 0.1f, 0.4f, -3.25f, FLT_MAX, FLT_MIN, FLT_TRUE_MIN, 1e-7f, INFINITY};
  {
    SettingsStore store(dir.path());
    store.setBoolForKey("yes", true);
    store.setBoolForKey("no", false);
    for (const int v : ints) store.setIntegerForKey("i" + std::to_string(v), v);
    for (size_t i = 0; i < std::size(floats); ++i) store.setFloatForKey("f" + std::to_string(i), floats[i]);
    store.setFloatForKey("nan", NAN);
    ASSERT_TRUE(store.flush());
  }
  SettingsStore reread(dir.path());
  EXPECT_TRUE(reread.getBoolForKey("yes", false));
  EXPECT_FALSE(reread.getBoolForKey("no", true));
  for (const int v : ints) EXPECT_EQ(reread.getIntegerForKey("i" + std::to_string(v), 7), v);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const float got = reread.getFloatForKey("f" + std::to_string(i), 7.0f);
    EXPECT_EQ(std::memcmp(&got, &floats[i], sizeof got), 0) << floats[i];  // bit for bit
  }
  EXPECT_TRUE(std::isnan(reread.getFloatForKey("nan", 0)));
}

TEST(SettingsStore, ReturnsTheDefaultForAbsentOrMistypedValues) {
  TempDir dir;
  SettingsStore store(dir.path());
  store.setStringForKey("word", "abc");
  store.setStringForKey("big", "99999999999");
  store.setStringForKey("partly", "12abc");
  store.setStringForKey("TRUE", "TRUE");
  store.setIntegerForKey("one", 1);
  EXPECT_FALSE(store.getBoolForKey("absent"));
  EXPECT_TRUE(store.getBoolForKey("absent", true));
  EXPECT_EQ(store.getIntegerForKey("word", -5), -5);
  EXPECT_EQ(store.getIntegerForKey("big", -5), -5);
  EXPECT_EQ(store.getIntegerForKey("partly", -5), -5);
  EXPECT_FLOAT_EQ(store.getFloatForKey("word", 2.5f), 2.5f);
  EXPECT_TRUE(store.getBoolForKey("TRUE", true));
  EXPECT_FALSE(store.getBoolForKey("one", false));  // only "true" and "false" are bools
  EXPECT_EQ(store.getStringForKey("absent", "fallback"), "fallback");
  EXPECT_FLOAT_EQ(store.getFloatForKey("one"), 1.0f);  // integers read as floats
  store.deleteValueForKey("word");
  EXPECT_FALSE(store.hasKey("word"));
}

TEST(SettingsStore, KeepsValuesInMemoryUntilFlushAndKeepsUnreadValuesWhenFlushing) {
  TempDir dir;
  SettingsStore first(dir.path());
  first.setBoolForKey("FIRST_TIME", true);
  first.setIntegerForKey("other", 42);
  EXPECT_FALSE(SettingsStore(dir.path()).getBoolForKey("FIRST_TIME"));
  EXPECT_FALSE(std::filesystem::exists(first.getFilePath()));
  EXPECT_TRUE(first.hasUnflushedChanges());
  ASSERT_TRUE(first.flush());
  EXPECT_TRUE(SettingsStore(dir.path()).getBoolForKey("FIRST_TIME"));

  // A store that only sets one key and flushes keeps the keys it never read.
  SettingsStore second(dir.path());
  second.setBoolForKey("FirstTimeRateUs", true);
  ASSERT_TRUE(second.flush());
  SettingsStore third(dir.path());
  EXPECT_TRUE(third.getBoolForKey("FIRST_TIME"));
  EXPECT_TRUE(third.getBoolForKey("FirstTimeRateUs"));
  EXPECT_EQ(third.getIntegerForKey("other"), 42);
  // No temporary file is left behind.
  EXPECT_EQ(dir.settingsTemporaries(), 0);
}

TEST(SettingsStore, WritesUnflushedChangesWhenDestroyedAndOnlyThen) {
  TempDir dir;
  const std::string file = dir.file("settings.txt");
  const auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  {
    SettingsStore launch(dir.path());
    launch.setBoolForKey("FIRST_TIME", true);
    ASSERT_TRUE(launch.flush());
    EXPECT_FALSE(launch.hasUnflushedChanges());
  }
  const auto written = inode();
  ASSERT_NE(written, 0u);
  {
    // A later launch that reads, or stores a value it already has, writes nothing.
    SettingsStore launch(dir.path());
    EXPECT_TRUE(launch.getBoolForKey("FIRST_TIME"));
    launch.setBoolForKey("FIRST_TIME", true);
    EXPECT_FALSE(launch.hasUnflushedChanges());
  }
  EXPECT_EQ(inode(), written);
  {
    // A value stored without a flush still reaches the next launch.
    SettingsStore launch(dir.path());
    launch.setBoolForKey("FirstTimeRateUs", true);
    EXPECT_TRUE(launch.hasUnflushedChanges());
  }
  EXPECT_NE(inode(), written);
  {
    // So does a key deleted without a flush; deleting a key that is not there changes nothing.
    SettingsStore launch(dir.path());
    launch.setStringForKey("doomed", "x");
    ASSERT_TRUE(launch.flush());
    launch.deleteValueForKey("absent");
    EXPECT_FALSE(launch.hasUnflushedChanges());
    launch.deleteValueForKey("doomed");
    EXPECT_TRUE(launch.hasUnflushedChanges());
  }
  SettingsStore next(dir.path());
  EXPECT_FALSE(next.hasKey("doomed")) << "the deletion never reached the file";
  EXPECT_TRUE(next.getBoolForKey("FirstTimeRateUs"));
  EXPECT_TRUE(next.getBoolForKey("FIRST_TIME"));

  // Pointing a store elsewhere first writes what it holds for its old folder.
  TempDir other;
  next.setIntegerForKey("level", 3);
  next.setDirectory(other.path());
  EXPECT_FALSE(next.hasKey("level"));
  EXPECT_EQ(SettingsStore(dir.path()).getIntegerForKey("level"), 3);
}

TEST(SettingsStore, ReadsAGarbageFileAsDefaults) {
  std::mt19937 rng(3);
  std::string noise(5000, '\0');
  for (auto& c : noise) c = char(rng());
  std::string valid;
  {
    TempDir dir;
    SettingsStore store(dir.path());
    store.setBoolForKey("FIRST_TIME", true);
    store.setStringForKey("name", std::string(300, 'n'));
    store.flush();
    valid = readFile(store.getFilePath());
  }
  std::string flipped = valid;
  flipped[40] ^= 0x01;
  std::string overCap = withEndLine("k=" + std::string(SettingsStore::kMaxFileSize, 'v') + "\n", 1);

  struct Case {
    std::string what;
    std::string contents;
  };
  std::vector<Case> cases = {
      {"binary noise", noise},
      {"an empty file", ""},
      {"only the header", "busyday-settings 1\n"},
      {"a byte flipped", flipped},
      {"an end line that counts wrong", withEndLine("FIRST_TIME=true\n", 2)},
      {"a bad escape", withEndLine("FIRST_TIME=\\q\n", 1)},
      {"a line without '='", withEndLine("FIRST_TIME true\n", 1)},
      {"a raw control byte", withEndLine("FIRST_TIME=tr\tue\n", 1)},
      {"another format", "[settings]\nFIRST_TIME=true\n"},
      {"larger than the cap", overCap},
  };
  // Cut short at many points: a half-written file never reads as a full one.
  for (size_t cut = 1; cut < valid.size(); cut += 37) cases.push_back({"cut at " + std::to_string(cut), valid.substr(0, cut)});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    SettingsStore store(dir.path());
    writeFile(store.getFilePath(), c.contents);
    const auto warnings = stderrLinesOf([&] {
      EXPECT_FALSE(store.getBoolForKey("FIRST_TIME", false));
      EXPECT_EQ(store.getStringForKey("name", "d"), "d");
      EXPECT_FALSE(store.hasKey("k"));
    });
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("damaged"), std::string::npos) << warnings[0];
    // Reading never rewrites it; the next flush replaces it with a valid file.
    EXPECT_EQ(readFile(store.getFilePath()), c.contents);
    const auto later = stderrLinesOf([&] {
      store.setIntegerForKey("fresh", 5);
      ASSERT_TRUE(store.flush());
      SettingsStore reread(dir.path());
      EXPECT_EQ(reread.getIntegerForKey("fresh"), 5);
      EXPECT_FALSE(reread.hasKey("FIRST_TIME"));
    });
    EXPECT_TRUE(later.empty());
  }
}

TEST(SettingsStore, TreatsAnUnreadableOrMisplacedFileAsDefaults) {
  TempDir dir;
  SettingsStore store(dir.path());
  // A folder where the file should be: defaults, and a flush that fails without harm.
  std::filesystem::create_directories(store.getFilePath());
  EXPECT_EQ(stderrLinesOf([&] { EXPECT_FALSE(store.getBoolForKey("FIRST_TIME")); }).size(), 1u);
  store.setBoolForKey("FIRST_TIME", true);
  EXPECT_EQ(stderrLinesOf([&] { EXPECT_FALSE(store.flush()); }).size(), 1u);
  EXPECT_TRUE(store.getBoolForKey("FIRST_TIME"));  // still in memory
  EXPECT_TRUE(std::filesystem::is_directory(store.getFilePath()));
  EXPECT_EQ(dir.settingsTemporaries(), 0);

  // A folder that cannot be created (its parent is a file).
  writeFile(dir.file("plain"), std::string("x"));
  SettingsStore nowhere(dir.file("plain") + "/busyday");
  nowhere.setBoolForKey("a", true);
  EXPECT_FALSE(nowhere.flush());

  // Values too large to be read back are not written, so the old file stays.
  SettingsStore big(dir.file("big"));
  big.setBoolForKey("FIRST_TIME", true);
  ASSERT_TRUE(big.flush());
  big.setStringForKey("huge", std::string(SettingsStore::kMaxFileSize, 'h'));
  EXPECT_FALSE(big.flush());
  EXPECT_TRUE(SettingsStore(dir.file("big")).getBoolForKey("FIRST_TIME"));

  if (geteuid() != 0) {  // root reads any file whatever its mode
    SettingsStore locked(dir.file("locked"));
    locked.setBoolForKey("FIRST_TIME", true);
    ASSERT_TRUE(locked.flush());
    chmod(locked.getFilePath().c_str(), 0);
    EXPECT_FALSE(SettingsStore(dir.file("locked")).getBoolForKey("FIRST_TIME"));
  }
}

TEST(SettingsStore, LeavesTheOldOrTheNewFileWhenKilledMidWrite) {
  TempDir dir;
  // Two complete contents of about 300 KB that differ in every value.
  const auto fill = [](SettingsStore& store, char mark) {
    for (int i = 0; i < 300; ++i) store.setStringForKey("key" + std::to_string(i), std::string(1000, mark));
    store.setStringForKey("mark", std::string(1, mark));
  };
  {
    SettingsStore store(dir.path());
    fill(store, 'a');
    ASSERT_TRUE(store.flush());
  }
  // Each round's writer says when it starts a flush; once its temporary file
  // appears it is killed a random moment into the write (seeded, so a failure
  // replays). A kill that lands before the rename leaves the temporary file:
  // the rounds go on until fifty such kills have been checked.
  constexpr int kKillsDuringAWrite = 50;
  constexpr int kMostRounds = 2000;
  int duringAWrite = 0, rounds = 0;
  std::mt19937 moments(8);
  for (; rounds < kMostRounds && duringAWrite < kKillsDuringAWrite; ++rounds) {
    int flushing[2];
    ASSERT_EQ(pipe(flushing), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(flushing[0]);
      SettingsStore store(dir.path());
      for (int i = 0;; ++i) {
        fill(store, (i & 1) ? 'a' : 'b');
        if (write(flushing[1], "f", 1) != 1) _exit(1);
        store.flush();
      }
    }
    close(flushing[1]);
    char byte = 0;
    ASSERT_EQ(read(flushing[0], &byte, 1), 1);
    // Waiting for a condition, with a cap for a writer that never gets there.
    for (int polls = 0; polls < 200000 && dir.settingsTemporaries() == 0; ++polls) usleep(10);
    usleep(useconds_t(moments() % 1500));
    kill(child, SIGKILL);
    close(flushing[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    if (dir.settingsTemporaries() > 0) ++duringAWrite;

    SettingsStore reader(dir.path());
    std::string mark;
    const auto warnings = stderrLinesOf([&] { mark = reader.getStringForKey("mark", "?"); });
    ASSERT_TRUE(warnings.empty()) << warnings[0];
    ASSERT_TRUE(mark == "a" || mark == "b") << "round " << rounds << ": " << mark;
    for (int i = 0; i < 300; ++i) {
      ASSERT_EQ(reader.getStringForKey("key" + std::to_string(i)), std::string(1000, mark[0])) << rounds;
    }
    // The next round counts only its own leftovers.
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      if (entry.path().filename().string().rfind("settings.txt.tmp", 0) == 0) std::filesystem::remove(entry.path());
  }
  EXPECT_GE(duringAWrite, kKillsDuringAWrite) << "only " << duringAWrite << " of " << rounds
                                              << " kills landed in the middle of a write";
  RecordProperty("Rounds", rounds);
}

// The temporary file is made afresh and exclusively: a name planted in the
// folder, even a link to a file elsewhere, is neither opened nor followed.
TEST(SettingsStore, APlantedTemporaryNameOrLinkRedirectsNothing) {
  TempDir dir, elsewhere;
  writeFile(elsewhere.file("victim"), std::string("precious"));
  for (const char* name : {"settings.txt.tmp", "settings.txt.tmp-AAAAAA"})
    std::filesystem::create_symlink(elsewhere.file("victim"), dir.file(name));
  SettingsStore store(dir.path());
  store.setBoolForKey("FIRST_TIME", true);
  ASSERT_TRUE(store.flush());
  EXPECT_EQ(readFile(elsewhere.file("victim")), "precious");
  EXPECT_TRUE(SettingsStore(dir.path()).getBoolForKey("FIRST_TIME"));
  EXPECT_FALSE(std::filesystem::is_symlink(store.getFilePath()));
}

// A FIFO where the file should be would block a plain open for ever; the store
// refuses it as not a regular file. The reader runs in a child with an alarm,
// so that a regression fails the test instead of hanging it.
TEST(SettingsStore, AFifoInTheFilesPlaceReadsAsDefaultsWithoutBlocking) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("settings.txt").c_str(), 0644), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    alarm(60);
    SettingsStore store(dir.path());
    _exit(store.getBoolForKey("FIRST_TIME", false) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the reader blocked on the FIFO until its alarm";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(SettingsStore, FindsItsFolderFromXdgDataHomeOrHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const std::string savedHome = oldHome ? oldHome : "";

  setenv("HOME", "/home/child", 1);
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/busyday"},
      {nullptr, "/home/child/.local/share/busyday"},
      {"", "/home/child/.local/share/busyday"},
      {"relative/path", "/home/child/.local/share/busyday"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(SettingsStore::defaultDirectory(), c.expected);
  }
  oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST(SettingsStore, ProcessWideStoreWritesWhereItIsPointed) {
  TempDir a, b;
  SettingsStore& store = SettingsStore::getInstance();
  EXPECT_EQ(&store, &SettingsStore::getInstance());
  store.setDirectory(a.path());
  store.setBoolForKey("FIRST_TIME", true);
  ASSERT_TRUE(store.flush());
  EXPECT_TRUE(std::filesystem::exists(a.file("settings.txt")));
  // Another folder starts from its own (empty) file; nothing of the first carries over.
  store.setDirectory(b.path());
  EXPECT_FALSE(store.getBoolForKey("FIRST_TIME"));
  store.setDirectory(a.path());
  EXPECT_TRUE(store.getBoolForKey("FIRST_TIME"));
  // A store without a folder keeps values in memory and says so when flushed.
  store.setDirectory("");
  store.setBoolForKey("x", true);
  EXPECT_EQ(stderrLinesOf([&] { EXPECT_FALSE(store.flush()); }).size(), 1u);
  EXPECT_TRUE(store.getBoolForKey("x"));
  // Leaving the folder-less state tries once more, and says so again.
  EXPECT_EQ(stderrLinesOf([&] { store.setDirectory(b.path()); }).size(), 1u);
  EXPECT_FALSE(store.hasUnflushedChanges());
}
