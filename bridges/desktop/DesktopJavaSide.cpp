#include "bridges/desktop/DesktopJavaSide.h"

#include "bridges/UnityAds.h"
#include "bridges/desktop/AdStandIn.h"
#include "engine/Engine.h"

namespace {

constexpr const char* kUnity = "UnityAdsJNI";
constexpr const char* kFacebook = "FacebookAdsActivity";
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kFullScreenAd = "FullScreenAd";

std::string describeArgs(const std::vector<JavaArg>& args) {
  std::string out;
  for (const JavaArg& a : args) {
    if (!out.empty()) out += ", ";
    if (const auto* s = std::get_if<std::string>(&a)) {
      out += '"' + *s + '"';
    } else if (const auto* b = std::get_if<bool>(&a)) {
      out += *b ? "true" : "false";
    } else {
      out += std::to_string(std::get<int>(a));
    }
  }
  return out;
}

std::string firstString(const std::vector<JavaArg>& args) {
  if (args.empty()) return {};
  const auto* s = std::get_if<std::string>(&args.front());
  return s != nullptr ? *s : std::string{};
}

}  // namespace

DesktopJavaSide& desktopJavaSide() {
  static DesktopJavaSide side;
  return side;
}

void DesktopJavaSide::reset(const AdKnobs& knobs, bool inWindow) {
  knobs_ = knobs;
  inWindow_ = inWindow;
  pendingGrants_ = 0;
  syncBanner();
}

const std::vector<std::string>& DesktopJavaSide::knobNames() {
  static const std::vector<std::string> names = {"interstitial",   "rewarded", "unity-fullscreen",
                                                 "unity-rewarded", "banner",   "unity",
                                                 "facebook"};
  return names;
}

bool DesktopJavaSide::setKnob(const std::string& key, int value) {
  const bool on = value != 0;
  if (key == "interstitial") {
    knobs_.interstitial = on;
  } else if (key == "rewarded") {
    knobs_.rewarded = on;
  } else if (key == "unity-fullscreen") {
    knobs_.unityFullscreen = on;
  } else if (key == "unity-rewarded") {
    knobs_.unityRewarded = on;
  } else if (key == "banner") {
    knobs_.banner = value < 0 ? 0 : value;
  } else if (key == "unity") {
    knobs_.unity = on;
  } else if (key == "facebook") {
    knobs_.facebook = on;
  } else {
    return false;
  }
  syncBanner();
  return true;
}

void DesktopJavaSide::sendReward(const std::string& placementId) {
  UnityAdsJNI::reward(placementId);
}

void DesktopJavaSide::syncBanner() {
  if (!fw::Engine::exists()) return;
  showBannerStandIn(knobs_.facebook ? knobs_.banner : 0);
}

std::optional<int> DesktopJavaSide::answer(const std::string& className, const std::string& method,
                                           const std::string& signature,
                                           const std::vector<JavaArg>& args) {
  struct Entry {
    const char* className;
    const char* method;
    const char* signature;
  };
  static constexpr Entry kMethods[] = {
      {kUnity, "UnityAdsInitialize", "(Ljava/lang/String;Z)V"},
      {kUnity, "UnityAdsIsReady", "(Ljava/lang/String;)Z"},
      {kUnity, "UnityAdsShow", "(Ljava/lang/String;)V"},
      {kFacebook, "FacebookAdsInitialize", "()V"},
      {kFacebook, "LoadInterstitialAd", "()V"},
      {kFacebook, "LoadRewardedVideoAd", "()V"},
      {kFacebook, "IsInterstitalLoaded", "()Z"},
      {kFacebook, "ShowInterstitialAd", "()V"},
      {kFacebook, "IsRewardedLoaded", "()Z"},
      {kFacebook, "ShowRewardedVideoAd", "()V"},
      {kFacebook, "ShowMessage", "()V"},
      {kFacebook, "ISREWARDGRANT", "()Z"},
      {kFacebook, "BannerHeight", "()I"},
  };
  if (className == kUnity && !knobs_.unity) return std::nullopt;
  if (className == kFacebook && !knobs_.facebook) return std::nullopt;
  bool found = false;
  for (const Entry& e : kMethods) {
    if (className == e.className && method == e.method && signature == e.signature) found = true;
  }
  if (!found) return std::nullopt;

  const bool engine = fw::Engine::exists();
  if (engine)
    fw::platform().trace("java " + className + "." + method + "(" + describeArgs(args) + ")");

  const std::string placement = firstString(args);
  if (method == "UnityAdsIsReady") {
    if (placement == kRewardedVideo) return knobs_.unityRewarded;
    if (placement == kFullScreenAd) return knobs_.unityFullscreen;
    return 0;
  }
  if (method == "UnityAdsShow") {
    if (!inWindow_ || !engine) return 0;
    if (placement == kRewardedVideo && knobs_.unityRewarded) {
      // Unity's bridge calls back into the game when the video has paid out.
      showAdStandIn(AdStandInKind::Video, kVideoSeconds,
                    [placement] { desktopJavaSide().sendReward(placement); });
    } else if (placement == kFullScreenAd && knobs_.unityFullscreen) {
      showAdStandIn(AdStandInKind::Interstitial, kInterstitialSeconds, {});
    }
    return 0;
  }
  if (method == "IsInterstitalLoaded") return knobs_.interstitial;
  if (method == "IsRewardedLoaded") return knobs_.rewarded;
  if (method == "ShowInterstitialAd") {
    if (inWindow_ && engine && knobs_.interstitial) {
      showAdStandIn(AdStandInKind::Interstitial, kInterstitialSeconds, {});
    }
    return 0;
  }
  if (method == "ShowRewardedVideoAd") {
    if (inWindow_ && engine && knobs_.rewarded) {
      showAdStandIn(AdStandInKind::Video, kVideoSeconds, [] { desktopJavaSide().grant(); });
    }
    return 0;
  }
  if (method == "ShowMessage") {
    if (engine) {
      fw::platform().messageBox("No video can be shown right now. Please try again later.",
                                "Fangwick");
    }
    return 0;
  }
  if (method == "ISREWARDGRANT") {
    if (pendingGrants_ <= 0) return 0;
    --pendingGrants_;
    return 1;
  }
  if (method == "BannerHeight") {
    syncBanner();
    return knobs_.banner;
  }
  return 0;
}

bool DesktopJavaSide::callStaticVoid(const std::string& className, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<JavaArg>& args) {
  return answer(className, method, signature, args).has_value();
}

std::optional<bool> DesktopJavaSide::callStaticBool(const std::string& className,
                                                    const std::string& method,
                                                    const std::string& signature,
                                                    const std::vector<JavaArg>& args) {
  const auto a = answer(className, method, signature, args);
  if (!a) return std::nullopt;
  return *a != 0;
}

std::optional<int> DesktopJavaSide::callStaticInt(const std::string& className,
                                                  const std::string& method,
                                                  const std::string& signature,
                                                  const std::vector<JavaArg>& args) {
  return answer(className, method, signature, args);
}
