#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

// One argument of a static Java call, in the order of the method's signature.
using JavaArg = std::variant<bool, int, std::string>;

// The one way the game reaches the app's Java side: look up a static method of a class of the
// app's Java package by name and JNI signature, and call it. The JNI build implements it with
// a real JVM; the desktop and the tests install a stand-in that answers the same methods.
//
// Every call answers nothing (false / std::nullopt) when the class or the method cannot be
// found; then nothing was called and no Java exception is left pending. A Java method that
// throws counts as called and answers false / 0.
class JavaSeam {
 public:
  virtual ~JavaSeam() = default;

  // `className` is the class's simple name ("UnityAdsJNI"); the seam adds the package.
  virtual bool callStaticVoid(const std::string& className, const std::string& method,
                              const std::string& signature, const std::vector<JavaArg>& args) = 0;
  virtual std::optional<bool> callStaticBool(const std::string& className,
                                             const std::string& method,
                                             const std::string& signature,
                                             const std::vector<JavaArg>& args) = 0;
  virtual std::optional<int> callStaticInt(const std::string& className, const std::string& method,
                                           const std::string& signature,
                                           const std::vector<JavaArg>& args) = 0;
};

// The seam in use: the one the program installed, else one to which every class is missing.
JavaSeam& javaSeam();
// Installs a seam (not owned; it must outlive its use). Null uninstalls it.
void setJavaSeam(JavaSeam* seam);

// Lines of the ad log are cut after this many bytes, saying how long they were.
inline constexpr std::size_t kAdLogLimit = 200;
// A debug line on the Android log under the first network's tag "UnityAdsJNI" (stderr when no
// engine runs).
void adLog(const std::string& text);
