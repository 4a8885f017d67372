// Shared helpers of the benchmark programs.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace bench {

// Prints one headline figure as "bench NAME VALUE UNIT", so runs can be compared.
void reportFigure(const char* name, double value, const char* unit);

// Starts `args` (the program first) as a child process with this process's
// environment. Its standard output goes to `output` (created or emptied; null
// leaves it this process's), and with `quietErrors` its standard error goes
// to /dev/null. Returns the child's pid, or 0 when it could not be started.
pid_t startChild(std::vector<std::string> args, const char* output = "/dev/null", bool quietErrors = false);

}  // namespace bench
