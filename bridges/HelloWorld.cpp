/*
 * Passes the game's ad requests to the first network by placement name, and checks that a
 * placement is ready before showing it, so a show request with no ad ready does nothing.
 */
#include "bridges/HelloWorld.h"

#include "bridges/BuildSettings.h"
#include "bridges/UnityAds.h"

namespace {
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kFullScreenAd = "FullScreenAd";
}  // namespace

void HelloWorld::initUnityAdsFunc() {
  UnityAdsInit(BuildSettings::unityGameId, false);
}

bool HelloWorld::IsRewardLoaded() {
  return UnityAdsIsReady(kRewardedVideo);
}

void HelloWorld::ShowUnityRewardedVideoAd() {
  if (UnityAdsIsReady(kRewardedVideo)) UnityAdsShow(kRewardedVideo);
}

bool HelloWorld::IsInterstitialLoaded() {
  return UnityAdsIsReady(kFullScreenAd);
}

void HelloWorld::ShowUnityFullScreenAd() {
  if (UnityAdsIsReady(kFullScreenAd)) UnityAdsShow(kFullScreenAd);
}
