#include <jni.h>

#include "bridges/UnityAds.h"
#include "bridges/jni/JniSeam.h"

// The library's entry points for a JVM that loads it.

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  installJniSeam(vm);
  return JNI_VERSION_1_6;
}

// UnityAdsJNI.reward(String), named after the class in the app's Java package (the build
// spells the name out as FW_JNI_REWARD).
extern "C" JNIEXPORT void JNICALL FW_JNI_REWARD(JNIEnv* env, jclass, jstring placementId) {
  UnityAdsJNI::reward(placementFromJava(env, placementId));
}
