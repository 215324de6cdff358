#include "bridges/ShareAndLinks.h"

#include "bridges/BuildSettings.h"
#include "engine/Engine.h"

// The share plug-in needs no configuration; on our platforms there is nothing to set up, so
// its start only shows in the headless event log.
void InitSharePlugin() {
  fw::platform().trace("share init");
}

fw::ShareRequest GameShareRequest() {
  return {BuildSettings::shareText, "Fangwick", "", BuildSettings::storeUrl};
}

void ShareGame() {
  fw::platform().share(GameShareRequest());
}

void OpenStorePage() {
  fw::platform().openUrl(BuildSettings::storeUrl);
}

void OpenDeveloperPage() {
  fw::platform().openUrl(BuildSettings::developerUrl);
}

void OpenPrivacyPage() {
  fw::platform().openUrl(BuildSettings::privacyUrl);
}
