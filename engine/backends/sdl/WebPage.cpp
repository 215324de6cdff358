/*
 * Hands share and copy requests to the browser, which settles them later: true means asked, not
 * done.
 */
#ifdef __EMSCRIPTEN__

#include "engine/backends/sdl/WebPage.h"

#include <emscripten.h>

// The strings are copied before this returns, so the C pointers need not outlive it; an empty link
// is left out.
EM_JS(int, fw_page_share_sheet, (const char* text, const char* title, const char* link), {
  if (!navigator.share) return 0;
  const data = {text: UTF8ToString(text), title: UTF8ToString(title)};
  const url = UTF8ToString(link);
  if (url) data.url = url;
  // Closing the sheet without sharing is the player's choice, not a failure.
  navigator.share(data).catch(function() {});
  return 1;
});

EM_JS(int, fw_page_copy, (const char* text), {
  if (!navigator.clipboard || !navigator.clipboard.writeText) return 0;
  navigator.clipboard.writeText(UTF8ToString(text)).catch(function(e) {
    // Runs after 1 was returned, so the caller never hears of the refusal.
    console.info("fangwick: the clipboard refused the text: " + e);
  });
  return 1;
});

namespace fw {

bool openShareSheet(const std::string& text, const std::string& title, const std::string& link) {
  return fw_page_share_sheet(text.c_str(), title.c_str(), link.c_str()) != 0;
}

bool copyToClipboard(const std::string& text) { return fw_page_copy(text.c_str()) != 0; }

}  // namespace fw

#endif
