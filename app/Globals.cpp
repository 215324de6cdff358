/*
 * Expands the FW_GLOBALS list twice, to define the globals and to put their starting values back.
 */
#include "app/Globals.h"

#include <algorithm>

#define FW_DEFINE_GLOBAL(type, name, start) type name{start};
FW_GLOBALS(FW_DEFINE_GLOBAL)
#undef FW_DEFINE_GLOBAL

namespace {

template <class T>
void resetTo(T& global, const T& start) {
  global = start;
}

// Arrays cannot be assigned, so VideoFlags is copied element by element.
template <class T, std::size_t N>
void resetTo(T (&global)[N], const T (&start)[N]) {
  std::copy(std::begin(start), std::end(start), std::begin(global));
}

}  // namespace

void resetGlobals() {
#define FW_RESET_GLOBAL(type, name, start) resetTo(name, type{start});
  FW_GLOBALS(FW_RESET_GLOBAL)
#undef FW_RESET_GLOBAL
}
