/*
 * Prints benchmark figures as lines on standard output and starts child processes through
 * posix_spawn, leaving it to the caller to wait for them.
 */
#include "report.h"

#include <fcntl.h>
#include <spawn.h>

#include <cstdio>

extern char** environ;

namespace bench {

void reportFigure(const char* name, double value, const char* unit) {
  std::printf("bench %s %.4f %s\n", name, value, unit);
  std::fflush(stdout);
}

pid_t startChild(std::vector<std::string> args, const char* output, bool quietErrors) {
  if (args.empty()) return 0;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output) posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (quietErrors) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The pointers in argv refer to the strings held by `args`, which live until this function
  // returns. argv[0] is used as a path: PATH is not searched.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : 0;
}

}  // namespace bench
