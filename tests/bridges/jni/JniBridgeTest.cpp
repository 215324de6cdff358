#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "bridges/BuildSettings.h"
#include "bridges/FacebookAdHelper.h"
#include "bridges/HelloWorld.h"
#include "bridges/JavaSeam.h"
#include "bridges/UnityAds.h"
#include "bridges/jni/JniHelper.h"
#include "bridges/jni/JniSeam.h"
#include "engine/Engine.h"
#include "engine/backends/headless/RecordingPlatform.h"

namespace {

using Lines = std::vector<std::string>;

// Which class path this process runs on: "full" or "partial".
std::string classesKind = "full";
// Set once by JvmEnvironment and null again after its TearDown. The thread that creates the JVM is
// attached to it, so the test bodies can use JNI directly.
JavaVM* vm = nullptr;
// Borrowed from JvmEnvironment, which owns the lines.
Lines* platformLog = nullptr;

// One JVM for the process (a process can create only one), with -Xcheck:jni so that leaked
// local references and unchecked exceptions are reported; and an engine whose log we read.
class JvmEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // JavaVMOption keeps only a pointer, so this string has to stay alive until JNI_CreateJavaVM
    // returns.
    const std::string classPath =
        std::string("-Djava.class.path=") +
        (classesKind == "partial" ? FW_JNI_PARTIAL_CLASSES : FW_JNI_FULL_CLASSES);
    std::vector<JavaVMOption> options(2);
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the JVM doesn't know then fails the start instead of silently running without the
    // checks.
    args.ignoreUnrecognized = JNI_FALSE;
    JNIEnv* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args), JNI_OK);
    installJniSeam(vm);

    // The recording platform writes to this same log, which is how takeAdLog sees what the bridges
    // said.
    platformLog = &log_;
    fw::Engine::Parts parts;
    parts.platform = std::make_unique<fw::RecordingPlatform>(log_);
    engine_ = std::make_unique<fw::Engine>(std::move(parts));
  }
  // The seam is taken out before the JVM goes, so that no bridge is left with a route into a
  // destroyed JVM.
  void TearDown() override {
    engine_.reset();
    setJavaSeam(nullptr);
    if (vm != nullptr) vm->DestroyJavaVM();
    vm = nullptr;
  }

 private:
  // Declared before engine_ so that it is destroyed after it: the engine's platform writes here.
  Lines log_;
  std::unique_ptr<fw::Engine> engine_;
};

// Everything the process writes on stdout and stderr meanwhile (the JVM's -Xcheck:jni
// warnings among it); echoed afterwards so nothing is lost.
class OutputCapture {
 public:
  // Works on descriptors 1 and 2, not on the C++ streams, because the JVM writes to the
  // descriptors itself. The flushes come first so that text buffered earlier goes to the real
  // output and not into the capture.
  OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    file_ = std::tmpfile();
    savedOut_ = dup(1);
    savedErr_ = dup(2);
    // Both descriptors share one open file and so one write position: stdout and stderr text
    // follow each other instead of overwriting.
    dup2(fileno(file_), 1);
    dup2(fileno(file_), 2);
  }
  // Puts the real output back when a failed ASSERT leaves the test before its own finish().
  ~OutputCapture() { finish(); }
  // Restores the output and returns the captured text. Later calls, the destructor's among them,
  // find file_ null and just return the same text.
  std::string finish() {
    if (file_ == nullptr) return text_;
    // Text still in the stdio buffers belongs to the capture, so it is pushed out before the
    // descriptors are switched back.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut_, 1);
    dup2(savedErr_, 2);
    close(savedOut_);
    close(savedErr_);
    // The writes left the shared position at the end of the file; reading has to start from the
    // top.
    std::rewind(file_);
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, file_)) > 0) text_.append(buf, n);
    std::fclose(file_);
    file_ = nullptr;
    std::fputs(text_.c_str(), stdout);
    return text_;
  }

 private:
  std::FILE* file_ = nullptr;
  int savedOut_ = -1;
  int savedErr_ = -1;
  std::string text_;
};

