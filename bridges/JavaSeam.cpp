#include "bridges/JavaSeam.h"

#include <cstdio>

#include "bridges/desktop/DesktopJavaSide.h"
#include "engine/Engine.h"

namespace {
JavaSeam* installed = nullptr;
}

JavaSeam& javaSeam() {
  return installed != nullptr ? *installed : desktopJavaSide();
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
