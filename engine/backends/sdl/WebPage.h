#pragma once

// What the browser's page offers the SDL platform in place of the desktop's services. Only
// the browser build has it.

#ifdef __EMSCRIPTEN__

#include <string>

namespace fw {

// The browser's share sheet, where there is one: false when the browser has none.
bool openShareSheet(const std::string& text, const std::string& title, const std::string& link);
// The page's clipboard; false when the browser offers none.
bool copyToClipboard(const std::string& text);

}  // namespace fw

#endif