// Looks for the phrases -Xcheck:jni uses. A printed Java exception alone doesn't match, so a case
// may expect one and still demand no trouble.
bool mentionsJniTrouble(const std::string& out) {
  return out.find("JNI local refs") != std::string::npos ||
         out.find("WARNING in native method") != std::string::npos ||
         out.find("FATAL ERROR in native method") != std::string::npos;
}

// Test-side calls into the Java stand-ins (not through the game's seam).
class Java {
 public:
  // A JNIEnv is valid on one thread only, so it is asked for at each use and not stored.
  static JNIEnv* env() { return JniHelper::getEnv(); }

  // Returns a local reference the caller must delete, or null for a class that can't be found. The
  // lookup's exception is cleared, since most JNI calls are not allowed while one is pending.
  static jclass find(const char* simpleName) {
    const std::string name = std::string(BuildSettings::javaPackage) + "/" + simpleName;
    jclass c = env()->FindClass(name.c_str());
    if (c == nullptr) env()->ExceptionClear();
    return c;
  }

  // The arguments go through C varargs unchecked, so they must already have the JNI types that sig
  // names: "(ZZI)V" needs two jboolean and a jint. A failed ASSERT leaves only this helper; the
  // calling test runs on.
  template <class... A>
  static void callVoid(const char* cls, const char* method, const char* sig, A... args) {
    jclass c = find(cls);
    ASSERT_NE(c, nullptr) << cls;
    jmethodID m = env()->GetStaticMethodID(c, method, sig);
    ASSERT_NE(m, nullptr) << method;
    env()->CallStaticVoidMethod(c, m, args...);
    // Clearing and deleting come before the assertion, which may return: a failure then leaves
    // neither a pending exception nor a class reference.
    const bool threw = JniHelper::clearException(env());
    env()->DeleteLocalRef(c);
    ASSERT_FALSE(threw) << method;
  }

  // NewStringUTF reads modified UTF-8 up to the first zero byte, so a U+0000 inside the text must
  // be given as the two bytes C0 80.
  static void callWithString(const char* cls, const char* method, const std::string& text) {
    jstring s = env()->NewStringUTF(text.c_str());
    callVoid(cls, method, "(Ljava/lang/String;)V", s);
    env()->DeleteLocalRef(s);
  }

  // The class and its static method without arguments must exist: neither lookup is checked here.
  static int callInt(const char* cls, const char* method) {
    jclass c = find(cls);
    jmethodID m = env()->GetStaticMethodID(c, method, "()I");
    const int v = env()->CallStaticIntMethod(c, m);
    JniHelper::clearException(env());
    env()->DeleteLocalRef(c);
    return v;
  }

