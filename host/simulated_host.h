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
//   standins=yes|no             whether the host's stand-ins are drawn over the
//                               game (host_stand_ins.h), for reviewing where the
//                               host's parts go and for store screenshots; no
//                               unless asked, on every platform
//   gate=on|off                 whether the game asks a grown-up (its parental
//                               gate, app/ParentalGate.h) before the more-apps
//                               page and the rating prompt; on unless asked. The
//                               game reads it; it changes no answer of the host.
//                               off keeps the direct calls, for timing tests.
// and writes every call it answers to a trace sink as kind "host" with the text
// "METHOD ARGS" ("showIconAd 870 607 100 100", "firebaseEvent level_start").
// Show_Level_call answers "Level N".
//
// It keeps what a real host would have on screen (showing()): the icon-ad slot,
// an interstitial from a call made while one is loaded until it is closed or
// kInterstitialSeconds pass, the rectangle banner from show to hide, the rating
// prompt until closed or kRatingPromptSeconds pass. That state changes no
// answer: the game runs the same whether or not anything draws it.
//
// It does not: draw anything itself, call the rewarded-ad callbacks, or answer
// methods the host contract does not have (those are "nothing found", logged once).
#pragma once

#include <array>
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
  bool standIns = false;
  bool gate = true;

  // "interstitial=3,icon=yes,overlay=yes,banner=0": the game as a player on the desktop sees it
  // (no stand-ins, the gate on).
  static SimulatedHostSettings desktopDefaults();
  // "interstitial=never,icon=no,banner=0": runs that must not depend on ads (no stand-ins, the gate on).
  static SimulatedHostSettings headlessDefaults();
};

inline constexpr std::string_view kDesktopHostSettings = "interstitial=3,icon=yes,overlay=yes,banner=0";
inline constexpr std::string_view kHeadlessHostSettings = "interstitial=never,icon=no,banner=0";

struct SimulatedHostSettingsParse {
  std::optional<SimulatedHostSettings> settings;  // empty when the text is rejected
  std::string error;                              // one line naming the bad item and what is allowed
};

// Reads "KEY=VALUE,KEY=VALUE..." over `base`: keys not named keep their value
// from `base`; a later key wins over an earlier one; blanks around keys and values
// and empty items are ignored. An unknown key or a bad value rejects the whole text.
SimulatedHostSettingsParse parseSimulatedHostSettings(std::string_view text, const SimulatedHostSettings& base);

// What the host has on screen at one moment.
struct HostShowing {
  // The icon-ad slot in screen pixels from the top-left corner (left, top,
  // width, height), as the last showIconAd gave it; empty when hidden.
  std::optional<std::array<int, 4>> iconAd;
  bool interstitial = false;
  bool rectangleBanner = false;
  bool ratingPrompt = false;
};

class SimulatedHost final : public HostChannel {
 public:
  // How long the interstitial and the rating prompt stay up without a tap, seconds.
  static constexpr double kInterstitialSeconds = 4;
  static constexpr double kRatingPromptSeconds = 5;

  // Receives ("host", "METHOD ARGS") for every call answered.
  using TraceSink = std::function<void(std::string_view kind, std::string_view text)>;
  // Seconds since launch; an empty clock stands still at 0.
  using Clock = std::function<double()>;

  SimulatedHost(SimulatedHostSettings settings, Clock clock, TraceSink trace);

  HostReply call(const HostMethod& method, std::span<const HostArg> args) override;

  const SimulatedHostSettings& settings() const { return settings_; }
  bool isTopBannerShown() const { return topBannerShown_; }
  // What is on screen now, on the host's clock.
  HostShowing showing() const;
  // A tap on the host's part: closes the interstitial, or else the rating prompt.
  void closeTopmost();

 private:
  std::optional<std::string> answer(std::string_view method, std::span<const HostArg> args);
  double now() const { return clock_ ? clock_() : 0; }
  bool interstitialLoaded() const;

  SimulatedHostSettings settings_;
  Clock clock_;
  TraceSink trace_;
  bool topBannerShown_ = false;
  std::optional<std::array<int, 4>> iconSlot_;
  bool rectangleBannerShown_ = false;
  double interstitialUntil_ = -1;  // on the clock; in the past: not showing
  double ratingPromptUntil_ = -1;
  std::set<std::string> warned_;
};

}  // namespace host
