package com.fangwick.dentist;

// An older Java side: it starts the network but knows no "UnityAdsShow", and its
// "UnityAdsIsReady" answers an int, so neither can be found by its signature. The second
// network's class is missing from this class path altogether.
public class UnityAdsJNI {
    private static int starts = 0;

    public static void UnityAdsInitialize(String gameId, boolean testMode) { starts++; }

    public static int UnityAdsIsReady(String placementId) { return 1; }

    public static int starts() { return starts; }
}
