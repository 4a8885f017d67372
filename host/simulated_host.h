// SimulatedHost: a stand-in for the Java host where there is none (desktop,
// headless runs, later the browser).
//
// It answers every host method of host_methods.h as a real host would, from a
// few settings:
//   interstitial=SECONDS|never  when the interstitial starts to report loaded,
//                               in seconds since launch on the given clock
//   icon=yes|no                 whether an icon ad reports loaded
//   overlay=yes|no              whether an overlay ad reports loaded
//   banner=PIXELS               the banner height reported while the top banner
//                               is shown (from bannerAdTop until hideBanner)
// and writes every call it answers to a trace sink as kind "host" with the text
// "METHOD ARGS" ("showIconAd 870 607 100 100", "firebaseEvent level_start").
// Show_Level_call answers "Level N".
//
// It does not: show anything, call the rewarded-ad callbacks, or answer methods
// the host contract does not have (those are "nothing found", logged once).
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "host_channel.h"

namespace host {

struct SimulatedHostSettings {
  // Seconds since launch from which the interstitial reports loaded; empty: never.
  std::optional<double> interstitialAfter;
  bool icon = false;
  bool overlay = false;
  // Top banner height in screen pixels, 0 or more.
  int banner = 0;

  // "interstitial=3,icon=yes,banner=0": the game as a player on the desktop sees it.
  static SimulatedHostSettings desktopDefaults();
  // "interstitial=never,icon=no,banner=0": runs that must not depend on ads.
  static SimulatedHostSettings headlessDefaults();
};

inline constexpr std::string_view kDesktopHostSettings = "interstitial=3,icon=yes,banner=0";
inline constexpr std::string_view kHeadlessHostSettings = "interstitial=never,icon=no,banner=0";

struct SimulatedHostSettingsParse {
  std::optional<SimulatedHostSettings> settings;  // empty when the text is rejected
  std::string error;                              // one line naming the bad item and what is allowed
};

// Reads "KEY=VALUE,KEY=VALUE..." over `base`: keys not named keep their value
// from `base`; a later key wins over an earlier one; blanks around keys and values
// and empty items are ignored. An unknown key or a bad value rejects the whole text.
SimulatedHostSettingsParse parseSimulatedHostSettings(std::string_view text, const SimulatedHostSettings& base);

class SimulatedHost final : public HostChannel {
 public:
  // Receives ("host", "METHOD ARGS") for every call answered.
  using TraceSink = std::function<void(std::string_view kind, std::string_view text)>;
  // Seconds since launch; an empty clock stands still at 0.
  using Clock = std::function<double()>;

  SimulatedHost(SimulatedHostSettings settings, Clock clock, TraceSink trace);

  HostReply call(const HostMethod& method, std::span<const HostArg> args) override;

  const SimulatedHostSettings& settings() const { return settings_; }
  bool isTopBannerShown() const { return topBannerShown_; }

 private:
  std::optional<std::string> answer(std::string_view method, std::span<const HostArg> args);
  double now() const { return clock_ ? clock_() : 0; }

  SimulatedHostSettings settings_;
  Clock clock_;
  TraceSink trace_;
  bool topBannerShown_ = false;
  std::set<std::string> warned_;
};

}  // namespace host
