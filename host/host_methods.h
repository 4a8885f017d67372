// The host layer's classes and every static method the game calls on them.
//
// These names and signatures are the contract with the Java side: the host's
// ad bridge class and activity class must declare exactly these public static
// methods. The rewarded-ad class is fixed by the names of the exported native
// callbacks (Vantaro.h), so it lives in the ad network's own package.
#pragma once

#include "host_channel.h"

namespace host {

// The ad bridge: interstitial, banners, icon, overlay and app-open ads, more-apps page.
inline constexpr std::string_view kAdBridgeClass = "com/busyday/host/AdBridge";
// The app's activity: rating prompt, app-open method, analytics, sponsor ads, level text.
inline constexpr std::string_view kActivityClass = "com/busyday/host/BusyDayActivity";
// The rewarded-ad class whose native methods call back into the game.
inline constexpr std::string_view kRewardedAdClass = "com/sdk/vantaro/VantaroRewardedAdmob";

namespace methods {

inline constexpr std::string_view kVoid = "()V";
inline constexpr std::string_view kText = "()Ljava/lang/String;";

// Ad bridge; the loaded checks answer "YES" when loaded, bannerHeight a decimal number of pixels.
inline constexpr HostMethod isIconLoaded{kAdBridgeClass, "isIconLoaded", kText};
inline constexpr HostMethod isLoadinterstitialAd{kAdBridgeClass, "isLoadinterstitialAd", kText};
inline constexpr HostMethod isAlertLoaded{kAdBridgeClass, "isAlertLoaded", kText};
inline constexpr HostMethod bannerHeight{kAdBridgeClass, "bannerHeight", kText};
inline constexpr HostMethod ShowAlertAD{kAdBridgeClass, "ShowAlertAD", kVoid};
inline constexpr HostMethod moreApps{kAdBridgeClass, "moreApps", kVoid};
inline constexpr HostMethod RewardVideoAD{kAdBridgeClass, "RewardVideoAD", kVoid};
inline constexpr HostMethod AppOpenAD{kAdBridgeClass, "AppOpenAD", kVoid};
inline constexpr HostMethod bannerAdTop{kAdBridgeClass, "bannerAdTop", kVoid};
inline constexpr HostMethod bannerAdBottom{kAdBridgeClass, "bannerAdBottom", kVoid};
inline constexpr HostMethod hideBanner{kAdBridgeClass, "hideBanner", kVoid};
inline constexpr HostMethod interstitialAd{kAdBridgeClass, "interstitialAd", kVoid};
inline constexpr HostMethod showRectangleBanner{kAdBridgeClass, "showRectangleBanner", "(I)V"};
inline constexpr HostMethod rectangleBannerHide{kAdBridgeClass, "rectangleBannerHide", kVoid};
// left, top, width, height in screen pixels from the top-left corner; a zero size hides the icon.
inline constexpr HostMethod showIconAd{kAdBridgeClass, "showIconAd", "(IIII)V"};

// Activity.
inline constexpr HostMethod Review_Popup{kActivityClass, "Review_Popup", kVoid};
inline constexpr HostMethod AppOpenMethod{kActivityClass, "AppOpenMethod", kVoid};
inline constexpr HostMethod firebaseEvent{kActivityClass, "firebaseEvent", "(Ljava/lang/String;)V"};
inline constexpr HostMethod showSponsorAdsMethod{kActivityClass, "showSponsorAdsMethod", kVoid};
inline constexpr HostMethod showVideoSponsorAdsMethod{kActivityClass, "showVideoSponsorAdsMethod", kVoid};
inline constexpr HostMethod Show_Level_call{kActivityClass, "Show_Level_call", "(I)Ljava/lang/String;"};

// Every method above, for hosts that answer by table.
inline constexpr HostMethod kAll[] = {
    isIconLoaded, isLoadinterstitialAd, isAlertLoaded, bannerHeight, ShowAlertAD, moreApps,
    RewardVideoAD, AppOpenAD, bannerAdTop, bannerAdBottom, hideBanner, interstitialAd,
    showRectangleBanner, rectangleBannerHide, showIconAd, Review_Popup, AppOpenMethod,
    firebaseEvent, showSponsorAdsMethod, showVideoSponsorAdsMethod, Show_Level_call,
};

}  // namespace methods
}  // namespace host
