#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridges/JavaSeam.h"

// What the app's Java side would report; set by --ads and the driver's `ads` command.
struct AdKnobs {
  bool interstitial = false;     // second network: an interstitial is loaded
  bool rewarded = false;         // second network: a rewarded video is loaded
  bool unityFullscreen = false;  // first network: "FullScreenAd" is ready
  bool unityRewarded = false;    // first network: "rewardedVideo" is ready
  int banner = 0;                // second network's banner height in pixels, 0: none
  bool unity = true;             // false: the class UnityAdsJNI is missing
  bool facebook = true;          // false: the class FacebookAdsActivity is missing
};

// A stand-in for the app's Java side on desktop and in headless runs: it answers the static
// methods of UnityAdsJNI and FacebookAdsActivity from the knobs and records every call it gets
// as a `java CLASS.METHOD(ARGS)` line of the platform's event log. With `inWindow` (desktop)
// its interstitials and videos show over the game for a few seconds; a video grants its
// reward when it ends. Its banner is drawn at the bottom of the window whenever it has one.
class DesktopJavaSide : public JavaSeam {
 public:
  static constexpr double kInterstitialSeconds = 3.0;
  static constexpr double kVideoSeconds = 5.0;

  // Starts over with these knobs: no grants pending, nothing on screen.
  void reset(const AdKnobs& knobs, bool inWindow);
  const AdKnobs& knobs() const { return knobs_; }
  bool inWindow() const { return inWindow_; }
  // One knob by its --ads name ("interstitial", "unity-rewarded", "banner", ...); false when
  // the name is unknown.
  bool setKnob(const std::string& key, int value);
  static const std::vector<std::string>& knobNames();
  // Each knob's name with what it means, for --help-ads.
  static std::vector<std::pair<std::string, std::string>> knobMeanings();
  // The next "ISREWARDGRANT" answers true (once per grant).
  void grant() { ++pendingGrants_; }
  int pendingGrants() const { return pendingGrants_; }
  // The first network's Java bridge calls the native reward callback for a placement.
  void sendReward(const std::string& placementId);

  bool callStaticVoid(const std::string& className, const std::string& method,
                      const std::string& signature, const std::vector<JavaArg>& args) override;
  std::optional<bool> callStaticBool(const std::string& className, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<JavaArg>& args) override;
  std::optional<int> callStaticInt(const std::string& className, const std::string& method,
                                   const std::string& signature,
                                   const std::vector<JavaArg>& args) override;

 private:
  // The answer of a method (0/1 for booleans, 0 for void), or nothing when the class or the
  // method with that signature does not exist.
  std::optional<int> answer(const std::string& className, const std::string& method,
                            const std::string& signature, const std::vector<JavaArg>& args);
  void syncBanner();

  AdKnobs knobs_;
  bool inWindow_ = false;
  int pendingGrants_ = 0;
};

// The program's one stand-in.
DesktopJavaSide& desktopJavaSide();
