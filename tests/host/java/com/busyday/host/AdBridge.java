package com.busyday.host;

import com.busyday.test.HostRecorder;

/** The ad bridge as the game expects it: every method records its call. */
public final class AdBridge {
    private AdBridge() {}

    public static String isIconLoaded() { return HostRecorder.answer("isIconLoaded"); }
    public static String isLoadinterstitialAd() { return HostRecorder.answer("isLoadinterstitialAd"); }
    public static String isAlertLoaded() { return HostRecorder.answer("isAlertLoaded"); }
    public static String bannerHeight() { return HostRecorder.answer("bannerHeight"); }
    public static void ShowAlertAD() { HostRecorder.record("ShowAlertAD"); }
    public static void moreApps() { HostRecorder.record("moreApps"); }
    public static void RewardVideoAD() { HostRecorder.record("RewardVideoAD"); }
    public static void AppOpenAD() { HostRecorder.record("AppOpenAD"); }
    public static void bannerAdTop() { HostRecorder.record("bannerAdTop"); }
    public static void bannerAdBottom() { HostRecorder.record("bannerAdBottom"); }
    public static void hideBanner() { HostRecorder.record("hideBanner"); }
    public static void interstitialAd() { HostRecorder.record("interstitialAd"); }
    public static void showRectangleBanner(int position) { HostRecorder.record("showRectangleBanner", position); }
    public static void rectangleBannerHide() { HostRecorder.record("rectangleBannerHide"); }
    public static void showIconAd(int left, int top, int width, int height) {
        HostRecorder.record("showIconAd", left, top, width, height);
    }
}
