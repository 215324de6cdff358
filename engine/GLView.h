#pragma once

// The names the game's code calls the view by; there is no GL underneath, SDL's renderer draws.
#include "engine/View.h"

namespace fw {

using GLView = View;
using GLContextAttrs = SurfaceAttributes;

}  // namespace fw
