// Vantaro and RaVedovid over the scripted fake host: which host method each
// operation calls, and how the host's answers become results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "RaVedovid.h"
#include "Vantaro.h"
#include "fake_host.h"
#include "stage/director.h"
#include "stage/log.h"
#include "stage/view.h"

namespace {

using host::FakeHost;

// Gives each test a newly installed fake host and no director. A test that installs a further fake
// works with the reference that call returns, not with fake().
class HostBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    // A director left by an earlier test could bring a view along, and the icon coordinates depend
    // on the view.
    stage::Director::destroyInstance();
    stage::setLogToStderr(false);
    fake_ = &host::installFakeHost();
  }
  void TearDown() override {
    // Takes the fake out again, so that code running after this test does not call into it.
    host::setHostChannel(nullptr);
    stage::Director::destroyInstance();
    stage::setLogToStderr(true);
  }

  FakeHost& fake() { return *fake_; }

  // The one call the operation made: "CLASS.METHOD SIGNATURE ARGS".
  std::string onlyCall() {
    EXPECT_EQ(fake().calls().size(), 1u);
    // The check above does not stop the function, so an empty list has to return here before
    // front() is used.
    if (fake().calls().empty()) return {};
    const FakeHost::Call& call = fake().calls().front();
    std::string text = call.className + "." + call.method + " " + call.signature;
    // text() starts with the method name, which is already in the result. Cutting it off leaves
    // the arguments with their leading space, such as " 4", or nothing.
    const std::string args = call.text().substr(call.method.size());
    return text + args;
  }

 private:
  FakeHost* fake_ = nullptr;
};

// Class names are written with slashes, as JNI expects them.
constexpr const char* kAds = "com/busyday/host/AdBridge";
constexpr const char* kActivity = "com/busyday/host/BusyDayActivity";

struct OperationCase {
  // Only names the operation in a failure message.
  const char* operation;
  std::function<void()> run;
  std::string expectedCall;
};

// The second argument holds everything after the dot: method, signature and any arguments,
// separated by spaces.
std::string call(const char* cls, const char* methodAndSignature) { return std::string(cls) + "." + methodAndSignature; }

TEST_F(HostBridge, EveryOperationCallsItsHostMethodWithItsSignature) {
  const std::vector<OperationCase> cases = {
      {"isIconADLoaded", [] { Vantaro::isIconADLoaded(); }, call(kAds, "isIconLoaded ()Ljava/lang/String;")},
      {"isInterstitalADLoaded", [] { Vantaro::isInterstitalADLoaded(); },
       call(kAds, "isLoadinterstitialAd ()Ljava/lang/String;")},
      {"isOverlayADLoaded", [] { Vantaro::isOverlayADLoaded(); }, call(kAds, "isAlertLoaded ()Ljava/lang/String;")},
      {"getBannerHeight", [] { Vantaro::getBannerHeight(); }, call(kAds, "bannerHeight ()Ljava/lang/String;")},
      {"ShowOverlayAD", [] { Vantaro::ShowOverlayAD(); }, call(kAds, "ShowAlertAD ()V")},
      {"showMoreApps", [] { Vantaro::showMoreApps(); }, call(kAds, "moreApps ()V")},
      {"showRewardAds", [] { Vantaro::showRewardAds(); }, call(kAds, "RewardVideoAD ()V")},
      {"showAppOpenAD", [] { Vantaro::showAppOpenAD(); }, call(kAds, "AppOpenAD ()V")},
      {"showBannerAdsTop", [] { Vantaro::showBannerAdsTop(); }, call(kAds, "bannerAdTop ()V")},
      {"showBannerAdsBottom", [] { Vantaro::showBannerAdsBottom(); }, call(kAds, "bannerAdBottom ()V")},
      {"hideBannerAds", [] { Vantaro::hideBannerAds(); }, call(kAds, "hideBanner ()V")},
      {"showInterstitialAds", [] { Vantaro::showInterstitialAds(); }, call(kAds, "interstitialAd ()V")},
      {"showRectangleBanner", [] { Vantaro::showRectangleBanner(4); }, call(kAds, "showRectangleBanner (I)V 4")},
      {"hideRectangleBanner", [] { Vantaro::hideRectangleBanner(); }, call(kAds, "rectangleBannerHide ()V")},
      {"showIconAd", [] { Vantaro::showIconAd(920, 111, 100, 100); }, call(kAds, "showIconAd (IIII)V 870 607 100 100")},
      {"hideIconAd", [] { Vantaro::hideIconAd(); }, call(kAds, "showIconAd (IIII)V 0 768 0 0")},
      {"RateGame", [] { RaVedovid::RateGame(); }, call(kActivity, "Review_Popup ()V")},
      {"AppOpenMethod", [] { RaVedovid::AppOpenMethod(); }, call(kActivity, "AppOpenMethod ()V")},
      {"setFirebaseEvent", [] { RaVedovid::setFirebaseEvent("level_start"); },
       call(kActivity, "firebaseEvent (Ljava/lang/String;)V level_start")},
      {"showSponsorAds", [] { RaVedovid::showSponsorAds(); }, call(kActivity, "showSponsorAdsMethod ()V")},
      {"showVideoSponsorAds", [] { RaVedovid::showVideoSponsorAds(); },
       call(kActivity, "showVideoSponsorAdsMethod ()V")},
  };
  for (const OperationCase& c : cases) {
    // Forgets the previous operation's call, as onlyCall() expects exactly one.
    fake().clearCalls();
    c.run();
    EXPECT_EQ(onlyCall(), c.expectedCall) << c.operation;
  }
}

