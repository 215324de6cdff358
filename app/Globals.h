#pragma once

#include <vector>

#include "engine/Geometry.h"

class SpriteHelper;

// Program-wide state: the only state that survives a change of screen. Main thread only.
extern int MUSIC;
extern int MULTILANGNO;
extern int LEVEL;
extern bool IPhone5;
extern fw::Size ResSize;
extern float ResHeight;
extern bool ISREWARDLOADED;
extern bool REMOVE_AD_FLAG;
extern bool LVLVIDCHK[25];
extern std::vector<int> CURRENTCHARNO;
extern SpriteHelper SH;

// Puts every global above except SH back to its value at load (several launches in one
// process, as the tests make).
void resetGlobals();
