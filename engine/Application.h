#pragma once

namespace fw {

// The game's entry object. The backend that runs the program calls these.
class Application {
 public:
  virtual ~Application() = default;
  virtual void initGLContextAttrs() {}
  // Start-up; answers whether the game could start.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
};

}  // namespace fw
