#include "bridges/ShareAndLinks.h"

#include "bridges/BuildSettings.h"
#include "bridges/ParentalGate.h"
#include "engine/Engine.h"

// The share plug-in needs no configuration; on our platforms there is nothing to set up, so
// its start only shows in the headless event log.
void InitSharePlugin() {
  fw::platform().trace("share init");
}

fw::ShareRequest GameShareRequest() {
  return {BuildSettings::shareText, "Fangwick", "", BuildSettings::storeUrl};
}

// Each way out of the game passes the grown-ups' check first when it is on.
void ShareGame() {
  throughParentalGate([] { fw::platform().share(GameShareRequest()); });
}

void OpenStorePage() {
  throughParentalGate([] { fw::platform().openUrl(BuildSettings::storeUrl); });
}

void OpenDeveloperPage() {
  throughParentalGate([] { fw::platform().openUrl(BuildSettings::developerUrl); });
}

void OpenPrivacyPage() {
  throughParentalGate([] { fw::platform().openUrl(BuildSettings::privacyUrl); });
}
