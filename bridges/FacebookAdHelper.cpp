/*
 * Forwards each ad request, without arguments, as a static call to one Java class through the seam
 * in use at that moment; no state is kept here.
 */
#include "bridges/FacebookAdHelper.h"

#include "bridges/JavaSeam.h"

namespace {

constexpr const char* kClass = "FacebookAdsActivity";

void callVoid(const char* method) {
  javaSeam().callStaticVoid(kClass, method, "()V", {});
}

// A class or method that is not found reads as false, the same as a real no.
bool callBool(const char* method) {
  return javaSeam().callStaticBool(kClass, method, "()Z", {}).value_or(false);
}

}  // namespace

void FacebookAdHelper::init() {
  // Initialisation goes before both loads; results are dropped, so a failed call does not stop the
  // next.
  callVoid("FacebookAdsInitialize");
  callVoid("LoadInterstitialAd");
  callVoid("LoadRewardedVideoAd");
}

// The Java side spells it "IsInterstitalLoaded".
bool FacebookAdHelper::IsInterstitialLoaded() {
  return callBool("IsInterstitalLoaded");
}

void FacebookAdHelper::ShowInterstitialAd() {
  callVoid("ShowInterstitialAd");
}

bool FacebookAdHelper::IsRewardedLoaded() {
  return callBool("IsRewardedLoaded");
}

void FacebookAdHelper::ShowRewardedAd() {
  callVoid("ShowRewardedVideoAd");
}

void FacebookAdHelper::ShowMessage() {
  callVoid("ShowMessage");
}

bool FacebookAdHelper::GetReward() {
  return callBool("ISREWARDGRANT");
}

int FacebookAdHelper::Get_Banner_Height() {
  return javaSeam().callStaticInt(kClass, "BannerHeight", "()I", {}).value_or(0);
}