TEST_F(HostBridge, CallsBeforeAnyChannelIsInstalledDoNothing) {
  // SetUp has installed a fake, so the state without a channel has to be restored first.
  host::setHostChannel(nullptr);
  // Queries fall back to false, 0 or an empty string. The calls without a result only have to
  // return.
  EXPECT_FALSE(Vantaro::isIconADLoaded());
  EXPECT_FALSE(Vantaro::isInterstitalADLoaded());
  EXPECT_EQ(Vantaro::getBannerHeight(), 0);
  EXPECT_EQ(RaVedovid::Show_Level_No(1), "");
  Vantaro::showInterstitialAds();
  Vantaro::showIconAd(920, 111, 100, 100);
  RaVedovid::setFirebaseEvent("start");
}

// nullopt: the method answers a null String; "<missing>": the host lacks the method.
struct AnswerCase {
  std::optional<std::string> answer;
  bool loaded;
};

TEST_F(HostBridge, LoadedChecksAreTrueOnlyForExactlyYES) {
  const std::vector<AnswerCase> cases = {
      {"YES", true}, {"yes", false}, {"YES ", false}, {" YES", false}, {"Yes", false},     {"YES\n", false},
      {"Y", false},  {"NO", false},  {"", false},     {std::nullopt, false}, {"<missing>", false},
  };
  // Pairs each host method with the check that reads it, so every answer is tried on all three.
  const std::vector<std::pair<const char*, bool (*)()>> checks = {
      {"isIconLoaded", &Vantaro::isIconADLoaded},
      {"isLoadinterstitialAd", &Vantaro::isInterstitalADLoaded},
      {"isAlertLoaded", &Vantaro::isOverlayADLoaded},
  };
  for (const auto& [method, check] : checks) {
    for (const AnswerCase& c : cases) {
      // A new fake for every case keeps an answer set for one from reaching the next.
      FakeHost& host = host::installFakeHost();
      if (!c.answer) {
        host.setNullAnswer(method);
      } else if (*c.answer != "<missing>") {
        host.setAnswer(method, *c.answer);
      }
      EXPECT_EQ(check(), c.loaded) << method << " answering '" << c.answer.value_or("null") << "'";
    }
  }
}

TEST_F(HostBridge, BannerHeightIsAPlainDecimalNumberAndOtherwiseZero) {
  // White space around the digits is accepted, but not between them, and signs are refused, even
  // "+5". The largest int passes, and one more gives 0 instead of wrapping round.
  const std::vector<std::pair<std::optional<std::string>, int>> cases = {
      {"90", 90},
      {"0", 0},
      {"007", 7},
      {" 12", 12},
      {"12\n", 12},
      {"2147483647", std::numeric_limits<int>::max()},
      // Not a number of pixels: 0, so that the scene is never squeezed by a wrong value.
      {"12abc", 0},
      {"abc", 0},
      {"", 0},
      {"  ", 0},
      {"12.5", 0},
      {"1 2", 0},
      {"-5", 0},
      {"+5", 0},
      {"0x10", 0},
      {"2147483648", 0},
      {"99999999999", 0},
      {std::nullopt, 0},
  };
  for (const auto& [answer, height] : cases) {
    FakeHost& host = host::installFakeHost();
    if (answer) {
      host.setAnswer("bannerHeight", *answer);
    } else {
      // A null String is a reply from a method that exists, unlike the missing method tested after
      // the loop.
      host.setNullAnswer("bannerHeight");
    }
    EXPECT_EQ(Vantaro::getBannerHeight(), height) << "answer '" << answer.value_or("null") << "'";
  }
  host::installFakeHost().removeMethod("bannerHeight");
  EXPECT_EQ(Vantaro::getBannerHeight(), 0) << "missing method";
}

