// Reading a source up to a limit with a buffer that grows as the bytes come:
// every size around the buffer's first size, its doublings and the limit
// gives back exactly the source's bytes, cut at one past the limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "stage/file_utils.h"

using stage::readAtMost;

namespace {

constexpr size_t kLimit = 10000;

// A source of `size` bytes (endless when size is npos) that hands out at most
// `chunk` bytes a call, as a pipe does.
struct Source {
  size_t size, chunk, at = 0;
  long operator()(char* buffer, size_t room) {
    const size_t n = std::min({room, chunk, size - at});
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>('a' + (at + i) % 26);
    at += n;
    return static_cast<long>(n);
  }
};

TEST(BoundedRead, GivesTheSourceCutOnePastTheLimit) {
  for (size_t size : {size_t(0), size_t(1), size_t(4095), size_t(4096), size_t(4097), size_t(8193), kLimit - 1,
                      kLimit, kLimit + 1, kLimit + 5000, std::string::npos}) {
    for (size_t expected : {size_t(0), size == std::string::npos ? size_t(100) : size}) {
      for (size_t chunk : {size_t(7), size_t(1) << 20}) {
        SCOPED_TRACE(testing::Message() << "size " << size << ", expected " << expected << ", chunk " << chunk);
        Source source{size, chunk};
        const auto text = readAtMost(kLimit, expected, std::ref(source));
        ASSERT_TRUE(text.has_value());
        const size_t want = std::min(size, kLimit + 1);
        ASSERT_EQ(text->size(), want);
        for (size_t i = 0; i < want; ++i) ASSERT_EQ((*text)[i], static_cast<char>('a' + i % 26)) << "byte " << i;
      }
    }
  }
}

TEST(BoundedRead, AFailedReadGivesNothing) {
  size_t calls = 0;
  const auto text = readAtMost(kLimit, 0, [&calls](char* buffer, size_t room) -> long {
    if (++calls == 3) return -1;
    std::memset(buffer, 'x', std::min<size_t>(room, 100));
    return 100;
  });
  EXPECT_FALSE(text.has_value());
}

}  // namespace
