# SDL2, SDL2_image, SDL2_mixer, SDL2_ttf (with FreeType) and pugixml for the browser, from
# FW_WEB_DEPS (the prefix scripts/web-deps prints), under the target names the desktop build
# gets from pkg-config.
set(FW_WEB_DEPS "" CACHE PATH "Prefix of the browser builds of SDL2, SDL2_image, SDL2_mixer, SDL2_ttf, pugixml")
if(NOT EXISTS "${FW_WEB_DEPS}/lib/libSDL2.a" OR NOT EXISTS "${FW_WEB_DEPS}/lib/libSDL2_ttf.a")
  message(FATAL_ERROR "FW_WEB_DEPS must name the prefix scripts/web-deps built (got '${FW_WEB_DEPS}')")
endif()

function(fw_web_library target file)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${FW_WEB_DEPS}/include/SDL2;${FW_WEB_DEPS}/include"
    INTERFACE_LINK_LIBRARIES "${FW_WEB_DEPS}/lib/${file}")
endfunction()
fw_web_library(PkgConfig::SDL2 libSDL2.a)
fw_web_library(PkgConfig::SDL2_IMAGE libSDL2_image.a)
fw_web_library(PkgConfig::SDL2_MIXER libSDL2_mixer.a)
fw_web_library(PkgConfig::SDL2_TTF libSDL2_ttf.a)
set_property(TARGET PkgConfig::SDL2_TTF APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${FW_WEB_DEPS}/lib/libfreetype.a")
fw_web_library(pugixml::pugixml libpugixml.a)
# No threads in the browser build: the engine only takes locks, which then cost nothing.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The browser downloads the program: it is built for size.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
