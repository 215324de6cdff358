#pragma once

#include <jni.h>

#include <string>

#include "bridges/JavaSeam.h"

// The seam over a real JVM. Every local reference a call makes (the class, the argument
// strings) is deleted before it returns: the game's thread never returns to Java, so nothing
// else would free them and the per-frame polls would fill the local reference table.
class JniSeam : public JavaSeam {
 public:
  // Classes are looked up in `package` ("com/fangwick/dentist").
  explicit JniSeam(std::string package);

  bool callStaticVoid(const std::string& className, const std::string& method,
                      const std::string& signature, const std::vector<JavaArg>& args) override;
  std::optional<bool> callStaticBool(const std::string& className, const std::string& method,
                                     const std::string& signature,
                                     const std::vector<JavaArg>& args) override;
  std::optional<int> callStaticInt(const std::string& className, const std::string& method,
                                   const std::string& signature,
                                   const std::vector<JavaArg>& args) override;

 private:
  enum class Returns { Void, Boolean, Int };
  // Nothing when the lookup failed; else the answer (0 for void, 0 when Java threw).
  std::optional<int> call(Returns kind, const std::string& className, const std::string& method,
                          const std::string& signature, const std::vector<JavaArg>& args);

  std::string package_;
};

// Makes the JVM `vm` the game's Java side: sets the VM and installs a JniSeam for the app's
// package. Called from JNI_OnLoad, or by a host that creates its own VM.
void installJniSeam(JavaVM* vm);

// The native reward(String) of UnityAdsJNI: the placement id as UTF-8, through
// String.getBytes("utf-8"), up to its first zero byte; null or a failed conversion gives an
// empty text.
std::string placementFromJava(JNIEnv* env, jstring placementId);
