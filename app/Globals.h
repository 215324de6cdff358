#pragma once

#include <vector>

#include "engine/Geometry.h"

// The patients' unlocked-by-video flags, one per patient number.
using VideoFlags = bool[25];

// Program-wide state: the only state that survives a change of screen. Main thread only.
// Listed once, X(type, name, value at load): the list declares them, defines them, puts them
// back (resetGlobals) and gives the driver their values by name (GameHooks).
#define FW_GLOBALS(X)                      \
  X(int, MUSIC, 1)                         \
  X(int, MULTILANGNO, 6)                   \
  X(int, LEVEL, 0)                         \
  X(bool, IPhone5, false)                  \
  X(fw::Size, ResSize, )                   \
  X(float, ResHeight, 0)                   \
  X(bool, ISREWARDLOADED, false)           \
  X(bool, REMOVE_AD_FLAG, false)           \
  X(VideoFlags, LVLVIDCHK, )               \
  X(std::vector<int>, CURRENTCHARNO, )

#define FW_DECLARE_GLOBAL(type, name, start) extern type name;
FW_GLOBALS(FW_DECLARE_GLOBAL)
#undef FW_DECLARE_GLOBAL

// The sprite factory SH is declared with its class (helpers/SpriteHelper.h).

// Puts every global of the list back to its value at load (several launches in one process,
// as the tests make).
void resetGlobals();
