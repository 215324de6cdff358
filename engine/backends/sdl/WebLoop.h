#pragma once

// The browser's side of the SDL backend: the frame loop on the page's animation frames and
// what the page offers in place of the desktop's services. Only the browser build has it.

#ifdef __EMSCRIPTEN__

#include <functional>
#include <string>

namespace fw {

// Calls `step` once an animation frame until it answers false, then `ended`; `visibility`
// hears at once when the page is hidden (false) or shown again (true), as the animation
// frames stop while it is hidden. Never returns: what lives in the caller's frame stays.
[[noreturn]] void runBrowserLoop(std::function<bool()> step, std::function<void(bool)> visibility,
                                 std::function<void()> ended);

// The browser's share sheet, where there is one: false when the browser has none.
bool openShareSheet(const std::string& text, const std::string& title, const std::string& link);
// The page's clipboard; false when the browser offers none.
bool copyToClipboard(const std::string& text);

}  // namespace fw

#endif
