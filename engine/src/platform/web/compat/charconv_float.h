// Floating-point std::to_chars and std::from_chars for the web toolchain,
// whose libc++ (before 17) has them only for integers. Included into every
// web translation unit (-include) right after <charconv>, so the engine and
// the game use <charconv> the same way on every platform.
//
// from_chars accepts what the standard's chars_format::general does (an
// optional '-', digits with an optional point and exponent; also "inf" and
// "nan"), reading with the C library in its "C" locale, which the game never
// changes. to_chars writes the shortest text that reads back as the same value.
#pragma once

#include <charconv>

namespace std {

from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);
to_chars_result to_chars(char* first, char* last, float value);
to_chars_result to_chars(char* first, char* last, double value);

}  // namespace std
