package com.busyday.host;

import com.busyday.test.HostRecorder;

/** The activity's static methods as the game expects them: every method records its call. */
public final class BusyDayActivity {
    private BusyDayActivity() {}

    public static void Review_Popup() { HostRecorder.record("Review_Popup"); }
    public static void AppOpenMethod() { HostRecorder.record("AppOpenMethod"); }
    public static void firebaseEvent(String name) { HostRecorder.record("firebaseEvent", name); }
    public static void showSponsorAdsMethod() { HostRecorder.record("showSponsorAdsMethod"); }
    public static void showVideoSponsorAdsMethod() { HostRecorder.record("showVideoSponsorAdsMethod"); }
    public static String Show_Level_call(int level) { return HostRecorder.answer("Show_Level_call", level); }
}
