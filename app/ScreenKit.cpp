#include "app/ScreenKit.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/AppShell.h"
#include "app/ScreenRegistry.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

void adaptScreen(fw::Layer* screen) {
  AppShell::adaptScreen(screen);
}

std::shared_ptr<fw::Scene> screenNamed(const std::string& name) {
  return createScreen(name);
}

fw::PictureSet picturesAhead(const std::string& name) {
  fw::Engine& engine = fw::Engine::get();
  std::vector<std::string> files;
  for (const std::string& entry : screenPictures(name)) {
    if (entry.ends_with(".plist")) {
      // A particle file stands for its picture; reading it now spares the scene that later.
      if (auto config = engine.particleFile(entry); config && !config->textureFileName.empty()) {
        files.push_back(config->textureFileName);
      }
    } else if (const std::size_t at = entry.find("%d"); at != std::string::npos) {
      for (int n = 0; n < 100; ++n) {
        std::string file = entry.substr(0, at) + std::to_string(n) + entry.substr(at + 2);
        std::error_code ec;
        if (std::filesystem::is_regular_file(engine.assetPath(file), ec)) files.push_back(std::move(file));
      }
    } else {
      files.push_back(entry);
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return engine.textures().ahead(files);
}

bool goToScreen(const std::string& name, float fade) {
  std::shared_ptr<fw::Scene> scene = createScreen(name);
  if (!scene) return false;
  fw::director().replaceScene(std::move(scene), fade);
  return true;
}
