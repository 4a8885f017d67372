// The simulated desktop host: its settings text, and how it answers over time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RaVedovid.h"
#include "Vantaro.h"
#include "host_methods.h"
#include "simulated_host.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/trace.h"

namespace {

using host::SimulatedHost;
using host::SimulatedHostSettings;

// Compares field by field with EXPECT, so one run reports every field that differs, each labelled
// with what. The defaults for standIns and gate are the values both default settings have, so a
// caller names them only when its text changes them.
void expectSettings(const SimulatedHostSettings& s, std::optional<double> interstitial, bool icon, bool overlay,
                    int banner, const std::string& what, bool standIns = false, bool gate = true) {
  EXPECT_EQ(s.interstitialAfter, interstitial) << what;
  EXPECT_EQ(s.icon, icon) << what;
  EXPECT_EQ(s.overlay, overlay) << what;
  EXPECT_EQ(s.banner, banner) << what;
  EXPECT_EQ(s.standIns, standIns) << what;
  EXPECT_EQ(s.gate, gate) << what;
}

// Neither default draws the stand-ins, and both keep the parental gate.
TEST(SimulatedHostSettings, DefaultsAreTheDesktopAndHeadlessTexts) {
  expectSettings(SimulatedHostSettings::desktopDefaults(), 3.0, true, true, 0, "desktop");
  expectSettings(SimulatedHostSettings::headlessDefaults(), std::nullopt, false, false, 0, "headless");
}

// Each text is read over the desktop defaults (3.0, yes, yes, 0), so a row repeats the base value
// for a key its text leaves out. A key given twice takes its last value: banner=10,banner=50 gives
// 50. Spaces around keys and values and a trailing comma are accepted. An interstitial of never
// becomes nullopt, which is not the same as 0, loaded from the start.
TEST(SimulatedHostSettings, ReadsKeysOverTheBaseSettings) {
  const SimulatedHostSettings desktop = SimulatedHostSettings::desktopDefaults();
  struct Case {
    const char* text;
    std::optional<double> interstitial;
    bool icon, overlay;
    int banner;
    // Rows that touch neither key can stop after banner.
    bool standIns = false, gate = true;
  };
  const std::vector<Case> cases = {
      {"", 3.0, true, true, 0},
      {"banner=90", 3.0, true, true, 90},
      {"interstitial=0.5,icon=no", 0.5, false, true, 0},
      {"interstitial=never,overlay=no", std::nullopt, true, false, 0},
      {"interstitial=0", 0.0, true, true, 0},
      {" icon = no , banner = 120 ,", 3.0, false, true, 120},
      {"banner=10,banner=50", 3.0, true, true, 50},
      // The stand-ins have a key of their own; overlay= no longer draws them.
      {"standins=yes", 3.0, true, true, 0, true},
      {"overlay=no,standins=yes", 3.0, true, false, 0, true},
      {"standins=yes,standins=no", 3.0, true, true, 0, false},
      {"gate=off", 3.0, true, true, 0, false, false},
      {"gate=off,gate=on", 3.0, true, true, 0, false, true},
  };
  for (const Case& c : cases) {
    const host::SimulatedHostSettingsParse parsed = host::parseSimulatedHostSettings(c.text, desktop);
    // This has to be an ASSERT, because the settings are dereferenced below.
    ASSERT_TRUE(parsed.settings.has_value()) << c.text << ": " << parsed.error;
    EXPECT_TRUE(parsed.error.empty());
    expectSettings(*parsed.settings, c.interstitial, c.icon, c.overlay, c.banner, c.text, c.standIns, c.gate);
  }
}

// One bad entry refuses the whole text: in banner=90,icon=perhaps the valid banner does not save
// it, and no settings come back. Keys and values are case sensitive, so Icon and YES both fail.
// The switches do not share their words: standins takes yes or no, gate takes on or off.
TEST(SimulatedHostSettings, RejectsUnknownKeysAndBadValuesWithOneLine) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"colour=red", "unknown key 'colour'"},
      {"=yes", "unknown key ''"},
      {"Icon=yes", "unknown key 'Icon'"},
      {"icon", "'icon' is not KEY=VALUE"},
      {"icon=maybe", "icon=maybe: expected yes or no"},
      {"overlay=", "overlay=: expected yes or no"},
      {"icon=YES", "icon=YES: expected yes or no"},
      {"banner=-1", "banner=-1: expected a whole number of pixels"},
      {"banner=12px", "banner=12px: expected a whole number of pixels"},
      {"banner=99999999999", "banner=99999999999: expected a whole number"},
      {"interstitial=soon", "interstitial=soon: expected a number of seconds (0 or more) or never"},
      {"interstitial=-3", "interstitial=-3: expected"},
      {"interstitial=inf", "interstitial=inf: expected"},
      {"interstitial=1.2.3", "interstitial=1.2.3: expected"},
      {"banner=90,icon=perhaps", "icon=perhaps: expected yes or no"},
      {"standins=on", "standins=on: expected yes or no"},
      {"gate=no", "gate=no: expected on or off"},
      {"gate=", "gate=: expected on or off"},
  };
  // The messages are matched as substrings, so a row may give just the start of a long one.
  for (const auto& [text, message] : cases) {
    const host::SimulatedHostSettingsParse parsed =
        host::parseSimulatedHostSettings(text, SimulatedHostSettings::desktopDefaults());
    EXPECT_FALSE(parsed.settings.has_value()) << text;
    // A search with rfind from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(parsed.error.rfind("host settings: ", 0), 0u) << parsed.error;
    EXPECT_NE(parsed.error.find(message), std::string::npos) << text << " gave: " << parsed.error;
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
  }
  // The error for an unknown key also lists the keys that are accepted, in this order. A key added
  // to the parser's list has to be added here too.
  EXPECT_NE(host::parseSimulatedHostSettings("x=1", {}).error.find("keys: interstitial, icon, overlay, banner, standins, gate"),
            std::string::npos);
}

