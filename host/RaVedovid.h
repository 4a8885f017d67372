// RaVedovid: the game's calls into the host's activity class.
//
// Every operation is one call through the process-wide host channel
// (host_channel.h); a method the host lacks makes it do nothing. Nothing here
// throws, waits or keeps state. Main thread only.
#pragma once

#include <string>
#include <string_view>

class RaVedovid {
 public:
  // The store's rating prompt.
  static void RateGame();
  static void AppOpenMethod();
  // An analytics event; the name is UTF-8 (invalid bytes reach the host as U+FFFD).
  static void setFirebaseEvent(std::string_view name);
  static void showSponsorAds();
  static void showVideoSponsorAds();
  // Asks the host twice for its text about the level and returns the second
  // answer; "" when the host gives no text.
  static std::string Show_Level_No(int level);
};
