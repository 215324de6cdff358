package com.fangwick.dentist;

import java.util.ArrayList;
import java.util.List;

// The second ad network's side as the tests see it: records each call, answers what the test
// set up.
public class FacebookAdsActivity {
    private static final List<String> calls = new ArrayList<>();
    private static boolean interstitialLoaded = false;
    private static boolean rewardedLoaded = false;
    private static int bannerHeight = 0;
    private static int grants = 0;
    private static boolean throwOnQuery = false;

    private static void record(String call) { calls.add(call); }

    public static void FacebookAdsInitialize() { record("FacebookAdsInitialize()"); }
    public static void LoadInterstitialAd() { record("LoadInterstitialAd()"); }
    public static void LoadRewardedVideoAd() { record("LoadRewardedVideoAd()"); }

    public static boolean IsInterstitalLoaded() {
        record("IsInterstitalLoaded()");
        if (throwOnQuery) throw new IllegalStateException("ad SDK not ready");
        return interstitialLoaded;
    }

    public static void ShowInterstitialAd() { record("ShowInterstitialAd()"); }

    public static boolean IsRewardedLoaded() {
        record("IsRewardedLoaded()");
        return rewardedLoaded;
    }

    public static void ShowRewardedVideoAd() { record("ShowRewardedVideoAd()"); }
    public static void ShowMessage() { record("ShowMessage()"); }

    // Reading a grant consumes it.
    public static boolean ISREWARDGRANT() {
        if (grants > 0) {
            grants--;
            return true;
        }
        return false;
    }

    public static int BannerHeight() { return bannerHeight; }

    // --- for the tests ---

    public static void setAnswers(boolean interstitial, boolean rewarded, int banner) {
        interstitialLoaded = interstitial;
        rewardedLoaded = rewarded;
        bannerHeight = banner;
    }

    public static void addGrants(int n) { grants += n; }
    public static void setThrowOnQuery(boolean t) { throwOnQuery = t; }

    public static String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public static void reset() {
        calls.clear();
        interstitialLoaded = false;
        rewardedLoaded = false;
        bannerHeight = 0;
        grants = 0;
        throwOnQuery = false;
    }
}