  // The calls the stand-in recorded since the last take, one a line.
  static Lines takeCalls(const char* cls) {
    jclass c = find(cls);
    jmethodID m = env()->GetStaticMethodID(c, "takeCalls", "()Ljava/lang/String;");
    auto s = static_cast<jstring>(env()->CallStaticObjectMethod(c, m));
    JniHelper::clearException(env());
    const char* chars = env()->GetStringUTFChars(s, nullptr);
    // Copied because the characters are no longer valid once released.
    std::string all = chars;
    env()->ReleaseStringUTFChars(s, chars);
    env()->DeleteLocalRef(s);
    env()->DeleteLocalRef(c);
    Lines lines;
    std::istringstream in(all);
    // getline drops the line ends, and an empty record gives no lines at all, so it compares equal
    // to Lines{}.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

// Returns the bridges' own log lines without their prefix: "android D UnityAdsJNI: gameScene is
// still NULL" becomes "gameScene is still NULL". The whole platform log is emptied, other lines
// included, so a second call returns only what came later.
Lines takeAdLog() {
  Lines out;
  for (const std::string& l : *platformLog) {
    constexpr std::string_view kAdLine = "android D UnityAdsJNI: ";
    // rfind from position 0 can match only at the start, so a line that merely contains the prefix
    // is left out.
    if (l.rfind(kAdLine, 0) == 0) out.push_back(l.substr(kAdLine.size()));
  }
  platformLog->clear();
  return out;
}

// Each case runs in a local frame of its own, so a leak in one cannot hide in another and
// -Xcheck:jni measures against a small capacity.
class JniCase : public ::testing::Test {
 protected:
  // Also drops log lines from earlier cases, as the log outlives each of them.
  void SetUp() override {
    ASSERT_NE(vm, nullptr);
    ASSERT_EQ(Java::env()->PushLocalFrame(16), 0);
    platformLog->clear();
  }
  void TearDown() override {
    EXPECT_FALSE(Java::env()->ExceptionCheck()) << "a Java exception was left pending";
    Java::env()->PopLocalFrame(nullptr);
  }
};

class JniBridges : public JniCase {
 protected:
  void SetUp() override {
    if (classesKind != "full") GTEST_SKIP() << "needs the full class path";
    JniCase::SetUp();
    Java::callVoid("UnityAdsJNI", "reset", "()V");
    Java::callVoid("FacebookAdsActivity", "reset", "()V");
  }
};

// Cases for a class path where the first network's class lacks usable show and ready methods and
// the second network's class is absent.
class JniMissing : public JniCase {
 protected:
  void SetUp() override {
    if (classesKind != "partial") GTEST_SKIP() << "needs the partial class path";
    JniCase::SetUp();
  }
};

// The casts matter: the variadic call needs a jboolean where the signature says Z.
void setUnityReady(const char* placement, bool ready) {
  jstring s = Java::env()->NewStringUTF(placement);
  Java::callVoid("UnityAdsJNI", "setReady", "(Ljava/lang/String;Z)V", s,
                 static_cast<jboolean>(ready));
  Java::env()->DeleteLocalRef(s);
}

void setFacebookAnswers(bool interstitial, bool rewarded, int banner) {
  Java::callVoid("FacebookAdsActivity", "setAnswers", "(ZZI)V", static_cast<jboolean>(interstitial),
                 static_cast<jboolean>(rewarded), static_cast<jint>(banner));
}

TEST_F(JniBridges, EachWrapperCallsItsMethodWithItsArguments) {
  OutputCapture capture;
  HelloWorld::initUnityAdsFunc();
  UnityAdsShow("rewardedVideo");
  FacebookAdHelper::init();
  FacebookAdHelper::ShowInterstitialAd();
  FacebookAdHelper::ShowRewardedAd();
  FacebookAdHelper::ShowMessage();
  EXPECT_FALSE(FacebookAdHelper::IsInterstitialLoaded());
  EXPECT_FALSE(FacebookAdHelper::IsRewardedLoaded());
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;

  EXPECT_EQ(Java::takeCalls("UnityAdsJNI"),
            (Lines{"UnityAdsInitialize(1234567, false)", "UnityAdsShow(rewardedVideo)"}));
  // One init() makes three Java calls, the initialisation and two loads. Names must match letter
  // for letter, "IsInterstitalLoaded" included.
  EXPECT_EQ(Java::takeCalls("FacebookAdsActivity"),
            (Lines{"FacebookAdsInitialize()", "LoadInterstitialAd()", "LoadRewardedVideoAd()",
                   "ShowInterstitialAd()", "ShowRewardedVideoAd()", "ShowMessage()",
                   "IsInterstitalLoaded()", "IsRewardedLoaded()"}));
  EXPECT_EQ(takeAdLog(), Lines{});
}

TEST_F(JniBridges, AnswersAreConverted) {
  OutputCapture capture;
  setUnityReady("rewardedVideo", true);
  EXPECT_TRUE(HelloWorld::IsRewardLoaded());
  EXPECT_FALSE(HelloWorld::IsInterstitialLoaded());
  HelloWorld::ShowUnityRewardedVideoAd();  // ready: shown
  HelloWorld::ShowUnityFullScreenAd();     // not ready: not shown
  // The first two lines come from the plain questions. Each show call then asks again for itself:
  // the ready placement gets its UnityAdsShow, the other stops after the question.
  EXPECT_EQ(Java::takeCalls("UnityAdsJNI"),
            (Lines{"UnityAdsIsReady(rewardedVideo)", "UnityAdsIsReady(FullScreenAd)",
                   "UnityAdsIsReady(rewardedVideo)", "UnityAdsShow(rewardedVideo)",
                   "UnityAdsIsReady(FullScreenAd)"}));

  struct Case {
    bool interstitial;
    bool rewarded;
    int banner;
  };
  // The first two cases have opposite answers, so swapped methods would be noticed.
  for (const Case c : {Case{true, false, 90}, Case{false, true, 0}, Case{true, true, 250}}) {
    setFacebookAnswers(c.interstitial, c.rewarded, c.banner);
    EXPECT_EQ(FacebookAdHelper::IsInterstitialLoaded(), c.interstitial);
    EXPECT_EQ(FacebookAdHelper::IsRewardedLoaded(), c.rewarded);
    EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), c.banner);
  }
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
}