// The simulated host installed as the process channel, on a clock the test moves.
class SimulatedHostRun : public ::testing::Test {
 protected:
  // The trace reads now_ through the fixture, as the host made by install does, so one assignment
  // to now_ moves both clocks together.
  void SetUp() override {
    stage::Director::destroyInstance();
    stage::setLogToStderr(false);
    trace_.setClock([this] { return now_; });
  }
  // The installed host holds functions that capture this fixture, so it must leave the channel
  // before the fixture is destroyed. The log switch is process-wide and is turned back on for the
  // tests that follow.
  void TearDown() override {
    host::setHostChannel(nullptr);
    stage::setLogToStderr(true);
  }

  // Reads the text over the headless defaults, where no ad is loaded and the banner is 0, so a
  // test names just what it needs. The channel takes ownership of the host; use the returned
  // reference only while that host stays installed.
  SimulatedHost& install(std::string_view settingsText) {
    const auto parsed = host::parseSimulatedHostSettings(settingsText, SimulatedHostSettings::headlessDefaults());
    EXPECT_TRUE(parsed.settings) << parsed.error;
    auto simulated = std::make_unique<SimulatedHost>(
        parsed.settings.value_or(SimulatedHostSettings{}), [this] { return now_; },
        [this](std::string_view kind, std::string_view text) { trace_.record(kind, text); });
    // Taken before the move below, which leaves the unique_ptr empty.
    SimulatedHost& ref = *simulated;
    host::setHostChannel(std::move(simulated));
    return ref;
  }

  // In seconds. The host and the trace read it anew through their functions, so a change takes
  // effect at the next call.
  double now_ = 0;
  stage::Trace trace_;
};

