#include "bridges/JavaSeam.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/Printable.h"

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
  // Java hands over texts of any length (a placement id of 100 MB): the log keeps a line's head.
  const std::size_t cut = fw::cutAt(text, kAdLogLimit);
  const std::string line = text.substr(0, cut) + fw::cutNote(text, cut);
  if (fw::Engine::exists()) {
    fw::platform().log(fw::LogPriority::Debug, "UnityAdsJNI", line);
  } else {
    std::fprintf(stderr, "D/UnityAdsJNI: %s\n", line.c_str());
  }
}
