// Shared helpers of the benchmark programs.
#pragma once

namespace bench {

// Prints one headline figure as "bench NAME VALUE UNIT", so runs can be compared.
void reportFigure(const char* name, double value, const char* unit);

}  // namespace bench
