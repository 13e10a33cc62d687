# Imported targets for the browser build's libraries, under the names the
# desktop build gets from find_package, so the areas link them the same way.
set(CORALNEST_WEB_DEPS "" CACHE PATH "Folder with the wasm libraries (lib/, include/) from tools/web/deps.sh")
if(NOT CORALNEST_WEB_DEPS OR NOT EXISTS "${CORALNEST_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "CORALNEST_WEB_DEPS must name the folder tools/web/deps.sh built (tools/build-web.sh sets it)")
endif()

function(coralnest_web_library target file)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${CORALNEST_WEB_DEPS}/lib/${file}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()

set(web_include "${CORALNEST_WEB_DEPS}/include")
coralnest_web_library(ZLIB::ZLIB libz.a "${web_include}")
coralnest_web_library(PNG::PNG libpng.a "${web_include}")
set_target_properties(PNG::PNG PROPERTIES INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
coralnest_web_library(SQLite::SQLite3 libsqlite3.a "${web_include}")
# SDL's headers are included as <SDL.h>, as with the desktop's sdl2 config.
coralnest_web_library(SDL2::SDL2 libSDL2.a "${web_include};${web_include}/SDL2")
coralnest_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a "${web_include};${web_include}/SDL2")
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2)