// The answer depends on the clock's own reading, not on the time since install. The second host is
// installed with the clock at 4 s (frame 240), yet it reports loaded when the clock is set to
// about 0.1 s.
TEST_F(SimulatedHostRun, InterstitialReportsLoadedFromItsSecondOn) {
  install("interstitial=3");
  // The headless runner's clock: whole frames of 1/60 s.
  for (int frame = 0; frame <= 240; ++frame) {
    // Frame 180 is 180/60 = 3 s, the first frame that must report loaded.
    now_ = frame * (1.0 / 60);
    EXPECT_EQ(Vantaro::isInterstitalADLoaded(), frame >= 180) << "frame " << frame;
  }
  install("interstitial=0.1");
  now_ = 6 * (1.0 / 60);
  EXPECT_TRUE(Vantaro::isInterstitalADLoaded()) << "the frame that reaches 0.1 s counts";
  // The clock steps back to about 0.083 s and the answer turns false again, so an earlier yes is
  // not remembered.
  now_ = 5 * (1.0 / 60);
  EXPECT_FALSE(Vantaro::isInterstitalADLoaded());

  install("interstitial=never");
  now_ = 1e9;
  EXPECT_FALSE(Vantaro::isInterstitalADLoaded());
}

// The two settings are given opposite values and then swapped, so an answer wired to the wrong
// setting would fail.
TEST_F(SimulatedHostRun, IconAndOverlayFollowTheirSettings) {
  install("icon=yes,overlay=no");
  EXPECT_TRUE(Vantaro::isIconADLoaded());
  EXPECT_FALSE(Vantaro::isOverlayADLoaded());
  install("icon=no,overlay=yes");
  EXPECT_FALSE(Vantaro::isIconADLoaded());
  EXPECT_TRUE(Vantaro::isOverlayADLoaded());
}

// The setting alone reports nothing: with banner=90 the height stays 0 until the top banner is
// shown. Hiding the rectangle banner leaves it at 90, since the two are tracked apart.
TEST_F(SimulatedHostRun, BannerHeightIsReportedFromBannerAdTopUntilHideBanner) {
  const SimulatedHost& simulated = install("banner=90");
  EXPECT_EQ(Vantaro::getBannerHeight(), 0);
  Vantaro::showBannerAdsBottom();
  EXPECT_EQ(Vantaro::getBannerHeight(), 0) << "a bottom banner needs no room at the top";
  Vantaro::showBannerAdsTop();
  EXPECT_TRUE(simulated.isTopBannerShown());
  EXPECT_EQ(Vantaro::getBannerHeight(), 90);
  Vantaro::hideRectangleBanner();
  EXPECT_EQ(Vantaro::getBannerHeight(), 90);
  Vantaro::hideBannerAds();
  EXPECT_EQ(Vantaro::getBannerHeight(), 0);
}

TEST_F(SimulatedHostRun, TracesEveryCallAsHostMethodArgs) {
  install("icon=yes");
  now_ = 1.5;
  Vantaro::isIconADLoaded();
  // The host gets other numbers than the caller gave: 920, 111 arrives as 870, 607. That fits a
  // centre measured from the bottom turned into a top left corner on a screen 768 high: 920 -
  // 100/2 = 870 and 768 - 111 - 100/2 = 607.
  Vantaro::showIconAd(920, 111, 100, 100);
  Vantaro::showBannerAdsTop();
  Vantaro::showRectangleBanner(4);
  RaVedovid::setFirebaseEvent("level_start");
  // This single call leaves two identical Show_Level_call lines in the trace, and the list below
  // expects both.
  EXPECT_EQ(RaVedovid::Show_Level_No(2), "Level 2");
  RaVedovid::RateGame();
  // The lines stand in call order, with the arguments after the method name, separated by spaces.
  // They carry no time here; the full line checked last starts with it, 1.500 for a clock at 1.5.
  EXPECT_EQ(trace_.linesOfKind("host"), (std::vector<std::string>{
                                            "host isIconLoaded",
                                            "host showIconAd 870 607 100 100",
                                            "host bannerAdTop",
                                            "host showRectangleBanner 4",
                                            "host firebaseEvent level_start",
                                            "host Show_Level_call 2",
                                            "host Show_Level_call 2",
                                            "host Review_Popup",
                                        }));
  EXPECT_EQ(trace_.lines().front(), "1.500 host isIconLoaded");
}

