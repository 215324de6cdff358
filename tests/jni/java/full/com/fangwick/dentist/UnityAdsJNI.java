package com.fangwick.dentist;

import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

// The first ad network's bridge as the tests see it: records each call, answers what the test
// set up.
public class UnityAdsJNI {
    private static final List<String> calls = new ArrayList<>();
    private static final Set<String> ready = new HashSet<>();
    private static boolean throwOnShow = false;

    public static void UnityAdsInitialize(String gameId, boolean testMode) {
        calls.add("UnityAdsInitialize(" + gameId + ", " + testMode + ")");
    }

    public static boolean UnityAdsIsReady(String placementId) {
        calls.add("UnityAdsIsReady(" + placementId + ")");
        return ready.contains(placementId);
    }

    public static void UnityAdsShow(String placementId) {
        calls.add("UnityAdsShow(" + placementId + ")");
        if (throwOnShow) throw new IllegalStateException("no activity to show the ad in");
    }

    // Implemented by the game's library.
    public static native void reward(String placementId);

    // --- for the tests ---

    public static void setReady(String placementId, boolean isReady) {
        if (isReady) ready.add(placementId); else ready.remove(placementId);
    }

    public static void setThrowOnShow(boolean t) { throwOnShow = t; }

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void reset() {
        calls.clear();
        ready.clear();
        throwOnShow = false;
    }

    // Loads the game's library the way an app does, so its native methods resolve by name.
    public static void loadLibrary(String path) { System.load(path); }

    public static void sendReward(String placementId) { reward(placementId); }
}
