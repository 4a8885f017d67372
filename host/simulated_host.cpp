/*
 * Turns a short settings text into the answers of a pretend host, and remembers what such a host
 * would have on screen. A call passes one gate: it must match the method table and its own
 * signature, is then traced, and after that reaches answer, which replies or changes the state.
 * The on-screen state is two end times on the clock, two banner flags and an icon slot. No timer
 * runs: showing and closeTopmost compare the end times with the clock when they are asked.
 */
#include "simulated_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "host_methods.h"
#include "stage/log.h"

namespace host {

namespace {

// Serves the error texts alone; the key tests in parseSimulatedHostSettings decide what is
// accepted, so a new key has to be added in both places.
constexpr std::string_view kKnownKeys = "interstitial, icon, overlay, banner, standins, gate";

std::string_view trimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Without this return, text made of blanks would carry npos into substr, which throws.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<bool> readYesNo(std::string_view value) {
  if (value == "yes") return true;
  if (value == "no") return false;
  return std::nullopt;
}

// A plain non-negative number: digits with an optional fraction ("3", "0.5").
std::optional<double> readSeconds(std::string_view value) {
  // The character test comes first because from_chars would also take "-1", "1e3", "inf" and
  // "nan".
  if (value.empty() || value.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  double seconds = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
  // from_chars stops at the first character it cannot use: "1.2.3" reads as 1.2 with ".3" left
  // over, so the end test rejects it.
  if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::optional<int> readPixels(std::string_view value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int pixels = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
  // A number too large for an int sets error, so it is rejected rather than cut down.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  return pixels;
}

SimulatedHostSettingsParse rejected(std::string error) { return {std::nullopt, "host settings: " + std::move(error)}; }

// Keys missing from the text keep the struct's initial values, which is how the gate stays on in
// both presets and the headless overlay stays off.
SimulatedHostSettings parsedDefaults(std::string_view text) {
  // The default texts are constants of this file's header; they always parse.
  return parseSimulatedHostSettings(text, SimulatedHostSettings{}).settings.value_or(SimulatedHostSettings{});
}

// All three parts must agree, so a call with a known name but another signature counts as unknown.
bool sameMethod(const HostMethod& a, const HostMethod& b) {
  return a.className == b.className && a.name == b.name && a.signature == b.signature;
}

std::string yesNo(bool yes) { return yes ? "YES" : "NO"; }

}  // namespace

SimulatedHostSettings SimulatedHostSettings::desktopDefaults() { return parsedDefaults(kDesktopHostSettings); }
SimulatedHostSettings SimulatedHostSettings::headlessDefaults() { return parsedDefaults(kHeadlessHostSettings); }

SimulatedHostSettingsParse parseSimulatedHostSettings(std::string_view text, const SimulatedHostSettings& base) {
  // Works on a copy, so a rejected text leaves nothing half applied.
  SimulatedHostSettings settings = base;
  size_t start = 0;
  // The bound is inclusive: empty text, or text ending in a comma, gets a round with an empty
  // item, which is skipped. After the last item start is size + 1, which ends the loop.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = trimBlanks(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) continue;
    const size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      return rejected("'" + std::string(item) + "' is not KEY=VALUE (keys: " + std::string(kKnownKeys) + ")");
    }
    const std::string_view key = trimBlanks(item.substr(0, equals));
    const std::string_view value = trimBlanks(item.substr(equals + 1));
    const std::string itemText(item);
    if (key == "interstitial") {
      if (value == "never") {
        settings.interstitialAfter.reset();
      } else if (const std::optional<double> seconds = readSeconds(value)) {
        settings.interstitialAfter = *seconds;
      } else {
        return rejected(itemText + ": expected a number of seconds (0 or more) or never");
      }
    } else if (key == "icon" || key == "overlay" || key == "standins") {
      const std::optional<bool> yes = readYesNo(value);
      if (!yes) return rejected(itemText + ": expected yes or no");
      (key == "icon" ? settings.icon : key == "overlay" ? settings.overlay : settings.standIns) = *yes;
    } else if (key == "gate") {
      if (value != "on" && value != "off") return rejected(itemText + ": expected on or off");
      settings.gate = value == "on";
    } else if (key == "banner") {
      const std::optional<int> pixels = readPixels(value);
      if (!pixels) return rejected(itemText + ": expected a whole number of pixels (0 or more)");
      settings.banner = *pixels;
    } else {
      return rejected("unknown key '" + std::string(key) + "' (keys: " + std::string(kKnownKeys) + ")");
    }
  }
  return {settings, {}};
}

SimulatedHost::SimulatedHost(SimulatedHostSettings settings, Clock clock, TraceSink trace)
    : settings_(std::move(settings)), clock_(std::move(clock)), trace_(std::move(trace)) {}

HostReply SimulatedHost::call(const HostMethod& method, std::span<const HostArg> args) {
  const auto known = std::find_if(std::begin(methods::kAll), std::end(methods::kAll),
                                  [&](const HostMethod& m) { return sameMethod(m, method); });
  const std::optional<HostSignature> signature = parseHostSignature(method.signature);
  // answer takes its arguments by position with std::get and checks nothing itself, so this test
  // has to come before it.
  if (known == std::end(methods::kAll) || !signature || !argumentsMatch(*signature, args)) {
    std::string key = std::string(method.className) + "." + std::string(method.name) + std::string(method.signature);
    if (warned_.insert(key).second) {
      stage::logWarning("host: the simulated host has no %s with these arguments; the call does nothing", key.c_str());
    }
    return HostReply::notFound();
  }
  if (trace_) trace_("host", describeHostCall(method.name, args));
  std::optional<std::string> text = answer(method.name, args);
  return text ? HostReply::withText(std::move(*text)) : HostReply::done();
}

// Questions return at once. Calls that just change state run on to the end and give nullopt, which
// call reports as done without text.
std::optional<std::string> SimulatedHost::answer(std::string_view method, std::span<const HostArg> args) {
  if (method == methods::isIconLoaded.name) return yesNo(settings_.icon);
  if (method == methods::isAlertLoaded.name) return yesNo(settings_.overlay);
  if (method == methods::isLoadinterstitialAd.name) return yesNo(interstitialLoaded());
  // Called at 3 s, the interstitial ends at 7 s. Another call before then moves the end later; a
  // call while none is loaded changes nothing.
  if (method == methods::interstitialAd.name && interstitialLoaded()) interstitialUntil_ = now() + kInterstitialSeconds;
  if (method == methods::Review_Popup.name) ratingPromptUntil_ = now() + kRatingPromptSeconds;
  if (method == methods::showRectangleBanner.name) rectangleBannerShown_ = true;
  if (method == methods::rectangleBannerHide.name) rectangleBannerShown_ = false;
  if (method == methods::showIconAd.name) {
    const std::array<int, 4> slot{std::get<int>(args[0]), std::get<int>(args[1]), std::get<int>(args[2]),
                                  std::get<int>(args[3])};
    // hideIconAd is a slot of no size.
    if (slot[2] > 0 && slot[3] > 0) iconSlot_ = slot;
    else iconSlot_.reset();
  }
  if (method == methods::bannerHeight.name) return std::to_string(topBannerShown_ ? settings_.banner : 0);
  if (method == methods::bannerAdTop.name) topBannerShown_ = true;
  if (method == methods::hideBanner.name) topBannerShown_ = false;
  if (method == methods::Show_Level_call.name) return "Level " + std::to_string(std::get<int>(args[0]));
  return std::nullopt;
}

bool SimulatedHost::interstitialLoaded() const {
  // A clock made of whole 1/60 s frames lands a hair short of times like 0.1 s;
  // the frame that reaches the time counts.
  constexpr double kClockSlack = 1e-9;
  // Once the time is reached it stays loaded: showing an interstitial does not use it up.
  return settings_.interstitialAfter && now() + kClockSlack >= *settings_.interstitialAfter;
}

HostShowing SimulatedHost::showing() const {
  // The clock is read once, so both end times are compared with the same moment.
  const double t = now();
  HostShowing on;
  on.iconAd = settings_.icon ? iconSlot_ : std::nullopt;
  on.interstitial = t < interstitialUntil_;
  on.rectangleBanner = rectangleBannerShown_;
  on.ratingPrompt = t < ratingPromptUntil_;
  return on;
}

void SimulatedHost::closeTopmost() {
  const double t = now();
  // showing uses a strict less-than, so an end time equal to t already counts as closed. The else
  // keeps a rating prompt under an interstitial up for the next tap.
  if (t < interstitialUntil_) interstitialUntil_ = t;
  else if (t < ratingPromptUntil_) ratingPromptUntil_ = t;
}

}  // namespace host
