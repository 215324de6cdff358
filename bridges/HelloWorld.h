#pragma once

// The first network's facade: only the holder of these operations, never shown.
class HelloWorld {
 public:
  static void initUnityAdsFunc();
  static bool IsRewardLoaded();
  static void ShowUnityRewardedVideoAd();
  static bool IsInterstitialLoaded();
  static void ShowUnityFullScreenAd();
};
