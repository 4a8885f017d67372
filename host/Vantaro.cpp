#include "Vantaro.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "host_methods.h"
#include "stage/director.h"
#include "stage/math.h"
#include "stage/view.h"

#if BUSYDAY_HOST_JNI
#include <jni.h>
#endif

namespace {

namespace m = host::methods;

// The screen that the icon-ad slot is placed on when the director has no view yet.
constexpr stage::Size kFallbackFrame{1024, 768};

bool answersYes(const host::HostMethod& method) {
  const host::HostReply reply = host::callHost(method);
  return reply.text && *reply.text == "YES";
}

std::string_view trimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// Only plain digits count: a sign or trailing characters mean the host sent
// something other than a height, and a negative height would stretch the scene
// that subtracts it instead of squeezing it.
int parseBannerHeight(const std::optional<std::string>& text) {
  if (!text) return 0;
  const std::string_view digits = trimBlanks(*text);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

// Truncates towards zero; values a view cannot produce sanely (not finite, beyond
// the int range) are clamped rather than left to undefined conversion.
int truncatePixels(float value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  const double v = std::trunc(static_cast<double>(value));
  if (v >= kMax) return std::numeric_limits<int>::max();
  if (v <= kMin) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

stage::Rect slotInScreenPixels(const stage::Rect& slot) {
  // Director::getInstance() would create a director; asking first keeps this call free of side effects.
  const stage::View* view = stage::Director::exists() ? stage::Director::getInstance()->getOpenGLView() : nullptr;
  if (view) return view->designRectToScreenPixels(slot);
  return {slot.getMinX(), kFallbackFrame.height - slot.getMaxY(), slot.size.width, slot.size.height};
}

VantaroRewardListener* rewardListener = nullptr;

}  // namespace

bool Vantaro::isIconADLoaded() { return answersYes(m::isIconLoaded); }
bool Vantaro::isInterstitalADLoaded() { return answersYes(m::isLoadinterstitialAd); }
bool Vantaro::isOverlayADLoaded() { return answersYes(m::isAlertLoaded); }
int Vantaro::getBannerHeight() { return parseBannerHeight(host::callHost(m::bannerHeight).text); }

void Vantaro::ShowOverlayAD() { host::callHost(m::ShowAlertAD); }
void Vantaro::showMoreApps() { host::callHost(m::moreApps); }
void Vantaro::showRewardAds() { host::callHost(m::RewardVideoAD); }
void Vantaro::showAppOpenAD() { host::callHost(m::AppOpenAD); }
void Vantaro::showBannerAdsTop() { host::callHost(m::bannerAdTop); }
void Vantaro::showBannerAdsBottom() { host::callHost(m::bannerAdBottom); }
void Vantaro::hideBannerAds() { host::callHost(m::hideBanner); }
void Vantaro::showInterstitialAds() { host::callHost(m::interstitialAd); }
void Vantaro::showRectangleBanner(int rectangleBannerPostion) {
  host::callHost(m::showRectangleBanner, {rectangleBannerPostion});
}
void Vantaro::hideRectangleBanner() { host::callHost(m::rectangleBannerHide); }

void Vantaro::showIconAd(float x, float y, float w, float h) {
  const stage::Rect pixels = slotInScreenPixels({x - w / 2, y - h / 2, w, h});
  host::callHost(m::showIconAd, {truncatePixels(pixels.getMinX()), truncatePixels(pixels.getMinY()),
                                 truncatePixels(pixels.size.width), truncatePixels(pixels.size.height)});
}

void Vantaro::hideIconAd() { showIconAd(0, 0, 0, 0); }

void setVantaroRewardListener(VantaroRewardListener* listener) { rewardListener = listener; }
void removeVantaroRewardListener() { rewardListener = nullptr; }

#if BUSYDAY_HOST_JNI
// The host's rewarded-ad class declares these as static native methods, so the
// JVM links them by these exact names. A listener may remove itself from inside
// its callback: the slot is read once per call.
extern "C" {

JNIEXPORT void JNICALL Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnRewardADLoaded(JNIEnv*, jclass) {
  if (VantaroRewardListener* listener = rewardListener) listener->onRewardAdLoaded();
}

JNIEXPORT void JNICALL Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnRewardAdFailedToLoad(JNIEnv*, jclass) {
  if (VantaroRewardListener* listener = rewardListener) listener->onRewardAdFailedToLoad();
}

JNIEXPORT void JNICALL Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnUserEarnedReward(JNIEnv*, jclass) {
  if (VantaroRewardListener* listener = rewardListener) listener->onUserEarnedReward();
}

}  // extern "C"
#endif
