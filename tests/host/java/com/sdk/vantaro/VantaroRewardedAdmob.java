package com.sdk.vantaro;

/** The rewarded-ad class: its native methods are the game's exported callbacks. */
public final class VantaroRewardedAdmob {
    static {
        // The test program links the game statically and declares the library
        // built in (JNI_OnLoad_busyday), as an app would load libbusyday.so.
        System.loadLibrary("busyday");
    }

    private VantaroRewardedAdmob() {}

    static native void VantaroOnRewardADLoaded();
    static native void VantaroOnRewardAdFailedToLoad();
    static native void VantaroOnUserEarnedReward();

    /** What an ad network would report: 0 loaded, 1 failed to load, 2 reward earned. */
    public static void report(int event) {
        switch (event) {
            case 0: VantaroOnRewardADLoaded(); break;
            case 1: VantaroOnRewardAdFailedToLoad(); break;
            case 2: VantaroOnUserEarnedReward(); break;
            default: throw new IllegalArgumentException("no such event " + event);
        }
    }
}
