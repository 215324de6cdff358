/*
 * Forwards each first-network call to the installed Java seam by class name, method name and JNI
 * signature, and logs when the seam finds no such method.
 */
#include "bridges/UnityAds.h"

#include "bridges/JavaSeam.h"

namespace {
constexpr const char* kClass = "UnityAdsJNI";
}

void UnityAdsInit(const std::string& gameId, bool testMode) {
  if (!javaSeam().callStaticVoid(kClass, "UnityAdsInitialize", "(Ljava/lang/String;Z)V",
                                 {gameId, testMode})) {
    adLog("Failed to find static method of UnityAdsInitialize");
  }
}

bool UnityAdsIsReady(const std::string& placementId) {
  // An empty optional means the method was not found, which is logged; a plain false from Java is
  // passed on quietly.
  const auto ready =
      javaSeam().callStaticBool(kClass, "UnityAdsIsReady", "(Ljava/lang/String;)Z", {placementId});
  if (!ready) {
    adLog("Failed to find static method of UnityAdsIsReady");
    return false;
  }
  return *ready;
}

void UnityAdsShow(const std::string& placementId) {
  if (!javaSeam().callStaticVoid(kClass, "UnityAdsShow", "(Ljava/lang/String;)V", {placementId})) {
    adLog("Failed to find static method of UnityAdsShow");
  }
}

namespace UnityAdsJNI {
void reward(const std::string& placementId) {
  adLog("placement id = " + placementId);
  adLog("gameScene is still NULL");
}
}  // namespace UnityAdsJNI
