#include "app/ScreenKit.h"

#include <dirent.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "app/Globals.h"
#include "app/ScreenRegistry.h"
#include "bridges/FacebookAdHelper.h"
#include "engine/Action.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"

namespace {

// A banner may take at most this much of the squeezed screen's height: past it the screen would
// shrink to nothing or turn upside down, so such a banner is refused and the screen keeps 0.8.
constexpr float kMinBannerSqueezedScaleY = 0.4f;

// The height last refused, so that a banner refused every half second is reported once.
int refusedBannerHeight = 0;

}  // namespace

void rescaleForBanner(fw::Node* layer) {
  if (layer == nullptr) return;
  const double sy = layer->getScaleY();
  if (std::isnan(sy) || sy < 0.8 || sy > 0.81) return;
  // Without a frame height there is no banner share to take off.
  if (ResHeight <= 0) return;
  layer->setAnchorPoint({0.5f, 0.0f});
  layer->setPositionY(100);
  const int bannerHeight = FacebookAdHelper::Get_Banner_Height();
  const float f = static_cast<float>(bannerHeight) / ResHeight;
  if (layer->getScaleY() - f < kMinBannerSqueezedScaleY) {
    if (bannerHeight != refusedBannerHeight) {
      refusedBannerHeight = bannerHeight;
      fw::logEngine(fw::LogPriority::Warn,
                    "banner height " + std::to_string(bannerHeight) + " px on a frame " +
                        std::to_string(static_cast<int>(ResHeight)) +
                        " px high leaves the screen too little room; the banner is refused");
    }
    return;
  }
  layer->setScale(layer->getScaleX(), layer->getScaleY() - f);
}

void adaptScreen(fw::Layer* screen) {
  if (IPhone5) {
    const fw::Size visible = fw::director().getVisibleSize();
    if (visible.width > visible.height) {
      screen->setScaleX(0.8f);
    } else {
      screen->setScaleY(0.8f);
    }
  }
  // An empty sprite of the screen's own, so that the rescale stops with the screen.
  fw::Sprite* runner = screen->addChild(fw::Sprite::create(), 0);
  runner->setName("runner");
  rescaleForBanner(screen);
  runner->runAction(fw::repeatForever(
      fw::sequence(fw::delayTime(0.5), fw::callFunc([screen] { rescaleForBanner(screen); }))));
}

std::shared_ptr<fw::Scene> screenNamed(const std::string& name) {
  return createScreen(name);
}

std::vector<std::string> screenPictureFiles(const std::string& name) {
  return pictureFiles(screenPictures(name));
}

std::vector<std::string> pictureFiles(const std::vector<std::string>& entries) {
  fw::Engine& engine = fw::Engine::get();
  std::vector<std::string> files;
  // The files of each folder a numbered entry lies in, read once for the whole list: a
  // hundred look-ups an entry take a frame's worth on the browser's file system.
  std::map<std::filesystem::path, std::set<std::string>> folders;
  const auto isFile = [&folders](const std::filesystem::path& path) {
    const auto [it, added] = folders.try_emplace(path.parent_path());
    if (DIR* dir = added ? ::opendir(it->first.c_str()) : nullptr) {
      while (const dirent* e = ::readdir(dir)) {
        // A link, or a file system that does not say, is looked at; plain entries are not.
        std::error_code ec;
        if (e->d_type == DT_REG ||
            ((e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) &&
             std::filesystem::is_regular_file(it->first / e->d_name, ec))) {
          it->second.insert(e->d_name);
        }
      }
      ::closedir(dir);
    }
    return it->second.count(path.filename().string()) != 0;
  };
  for (const std::string& entry : entries) {
    if (entry.ends_with(".plist")) {
      // A particle file stands for its picture; reading it now spares the scene that later.
      if (auto config = engine.particleFile(entry); config && !config->textureFileName.empty()) {
        files.push_back(config->textureFileName);
      }
    } else if (const std::size_t at = entry.find("%d"); at != std::string::npos) {
      for (int n = 0; n < 100; ++n) {
        std::string file = entry.substr(0, at) + std::to_string(n) + entry.substr(at + 2);
        if (isFile(engine.assetPath(file))) files.push_back(std::move(file));
      }
    } else {
      files.push_back(entry);
    }
  }
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  return files;
}

namespace {

// Pictures asked for each frame: opening a file for its size takes a little, a screen's
// hundred of them at once would take a frame's worth.
constexpr std::size_t kAskedPerFrame = 8;

struct Ahead {
  std::string screen;
  std::vector<std::string> files;
  std::size_t next = 0;
  bool listed = false;
  bool decode = true;
};

// One frame's share: the list first, then a few pictures; again next frame until all are in.
void askAhead(fw::Node* holder, const std::shared_ptr<Ahead>& a, fw::PictureSet* into) {
  if (!a->listed) {
    a->files = a->decode ? pictureFiles(screenFirstPictures(a->screen)) : screenPictureFiles(a->screen);
    a->listed = true;
  } else {
    fw::TextureCache& cache = fw::textures();
    std::optional<fw::TextureCache::SizingOnly> sizing;
    if (!a->decode) sizing.emplace(cache);
    for (std::size_t k = 0; k < kAskedPerFrame && a->next < a->files.size(); ++k) {
      const std::string& file = a->files[a->next++];
      into->push_back(a->decode ? cache.getAhead(file) : cache.get(file));
    }
  }
  if (a->next < a->files.size()) {
    holder->scheduleOnce([holder, a, into](float) { askAhead(holder, a, into); }, 0,
                         "picturesAhead");
  }
}

}  // namespace

void picturesAhead(fw::Node* holder, const std::string& name, fw::PictureSet& into,
                   bool decode) {
  into.clear();
  auto a = std::make_shared<Ahead>();
  a->screen = name;
  a->decode = decode;
  holder->scheduleOnce([holder, a, into = &into](float) { askAhead(holder, a, into); }, 0,
                       "picturesAhead");
}

bool goToScreen(const std::string& name, float fade) {
  std::shared_ptr<fw::Scene> scene = createScreen(name);
  if (!scene) return false;
  fw::director().replaceScene(std::move(scene), fade);
  return true;
}
