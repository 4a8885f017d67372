// Vantaro: the game's calls into the host's ad bridge, and the rewarded-ad callbacks.
//
// Every operation is one call through the process-wide host channel
// (host_channel.h). A method the host lacks makes the operation do nothing:
// the checks answer false, getBannerHeight() answers 0. Nothing here throws,
// waits or keeps state between calls except the reward listener slot.
//
// The host calls back through three exported native functions of the rewarded-ad
// class com.sdk.vantaro.VantaroRewardedAdmob (declared `static native void` there):
//   Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnRewardADLoaded
//   Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnRewardAdFailedToLoad
//   Java_com_sdk_vantaro_VantaroRewardedAdmob_VantaroOnUserEarnedReward
// Each calls the matching operation of the registered listener, or does nothing
// when none is registered. They are defined in Vantaro.cpp, next to the
// operations, so that any program that calls an ad operation keeps them.
// Main thread only.
#pragma once

class Vantaro {
 public:
  // True when the host answers exactly "YES".
  static bool isIconADLoaded();
  static bool isInterstitalADLoaded();
  static bool isOverlayADLoaded();
  // The top banner's height in screen pixels: the host's text as a plain decimal
  // number, optionally surrounded by blanks. 0 for anything else: no text, "",
  // "12abc", "12.5", "-5", "+5", or a number beyond the int range.
  static int getBannerHeight();

  static void ShowOverlayAD();
  static void showMoreApps();
  static void showRewardAds();
  static void showAppOpenAD();
  static void showBannerAdsTop();
  static void showBannerAdsBottom();
  static void hideBannerAds();
  static void showInterstitialAds();
  // The position value is the host's own code (the quit popup passes 4).
  static void showRectangleBanner(int rectangleBannerPostion);
  static void hideRectangleBanner();
  // Shows the icon ad in the w x h window-point slot centred on window point (x, y):
  // the host receives left, top, width and height in screen pixels from the top-left
  // corner, truncated to integers, converted by the director's view (exact fit);
  // without a view the screen is taken to be 1024 x 768 pixels.
  static void showIconAd(float x, float y, float w, float h);
  // showIconAd of a zero-size slot at window point (0, 0): the host receives
  // (0, screen height in pixels, 0, 0) and hides its icon on the zero size.
  static void hideIconAd();
};

// What the host reports about rewarded ads; called on the thread the host calls from.
class VantaroRewardListener {
 public:
  virtual ~VantaroRewardListener() = default;
  virtual void onRewardAdLoaded() = 0;
  virtual void onRewardAdFailedToLoad() = 0;
  virtual void onUserEarnedReward() = 0;
};

// Stores the listener in the process-wide slot, replacing any earlier one. Not owned:
// remove it before it is destroyed.
void setVantaroRewardListener(VantaroRewardListener* listener);
// Empties the slot; the callbacks then do nothing.
void removeVantaroRewardListener();