// Two grants are queued and each true poll uses up one, so the ten polls after them must add 0.
TEST_F(JniBridges, GrantTrueOnTwoSuccessivePollsCountsTwice) {
  Java::callVoid("FacebookAdsActivity", "addGrants", "(I)V", static_cast<jint>(2));
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  EXPECT_TRUE(FacebookAdHelper::GetReward());
  int later = 0;
  for (int i = 0; i < 10; ++i) later += FacebookAdHelper::GetReward();
  EXPECT_EQ(later, 0);
}

// Both answers are set to true, so the false from the first query can only come from the
// exception. The throw happens once: the next query gives the real answer.
TEST_F(JniBridges, AJavaExceptionIsClearedAndReadsAsNo) {
  Java::callVoid("FacebookAdsActivity", "setThrowOnQuery", "(Z)V", static_cast<jboolean>(true));
  setFacebookAnswers(true, true, 90);
  Java::callVoid("UnityAdsJNI", "setThrowOnShow", "(Z)V", static_cast<jboolean>(true));
  OutputCapture capture;
  EXPECT_FALSE(FacebookAdHelper::IsInterstitialLoaded());
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  UnityAdsShow("FullScreenAd");
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  // The next calls go through as usual.
  EXPECT_TRUE(FacebookAdHelper::IsRewardedLoaded());
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 90);
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  // Clearing must not hide the exception: its name still has to reach the output.
  EXPECT_NE(out.find("IllegalStateException"), std::string::npos) << out;
  // Found methods that threw are no lookup failures: nothing to log.
  EXPECT_EQ(takeAdLog(), Lines{});
}

// Proves the detector works. Without it, the cases that expect no trouble would also pass if the
// JVM reported nothing.
TEST_F(JniBridges, CheckJniReportsALeakedLocalReference) {
  // The signal the next case relies on: this many class references left behind are reported.
  OutputCapture capture;
  // The returned references are dropped on purpose: 100 of them against the 16 the case's frame
  // asked for.
  for (int i = 0; i < 100; ++i) Java::find("FacebookAdsActivity");
  Java::callInt("FacebookAdsActivity", "BannerHeight");
  const std::string out = capture.finish();
  EXPECT_NE(out.find("JNI local refs"), std::string::npos) << out;
}

// Each round adds 1 to both counters only if the answer is right, so a single wrong answer among
// the 100000 shows in the totals.
TEST_F(JniBridges, HundredThousandPollsLeaveNoLocalReference) {
  setFacebookAnswers(false, false, 90);
  setUnityReady("rewardedVideo", true);
  OutputCapture capture;
  int banner = 0;
  int ready = 0;
  for (int i = 0; i < 100000; ++i) {
    FacebookAdHelper::GetReward();
    banner += FacebookAdHelper::Get_Banner_Height() == 90;
    ready += UnityAdsIsReady("rewardedVideo");
  }
  FacebookAdHelper::ShowInterstitialAd();
  const std::string out = capture.finish();
  EXPECT_EQ(banner, 100000);
  EXPECT_EQ(ready, 100000);
  EXPECT_FALSE(mentionsJniTrouble(out)) << out.substr(0, 2000);
  Java::takeCalls("UnityAdsJNI");
}

