#include "app/Globals.h"

#include <algorithm>

#include "helpers/SpriteHelper.h"

int MUSIC = 1;
int MULTILANGNO = 6;
int LEVEL = 0;
bool IPhone5 = false;
fw::Size ResSize{0, 0};
float ResHeight = 0;
bool ISREWARDLOADED = false;
bool REMOVE_AD_FLAG = false;
bool LVLVIDCHK[25] = {};
std::vector<int> CURRENTCHARNO;
// Built when the program loads, before any engine exists.
SpriteHelper SH;

void resetGlobals() {
  MUSIC = 1;
  MULTILANGNO = 6;
  LEVEL = 0;
  IPhone5 = false;
  ResSize = {0, 0};
  ResHeight = 0;
  ISREWARDLOADED = false;
  REMOVE_AD_FLAG = false;
  std::fill(std::begin(LVLVIDCHK), std::end(LVLVIDCHK), false);
  CURRENTCHARNO.clear();
}
