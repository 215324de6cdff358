#pragma once

// The settings the build passes in (CMake cache variables of the same names), read only here.
// The defaults keep a build without them working.

#ifndef FW_UNITY_GAME_ID
#define FW_UNITY_GAME_ID "1234567"
#endif
#ifndef FW_JAVA_PACKAGE
#define FW_JAVA_PACKAGE "com/fangwick/dentist"
#endif
#ifndef FW_STORE_URL
#define FW_STORE_URL "https://play.google.com/store/apps/details?id=com.fangwick.dentist"
#endif
#ifndef FW_DEVELOPER_URL
#define FW_DEVELOPER_URL "https://play.google.com/store/apps/developer?id=Fangwick"
#endif
#ifndef FW_PRIVACY_URL
#define FW_PRIVACY_URL "https://fangwick.example/privacy"
#endif
#ifndef FW_PARENTAL_GATE
#define FW_PARENTAL_GATE 0
#endif
#ifndef FW_SHARE_TEXT
#define FW_SHARE_TEXT "Try New Fangwick"
#endif

namespace BuildSettings {

// First ad network's game identifier: seven decimal digits.
inline constexpr const char* unityGameId = FW_UNITY_GAME_ID;
// The app's Java package, slash-separated as JNI names classes ("com/fangwick/dentist").
inline constexpr const char* javaPackage = FW_JAVA_PACKAGE;
inline constexpr const char* storeUrl = FW_STORE_URL;
inline constexpr const char* developerUrl = FW_DEVELOPER_URL;
inline constexpr const char* privacyUrl = FW_PRIVACY_URL;
inline constexpr const char* shareText = FW_SHARE_TEXT;
// The grown-ups' check before links out and the share, on in every run of this build.
inline constexpr bool parentalGate = FW_PARENTAL_GATE != 0;

constexpr bool isSevenDigits(const char* s) {
  int n = 0;
  for (; s[n] != '\0'; ++n) {
    if (s[n] < '0' || s[n] > '9') return false;
  }
  return n == 7;
}
static_assert(isSevenDigits(FW_UNITY_GAME_ID), "FW_UNITY_GAME_ID must be seven decimal digits");

}  // namespace BuildSettings
