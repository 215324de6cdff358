#pragma once

#include <functional>

// The desktop's drawings of the Java side's ads, over the game (the director's overlay).

enum class AdStandInKind { Interstitial, Video };

// Shows a full-window ad for `seconds`, swallowing touches meanwhile, then closes it and calls
// onEnd. A second ad replaces one still showing (without its onEnd).
void showAdStandIn(AdStandInKind kind, double seconds, std::function<void()> onEnd);
bool isAdStandInShowing();
// A strip of `heightPixels` frame pixels at the bottom of the window; 0 removes it.
void showBannerStandIn(int heightPixels);
