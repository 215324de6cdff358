#pragma once

// Pictures decoded by the browser's own decoders in a worker of the page (web/page.js), off
// the game's thread; the pixels come back to the engine. Only the browser build has it.

#ifdef __EMSCRIPTEN__

namespace fw {

class TextureCache;

// From then on `cache` asks the page for pictures it knows (their sizes come from the site's
// index, so a picture still on its way is not missing); others are decoded as before.
void useBrowserPictures(TextureCache& cache);

}  // namespace fw

#endif
