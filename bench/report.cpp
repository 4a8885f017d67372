#include "report.h"

#include <cstdio>

namespace bench {

void reportFigure(const char* name, double value, const char* unit) {
  std::printf("bench %s %.4f %s\n", name, value, unit);
  std::fflush(stdout);
}

}  // namespace bench
