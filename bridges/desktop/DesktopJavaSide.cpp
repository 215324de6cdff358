/*
 * Plays the Java side of both ad networks from a set of knobs. The three seam calls all end in
 * answer(), which decides whether the class and method exist, traces the call and works out a
 * number; the seam calls turn that into found, true or false, or an int. Videos report back when
 * their time is up: one from the first network goes to sendReward, one from the second adds a
 * grant that a later ISREWARDGRANT call uses up. Replacing the knobs or setting one ends in
 * syncBanner, so the strip follows them.
 */
#include "bridges/desktop/DesktopJavaSide.h"

#include "bridges/UnityAds.h"
#include "bridges/desktop/AdStandIn.h"
#include "engine/Engine.h"

namespace {

constexpr const char* kUnity = "UnityAdsJNI";
constexpr const char* kFacebook = "FacebookAdsActivity";
constexpr const char* kRewardedVideo = "rewardedVideo";
constexpr const char* kFullScreenAd = "FullScreenAd";

// Strings get quotes, booleans become words and ints are written in decimal. The last branch takes
// whatever is left as an int, so a further JavaArg type needs its own branch, or std::get throws.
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

// The placement id is the first argument. An empty list or a first argument of another type gives
// an empty text, which matches neither placement name.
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
  // Has to follow the new knobs, so that a banner left from the earlier settings is resized or
  // removed.
  syncBanner();
}

namespace {

// Every knob once: its --ads / `ads` name, what it means and where it lands.
struct Knob {
  const char* name;
  const char* meaning;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*set)(AdKnobs& knobs, int value);
};

// Names and meanings are listed in this order. Flags count every non-zero value as on, so 7 and -1
// both switch one on, while a banner of -5 is stored as 0.
const Knob kKnobs[] = {
    {"interstitial", "the second network has an interstitial loaded (0/1)",
     [](AdKnobs& k, int v) { k.interstitial = v != 0; }},
    {"rewarded", "the second network has a rewarded video loaded (0/1)",
     [](AdKnobs& k, int v) { k.rewarded = v != 0; }},
    {"unity-fullscreen", "the first network's full-screen ad is ready (0/1)",
     [](AdKnobs& k, int v) { k.unityFullscreen = v != 0; }},
    {"unity-rewarded", "the first network's rewarded video is ready (0/1)",
     [](AdKnobs& k, int v) { k.unityRewarded = v != 0; }},
    {"banner", "the banner's height in pixels, 0: none",
     [](AdKnobs& k, int v) { k.banner = v < 0 ? 0 : v; }},
    {"unity", "0: the first network's Java class is missing",
     [](AdKnobs& k, int v) { k.unity = v != 0; }},
    {"facebook", "0: the second network's Java class is missing",
     [](AdKnobs& k, int v) { k.facebook = v != 0; }},
};

}  // namespace

// Built on the first call and kept, so the returned reference stays valid.
const std::vector<std::string>& DesktopJavaSide::knobNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const Knob& k : kKnobs) out.emplace_back(k.name);
    return out;
  }();
  return names;
}

std::vector<std::pair<std::string, std::string>> DesktopJavaSide::knobMeanings() {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Knob& k : kKnobs) out.emplace_back(k.name, k.meaning);
  return out;
}

bool DesktopJavaSide::setKnob(const std::string& key, int value) {
  for (const Knob& k : kKnobs) {
    if (key == k.name) {
      k.set(knobs_, value);
      // Runs after whichever knob was set, because the strip depends on "facebook" as well as on
      // "banner".
      syncBanner();
      return true;
    }
  }
  return false;
}

// Calls the same function that the exported JNI callback ends in, without a Java string to
// convert.
void DesktopJavaSide::sendReward(const std::string& placementId) {
  UnityAdsJNI::reward(placementId);
}

void DesktopJavaSide::syncBanner() {
  // Knobs can be set before the engine exists; the strip is then drawn by a later sync.
  if (!fw::Engine::exists()) return;
  // With "facebook" off and a banner of 90 the strip is removed, but the knob keeps its 90 for
  // when the class is back.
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
  // A call must match all three strings exactly, so the unusual spellings here have to stay the
  // same as in the callers.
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
  // Calls that find nothing leave before the trace, so the event log shows only calls that were
  // answered.
  if (!found) return std::nullopt;

  const bool engine = fw::Engine::exists();
  if (engine)
    fw::platform().trace("java " + className + "." + method + "(" + describeArgs(args) + ")");

  const std::string placement = firstString(args);
  if (method == "UnityAdsIsReady") {
    // The knob's bool becomes 1 or 0 in the optional int.
    if (placement == kRewardedVideo) return knobs_.unityRewarded;
    if (placement == kFullScreenAd) return knobs_.unityFullscreen;
    return 0;
  }
  if (method == "UnityAdsShow") {
    // With no window to draw in, the call still counts as found: 0 is an answer, and only an empty
    // optional means a missing method.
    if (!inWindow_ || !engine) return 0;
    // The knob is tested again here, so asking for a video that is not ready shows nothing and
    // sends no reward.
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
      // The grant is added when the ad closes, not when it is asked for, and it waits in
      // pendingGrants_ until an ISREWARDGRANT call takes it.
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
    // Each grant is used up by the call that reports it: with two pending, three calls answer 1, 1
    // and 0.
    if (pendingGrants_ <= 0) return 0;
    --pendingGrants_;
    return 1;
  }
  if (method == "BannerHeight") {
    // Asking for the height also refreshes the strip, so a knob set before the engine existed, or
    // a new frame height, takes effect here.
    syncBanner();
    return knobs_.banner;
  }
  // Initialize and load calls end here: they only have to exist, as the knobs alone decide what is
  // loaded.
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
  // Keeps a missing method apart from one that answered false.
  if (!a) return std::nullopt;
  return *a != 0;
}

std::optional<int> DesktopJavaSide::callStaticInt(const std::string& className,
                                                  const std::string& method,
                                                  const std::string& signature,
                                                  const std::vector<JavaArg>& args) {
  return answer(className, method, signature, args);
}
