#include "app/ScreenKit.h"

#include "app/AppShell.h"
#include "engine/Engine.h"

void adaptScreen(fw::Layer* screen) {
  AppShell::adaptScreen(screen);
}

std::shared_ptr<fw::Scene> screenNamed(const std::string& name) {
  return createScreen(name);
}

bool goToScreen(const std::string& name, float fade) {
  std::shared_ptr<fw::Scene> scene = createScreen(name);
  if (!scene) return false;
  fw::director().replaceScene(std::move(scene), fade);
  return true;
}
