/*
 * Reads and writes float and double text by way of strtof, strtod and snprintf. For reading,
 * numberLength decides how much of the input is a number before the C library sees it, and parse
 * converts just that part. For writing, format tries growing precisions and uses parse to check
 * each one, so the two directions agree.
 */
#include "charconv_float.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace std {
namespace {

// The longest prefix of [first, last) that chars_format::general reads, or 0.
size_t numberLength(const char* first, const char* last) {
  // Guards against what strtod would take beyond the general format: "0x10" stops after the "0",
  // and a leading '+' or space gives 0.
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto digits = [&] {
    const char* start = p;
    while (p < last && *p >= '0' && *p <= '9') ++p;
    return p - start;
  };
  auto word = [&](const char* w) {
    const size_t n = strlen(w);
    if (static_cast<size_t>(last - p) < n || strncasecmp(p, w, n) != 0) return false;
    p += n;
    return true;
  };
  if (word("inf")) {
    // Optional, so "infinity" gives 8 and "info" gives 3.
    word("inity");
    return static_cast<size_t>(p - first);
  }
  if (word("nan")) return static_cast<size_t>(p - first);
  auto mantissa = digits();
  if (p < last && *p == '.') {
    ++p;
    mantissa += digits();
  }
  if (mantissa == 0) return 0;
  const char* beforeExponent = p;
  if (p < last && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < last && (*p == '+' || *p == '-')) ++p;
    // An exponent without digits is not part of the number: "1.5e+" gives 3, leaving "e+" unread.
    if (digits() == 0) p = beforeExponent;
  }
  return static_cast<size_t>(p - first);
}

template <typename T>
from_chars_result parse(const char* first, const char* last, T& value) {
  const size_t n = numberLength(first, last);
  if (n == 0) return {first, errc::invalid_argument};
  // The range need not end in a null byte, which the C functions require, hence the copy.
  const string text(first, n);
  errno = 0;
  char* end = nullptr;
  const T parsed = sizeof(T) == sizeof(float) ? static_cast<T>(strtof(text.c_str(), &end))
                                              : static_cast<T>(strtod(text.c_str(), &end));
  // ERANGE is also set for tiny subnormal results, which are still usable; only overflow to
  // infinity or underflow to zero is refused, and value is then left as it was.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + n, errc::result_out_of_range};
  value = parsed;
  return {first + (end - text.c_str()), errc()};
}

template <typename T>
to_chars_result format(char* first, char* last, T value, int maxDigits) {
  char buf[64];
  int length = 0;
  // Stops at the first precision that reads back equal: 0.1f passes as "0.1" with one digit. The
  // callers' limits, 9 for float and 17 for double, always suffice for finite values.
  for (int digits = 1; digits <= maxDigits; ++digits) {
    length = snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    T back{};
    if (parse(buf, buf + length, back).ec == errc() && back == value) break;
  }
  // NaN equals nothing, itself included, so the loop above cannot settle on a text for it.
  if (std::isnan(value)) length = snprintf(buf, sizeof buf, "%s", signbit(value) ? "-nan" : "nan");
  // Text that does not fit writes nothing. On success no null byte is added, so the returned
  // pointer marks the end.
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  memcpy(first, buf, static_cast<size_t>(length));
  return {first + length, errc()};
}

}  // namespace

from_chars_result from_chars(const char* first, const char* last, float& value, chars_format) {
  return parse(first, last, value);
}
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format) {
  return parse(first, last, value);
}
to_chars_result to_chars(char* first, char* last, float value) { return format(first, last, value, 9); }
to_chars_result to_chars(char* first, char* last, double value) { return format(first, last, value, 17); }

}  // namespace std
