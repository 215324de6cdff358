#include "bridges/JavaSeam.h"

#include <cstdio>

#include "engine/Engine.h"

namespace {

// Until the program installs its Java side, every class is missing: each wrapper then logs
// its lookup failure and answers "no ad", as on a phone without the app's Java classes.
class NoJavaSide final : public JavaSeam {
 public:
  bool callStaticVoid(const std::string&, const std::string&, const std::string&,
                      const std::vector<JavaArg>&) override {
    return false;
  }
  std::optional<bool> callStaticBool(const std::string&, const std::string&, const std::string&,
                                     const std::vector<JavaArg>&) override {
    return std::nullopt;
  }
  std::optional<int> callStaticInt(const std::string&, const std::string&, const std::string&,
                                   const std::vector<JavaArg>&) override {
    return std::nullopt;
  }
};

JavaSeam* installed = nullptr;

}  // namespace

JavaSeam& javaSeam() {
  static NoJavaSide none;
  return installed != nullptr ? *installed : none;
}

void setJavaSeam(JavaSeam* seam) {
  installed = seam;
}

void adLog(const std::string& text) {
  if (fw::Engine::exists()) {
    fw::platform().log(fw::LogPriority::Debug, "UnityAdsJNI", text);
  } else {
    std::fprintf(stderr, "D/UnityAdsJNI: %s\n", text.c_str());
  }
}
