// What --script accepts: a file of at most 4 MiB. A folder, or a source that
// never ends, is refused with one line and exit code 2, read no further than
// the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Source {
  const char* name;
  const char* path;
  const char* says;
};

class ScriptSource : public ::testing::TestWithParam<Source> {};

TEST_P(ScriptSource, IsRefusedWithOneLine) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t game = fork();
  ASSERT_GE(game, 0);
  if (game == 0) {
    dup2(err[1], STDERR_FILENO);
    close(err[0]);
    close(err[1]);
    // Reading an endless source to its end would pass this long before the
    // limit is noticed; the bounded read stays far below it.
    // (AddressSanitizer reserves terabytes of address space, so not there.)
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit memory{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &memory);
#endif
    alarm(60);
    execl(BUSYDAY_PROGRAM, BUSYDAY_PROGRAM, "--headless", "--size", "64x48", "--assets", BUSYDAY_ASSET_DIR, "--script",
          GetParam().path, static_cast<char*>(nullptr));
    _exit(127);
  }
  close(err[1]);
  std::string said;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) said.append(buffer, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(game, &status, 0), game);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << said;
  EXPECT_EQ(WEXITSTATUS(status), 2) << said;
  EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Sources, ScriptSource,
                         ::testing::Values(Source{"Folder", "/tmp", "is a folder, not a script"},
                                           Source{"EndlessZeros", "/dev/zero", "is larger than 4 MiB"},
                                           Source{"Missing", "/nonexistent/script.txt", "cannot be read"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