// Loading the library lets the JVM bind the native method by its symbol name. Each reward logs two
// lines, the placement and the absent scene, also when the placement is empty.
TEST_F(JniBridges, JavaCallsTheNativeRewardByItsExportedName) {
  OutputCapture capture;
  Java::callWithString("UnityAdsJNI", "loadLibrary", FW_JNI_LIBRARY);
  Java::callWithString("UnityAdsJNI", "sendReward", "rewardedVideo");
  Java::callWithString("UnityAdsJNI", "sendReward", "vid\xC3\xA9o \xE2\x9C\x93");
  Java::callWithString("UnityAdsJNI", "sendReward", "");
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  EXPECT_EQ(takeAdLog(),
            (Lines{"placement id = rewardedVideo", "gameScene is still NULL",
                   "placement id = vid\xC3\xA9o \xE2\x9C\x93", "gameScene is still NULL",
                   "placement id = ", "gameScene is still NULL"}));
  // The game goes on talking to Java afterwards.
  setFacebookAnswers(false, false, 33);
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 33);
}

TEST_F(JniBridges, ThePlacementTextEndsAtItsFirstZeroByte) {
  OutputCapture capture;
  // Each case loads the library itself, so none depends on another having run; the JVM ignores a
  // repeated load by the same class loader.
  Java::callWithString("UnityAdsJNI", "loadLibrary", FW_JNI_LIBRARY);
  // "\xC0\x80" is how JNI's modified UTF-8 writes U+0000; getBytes("utf-8") gives a 0 byte.
  Java::callWithString("UnityAdsJNI", "sendReward", "reward\xC0\x80Video");
  // With the zero byte first, nothing is left of the text, yet the reward is still handled.
  Java::callWithString("UnityAdsJNI", "sendReward", "\xC0\x80x");
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  EXPECT_EQ(takeAdLog(), (Lines{"placement id = reward", "gameScene is still NULL",
                                "placement id = ", "gameScene is still NULL"}));
}

TEST_F(JniBridges, ALongPlacementIsLoggedByItsHeadAndLength) {
  OutputCapture capture;
  Java::callWithString("UnityAdsJNI", "loadLibrary", FW_JNI_LIBRARY);
  // 4 MB, with a two-byte character across the place where the line is cut.
  const std::string head = "placement id = " + std::string(kAdLogLimit - 16, 'p');
  // The 15 bytes of "placement id = " and the p's make kAdLogLimit - 1, so the two-byte character
  // straddles the limit. It must be dropped whole, not cut in half.
  const std::string placement = std::string(kAdLogLimit - 16, 'p') + "\xC3\xA9" + std::string(4 << 20, 'q');
  Java::callWithString("UnityAdsJNI", "sendReward", placement);
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out.substr(0, 2000);
  // The reported length is that of the uncut line: 15 + (kAdLogLimit - 16) + 2 + 4194304 bytes.
  const std::size_t whole = std::string("placement id = ").size() + placement.size();
  const Lines log = takeAdLog();
  ASSERT_EQ(log.size(), 2u);
  // Stops here if the line wasn't cut, before the comparison below would print megabytes.
  ASSERT_LT(log[0].size(), 2 * kAdLogLimit) << "the log kept a line of " << log[0].size() << " bytes";
  EXPECT_EQ(log[0], head + "... (" + std::to_string(whole) + " bytes)");
  EXPECT_EQ(log[1], "gameScene is still NULL");
}

TEST_F(JniBridges, AThreadOfItsOwnIsAttachedForItsCalls) {
  setFacebookAnswers(false, false, 77);
  int banner = -1;
  // Starts as true so that the check fails unless the worker really found itself detached.
  bool attachedBefore = true;
  std::thread worker([&] {
    void* env = nullptr;
    // Must come before the bridge call, which attaches the thread.
    attachedBefore = vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK;
    banner = FacebookAdHelper::Get_Banner_Height();
  });
  worker.join();
  EXPECT_FALSE(attachedBefore);
  EXPECT_EQ(banner, 77);
}

