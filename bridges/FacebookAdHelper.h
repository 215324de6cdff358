#pragma once

// Second ad network, reached through the Java class FacebookAdsActivity. A missing Java
// method reads as no ad loaded, no reward granted and no banner.
class FacebookAdHelper {
 public:
  // Starts the network and asks it for an interstitial and a rewarded video (once: the Java
  // side loads the next ones by itself).
  static void init();
  static bool IsInterstitialLoaded();
  static void ShowInterstitialAd();
  static bool IsRewardedLoaded();
  static void ShowRewardedAd();
  // The Java side tells the player that no video can be shown now.
  static void ShowMessage();
  // True once per earned video: reading consumes the grant.
  static bool GetReward();
  // Height in pixels of the banner on screen, 0 while there is none.
  static int Get_Banner_Height();
};
