// Waiting for work on other threads (a picture's decoding, a file a worker
// writes) in tests that have no frame to step: the condition is polled a
// millisecond at a time up to a number of polls, not until a time on the
// clock, and a wait that runs out says what it waited for instead of hanging
// the test program.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace stage::testing {

// Two minutes of polls at the least: far beyond what the work takes on a
// machine loaded many times over, so only work that never ends runs out.
constexpr int kMostPolls = 120000;

template <class Done>
::testing::AssertionResult waitUntil(Done done, const std::string& what, int mostPolls = kMostPolls) {
  for (int poll = 0; poll < mostPolls; ++poll) {
    if (done()) return ::testing::AssertionSuccess();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (done()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "still waiting for " << what << " after " << mostPolls
                                       << " polls a millisecond apart";
}

}  // namespace stage::testing
