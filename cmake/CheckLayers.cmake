# The layers of the program, lowest first. A file may include its own layer's headers and every
# lower layer's, never a higher one's. Run by the build (cmake -P) before the game's code
# compiles: a file including against the grain stops the build, naming the file and the header.
# The composition root (app/AppShell, app/BuiltInScreens, app/GameHooks, app/main, the desktop
# and Java sides) is the top and may include anything.

set(FW_LAYER_NAMES "")
set(problems "")
set(allowed "")

# layer(NAME FILES HEADERS): its files (globs under the source root, comma-separated) and the
# headers it provides (a regular expression).
macro(layer name globs provides)
  list(APPEND FW_LAYER_NAMES ${name})
  if(allowed STREQUAL "")
    set(allowed "${provides}")
  else()
    set(allowed "${allowed}|${provides}")
  endif()
  string(REPLACE "," ";" patterns "${globs}")
  set(files "")
  foreach(g ${patterns})
    file(GLOB found RELATIVE ${FW_SOURCE_DIR} ${FW_SOURCE_DIR}/${g})
    list(APPEND files ${found})
  endforeach()
  foreach(f ${files})
    file(STRINGS ${FW_SOURCE_DIR}/${f} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      if(NOT header MATCHES "^(${allowed})$")
        string(APPEND problems "  ${f} (${name}) includes ${header}, which a higher layer provides\n")
      endif()
    endforeach()
  endforeach()
endmacro()

layer(engine "engine/*.cpp,engine/*.h,engine/*/*.cpp,engine/*/*.h,engine/*/*/*.cpp,engine/*/*/*.h" "engine/.*")
layer(bridges "bridges/*.cpp,bridges/*.h" "bridges/[A-Za-z]+[.]h")
layer(kit "app/Globals.*,app/ScreenKit.*,app/ScreenRegistry.*" "app/(Globals|ScreenKit|ScreenRegistry)[.]h")
layer(helpers "helpers/*.cpp,helpers/*.h" "helpers/.*")
layer(patients "patients/*.cpp,patients/*.h" "patients/.*")
layer(screens "screens/*.cpp,screens/*.h" "screens/.*")

if(problems)
  string(REPLACE ";" ", " order "${FW_LAYER_NAMES}")
  message(FATAL_ERROR "includes against the layers (${order}, then the program):\n${problems}")
endif()
file(WRITE ${FW_STAMP} "layers checked\n")