struct IconCase {
  const char* screen;
  std::optional<stage::Size> frame;  // no view when empty
  float x, y, w, h;
  std::string expected;
};

TEST_F(HostBridge, IconAdSlotReachesTheHostAsScreenPixelsFromTheTopLeft) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The corner is found in design points, then scaled and cut to whole pixels. At 2048 x 1536
  // everything doubles: 870 becomes 1740 and 607 becomes 1214. At 2400 x 1080, 870 * 2.34375 =
  // 2039.06 gives 2039 and 607 * 1.40625 = 853.59 gives 853. For the fractions, 100.7 - 5 = 95.7
  // gives 95 and 768 - 50.2 - 5 = 712.8 gives 712. NaN becomes 0, and a value beyond int stops at
  // the largest int.
  const std::vector<IconCase> cases = {
      {"no view", std::nullopt, 920, 111, 100, 100, "showIconAd 870 607 100 100"},
      {"1024x768", stage::Size{1024, 768}, 920, 111, 100, 100, "showIconAd 870 607 100 100"},
      {"2048x1536", stage::Size{2048, 1536}, 920, 111, 100, 100, "showIconAd 1740 1214 200 200"},
      // Exact fit stretches x and y apart: 2.34375 and 1.40625 pixels a point, truncated.
      {"2400x1080", stage::Size{2400, 1080}, 920, 111, 100, 100, "showIconAd 2039 853 234 140"},
      {"fractions", std::nullopt, 100.7f, 50.2f, 10, 10, "showIconAd 95 712 10 10"},
      {"hide on 2400x1080", stage::Size{2400, 1080}, 0, 0, 0, 0, "showIconAd 0 1080 0 0"},
      {"not a number", std::nullopt, nan, 111, 100, 100, "showIconAd 0 607 100 100"},
      {"beyond int", std::nullopt, 1e20f, 111, 100, 100, "showIconAd 2147483647 607 100 100"},
  };
  for (const IconCase& c : cases) {
    // Drops the previous case's view; cases without a frame then run with no director at all.
    stage::Director::destroyInstance();
    if (c.frame) {
      auto view = stage::View::create("test", *c.frame);
      // The design size is the same in each case with a view, so the scale is the frame size
      // divided by 1024 and 768.
      view->setDesignResolutionSize(1024, 768, stage::ResolutionPolicy::ExactFit);
      stage::Director::getInstance()->setOpenGLView(view);
    }
    fake().clearCalls();
    Vantaro::showIconAd(c.x, c.y, c.w, c.h);
    EXPECT_EQ(fake().callTexts(), std::vector<std::string>{c.expected}) << c.screen;
  }
}

TEST_F(HostBridge, IconAdWithoutADirectorCreatesNone) {
  Vantaro::showIconAd(920, 111, 100, 100);
  // Looking for a view must not create the director as a side effect. exists() can ask this
  // without creating one itself.
  EXPECT_FALSE(stage::Director::exists());
}

TEST_F(HostBridge, ShowLevelNoAsksTwiceAndReturnsTheSecondAnswer) {
  // The fake hands these out in order, one for each call, so the result shows which call was used.
  fake().setAnswers("Show_Level_call", {"first", "second"});
  EXPECT_EQ(RaVedovid::Show_Level_No(3), "second");
  // Both calls carry the same level number.
  EXPECT_EQ(fake().callTexts(), (std::vector<std::string>{"Show_Level_call 3", "Show_Level_call 3"}));

  FakeHost& nullSecond = host::installFakeHost();
  nullSecond.setAnswers("Show_Level_call", {"first"});
  // The first call still gets "first" and the second gets null, which comes back as an empty
  // string and not as the earlier answer.
  nullSecond.setNullAnswer("Show_Level_call");
  EXPECT_EQ(RaVedovid::Show_Level_No(3), "");

  host::installFakeHost();
  EXPECT_EQ(RaVedovid::Show_Level_No(3), "") << "missing method";
}

TEST_F(HostBridge, FakeHostFindsNothingForArgumentsThatDoNotFitTheSignature) {
  // The signature asks for an int, but the argument is a string.
  const host::HostReply reply =
      host::callHost({"com/busyday/host/AdBridge", "showRectangleBanner", "(I)V"}, {std::string("four")});
  EXPECT_FALSE(reply.found);
  // A call that does not match is not recorded either, so a wrong argument type in the bridge
  // would show up as a missing call.
  EXPECT_TRUE(fake().callTexts().empty());
}

}  // namespace