TEST_F(JniMissing, FirstNetworkMethodsThatAreMissingLogAndReadAsNoAd) {
  OutputCapture capture;
  HelloWorld::initUnityAdsFunc();  // this one exists
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  EXPECT_FALSE(UnityAdsIsReady("rewardedVideo"));  // answers an int: no such method
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  UnityAdsShow("rewardedVideo");
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  // Asks for readiness first. That lookup fails and reads as not ready, so this adds one
  // UnityAdsIsReady line and no UnityAdsShow line.
  HelloWorld::ShowUnityFullScreenAd();
  EXPECT_FALSE(HelloWorld::IsInterstitialLoaded());
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  EXPECT_EQ(Java::callInt("UnityAdsJNI", "starts"), 1);
  EXPECT_EQ(takeAdLog(), (Lines{"Failed to find static method of UnityAdsIsReady",
                                "Failed to find static method of UnityAdsShow",
                                "Failed to find static method of UnityAdsIsReady",
                                "Failed to find static method of UnityAdsIsReady"}));
}

// Unlike the first network's, these failed lookups log nothing, and the banner height falls back
// to 0.
TEST_F(JniMissing, SecondNetworkWithoutItsClassReadsAsNoAdAndNoBanner) {
  OutputCapture capture;
  FacebookAdHelper::init();
  EXPECT_FALSE(FacebookAdHelper::IsInterstitialLoaded());
  FacebookAdHelper::ShowInterstitialAd();
  EXPECT_FALSE(FacebookAdHelper::IsRewardedLoaded());
  FacebookAdHelper::ShowRewardedAd();
  FacebookAdHelper::ShowMessage();
  EXPECT_FALSE(FacebookAdHelper::GetReward());
  EXPECT_EQ(FacebookAdHelper::Get_Banner_Height(), 0);
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  EXPECT_EQ(takeAdLog(), Lines{});
}

TEST_F(JniMissing, WithoutTheFirstNetworksClassStartUpLogsAndGoesOn) {
  // A package holding neither class.
  JniSeam absent("com/fangwick/absent");
  // The seam is a local object, so the usual one must be back before this case ends. Only EXPECT
  // checks are used, so no early return can skip that.
  setJavaSeam(&absent);
  OutputCapture capture;
  HelloWorld::initUnityAdsFunc();
  FacebookAdHelper::init();
  // The loading screen's later hand-over asks both networks.
  const bool shown = FacebookAdHelper::IsInterstitialLoaded() || HelloWorld::IsInterstitialLoaded();
  const std::string out = capture.finish();
  installJniSeam(vm);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(Java::env()->ExceptionCheck());
  EXPECT_FALSE(mentionsJniTrouble(out)) << out;
  // The second network answers false in silence, so the || goes on to the first network, which
  // accounts for the one UnityAdsIsReady line.
  EXPECT_EQ(takeAdLog(), (Lines{"Failed to find static method of UnityAdsInitialize",
                                "Failed to find static method of UnityAdsIsReady"}));
}

TEST_F(JniMissing, FailedLookupsLeaveNoLocalReference) {
  OutputCapture capture;
  for (int i = 0; i < 100000; ++i) {
    FacebookAdHelper::GetReward();
    FacebookAdHelper::Get_Banner_Height();
    UnityAdsIsReady("rewardedVideo");
  }
  const std::string out = capture.finish();
  EXPECT_FALSE(mentionsJniTrouble(out)) << out.substr(0, 2000);
  // Of the three failing calls in a round only the first network's logs, hence one line a round.
  EXPECT_EQ(takeAdLog().size(), 100000u);
}

}  // namespace

// GoogleTest takes its own options out of argv first, and the loop ignores arguments it doesn't
// know.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // 10 is the length of "--classes=", so "--classes=partial" leaves "partial".
    if (arg.rfind("--classes=", 0) == 0) classesKind = arg.substr(10);
  }
  // Checked before the environment is registered, so a mistyped kind ends with code 2 without
  // starting a JVM.
  if (classesKind != "full" && classesKind != "partial") {
    std::fprintf(stderr, "usage: jni_tests [--classes=full|partial] [gtest options]\n");
    return 2;
  }
  ::testing::AddGlobalTestEnvironment(new JvmEnvironment);
  // GoogleTest owns the environment given to it, runs its SetUp before the first case and its
  // TearDown after the last, and deletes it.
  return RUN_ALL_TESTS();
}
