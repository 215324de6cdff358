#pragma once

#include "engine/Platform.h"

// What the main screen hands to the share plug-in and the link opener.
void InitSharePlugin();
// Text, title, no image, the store page.
fw::ShareRequest GameShareRequest();
void ShareGame();
void OpenStorePage();
void OpenDeveloperPage();
void OpenPrivacyPage();
