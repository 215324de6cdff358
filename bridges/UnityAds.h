#pragma once

#include <string>

// First ad network (Unity Ads), reached through the Java class UnityAdsJNI. A missing Java
// method logs one line and reads as "no ad".
void UnityAdsInit(const std::string& gameId, bool testMode);
// True only when the Java side answered true.
bool UnityAdsIsReady(const std::string& placementId);
// Returns at once; the Java side shows the ad over the game.
void UnityAdsShow(const std::string& placementId);

namespace UnityAdsJNI {
// What the native reward(String) of UnityAdsJNI does with the placement id, once the JNI
// layer has it as UTF-8: it only logs. The game counts a first-network video as earned when it
// starts it, so nothing is unlocked here.
void reward(const std::string& placementId);
}  // namespace UnityAdsJNI