// A call is found only if its class and name are known and its arguments have the right type and
// number. Anything else comes back as not found.
TEST_F(SimulatedHostRun, MethodsOutsideTheHostContractAreNotFound) {
  install("");
  EXPECT_FALSE(host::callHost({host::kAdBridgeClass, "noSuchMethod", "()V"}).found);
  EXPECT_FALSE(host::callHost({host::kActivityClass, "isIconLoaded", "()Ljava/lang/String;"}).found)
      << "right method, wrong class";
  EXPECT_FALSE(host::callHost(host::methods::showRectangleBanner, {std::string("4")}).found) << "wrong argument";
  EXPECT_FALSE(host::callHost(host::methods::Show_Level_call).found) << "missing argument";
  // Refused calls leave no trace line. This has to stand before the moreApps call, because an
  // answered call is traced.
  EXPECT_TRUE(trace_.lines().empty());
  EXPECT_TRUE(host::callHost(host::methods::moreApps).found);
}

}  // namespace

// Drives a host directly, without the process channel and with an empty trace function. The steps
// build on each other: the clock only moves forward, and each part starts from what the last one
// left on screen.
TEST(SimulatedHost, KeepsWhatItHasOnScreenForItsStandIns) {
  double now = 0;
  SimulatedHostSettings settings = SimulatedHostSettings::desktopDefaults();
  SimulatedHost host(settings, [&now] { return now; }, {});
  // The arguments are copied into a named vector that lives until the call returns. The answer is
  // dropped, since these steps look at showing() instead.
  auto call = [&host](const host::HostMethod& m, std::initializer_list<host::HostArg> args = {}) {
    const std::vector<host::HostArg> list(args);
    host.call(m, list);
  };
  namespace m = host::methods;

  // The icon slot follows showIconAd; hideIconAd's empty slot takes it away.
  call(m::showIconAd, {870, 607, 100, 100});
  EXPECT_EQ(host.showing().iconAd, (std::array<int, 4>{870, 607, 100, 100}));
  call(m::showIconAd, {0, 768, 0, 0});
  EXPECT_FALSE(host.showing().iconAd);

  // An interstitial asked for before it has loaded shows nothing.
  now = 1;
  // The desktop defaults load the interstitial at 3 s, so at 1 s the request comes too early.
  call(m::interstitialAd);
  EXPECT_FALSE(host.showing().interstitial);
  // Once loaded it shows until its time is up, to the frame.
  now = 3;
  call(m::interstitialAd);
  EXPECT_TRUE(host.showing().interstitial);
  // No call is made between these checks, so showing() must work out the end from the clock. The
  // end itself is excluded: one frame before it the interstitial still shows, at it no more.
  now = 3 + SimulatedHost::kInterstitialSeconds - 1.0 / 60;
  EXPECT_TRUE(host.showing().interstitial);
  now = 3 + SimulatedHost::kInterstitialSeconds;
  EXPECT_FALSE(host.showing().interstitial);

  // A tap closes the interstitial first, then the rating prompt under it.
  call(m::Review_Popup);
  // The clock still stands at the end of the first showing, so this also proves that a new request
  // shows the interstitial again.
  call(m::interstitialAd);
  host.closeTopmost();
  EXPECT_FALSE(host.showing().interstitial);
  EXPECT_TRUE(host.showing().ratingPrompt);
  host.closeTopmost();
  EXPECT_FALSE(host.showing().ratingPrompt);

  call(m::showRectangleBanner, {4});
  EXPECT_TRUE(host.showing().rectangleBanner);
  call(m::rectangleBannerHide);
  EXPECT_FALSE(host.showing().rectangleBanner);

  // The state changes no answer: the interstitial still reports loaded.
  EXPECT_EQ(host.call(m::isLoadinterstitialAd, {}).text, "YES");
}

// The slot is the one that shows an icon in the test above, so the icon setting alone makes the
// difference here.
TEST(SimulatedHost, ShowsNoIconWithoutAnIconAd) {
  SimulatedHostSettings settings = SimulatedHostSettings::desktopDefaults();
  settings.icon = false;
  SimulatedHost host(settings, {}, {});
  const std::vector<host::HostArg> slot{870, 607, 100, 100};
  host.call(host::methods::showIconAd, slot);
  EXPECT_FALSE(host.showing().iconAd);
}
