#!/usr/bin/env bash
# Builds the browser build's libraries as static WebAssembly archives from
# Debian's own source packages: SDL2 (only its emscripten video, audio and
# event back ends), SDL2_mixer (WAV only), libpng, zlib and SQLite. Each is
# built once into PREFIX (lib/*.a, include/) and skipped while its stamp,
# which records the source version and these build settings, still matches.
#
#   tools/web/deps.sh PREFIX
#
# Needs emcc on PATH, dpkg-dev, tcl (SQLite's amalgamation) and a deb-src
# entry for apt-get source (tools/web/deb-src.sh adds one).
set -euo pipefail
prefix="$1"
jobs="${CORALNEST_WEB_JOBS:-$(nproc)}"
src="$prefix/src"
mkdir -p "$prefix/lib" "$prefix/include" "$src"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The same optimisation as the game; no ports, nothing fetched at build time.
cflags="-O2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
settings_hash="$(sha256sum "$here/deps.sh" | cut -c1-16)"

log() { echo "web-deps: $* (at $((SECONDS - deps_started)) s)"; }
deps_started=$SECONDS

# Unpacks Debian's source of PACKAGE (patches applied) under $src; prints its folder.
fetch_source() {
  local package="$1" version dir
  version="$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -V | tail -n1)"
  if [[ -z "$version" ]]; then
    echo "web-deps: no source package $package (is there a deb-src entry? see README)" >&2
    return 1
  fi
  dir="$src/$package-${version#*:}"
  if [[ ! -f "$dir/.unpacked" ]]; then
    rm -rf "$dir" "$src/$package.tmp"
    mkdir -p "$src/$package.tmp"
    (cd "$src/$package.tmp" && apt-get source -qq "$package=$version" >/dev/null 2>&1) || {
      echo "web-deps: apt-get source $package=$version failed" >&2
      return 1
    }
    local unpacked
    unpacked="$(find "$src/$package.tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$unpacked" "$dir"
    rm -rf "$src/$package.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# True when NAME was built from this VERSION with these settings.
is_built() { [[ -f "$prefix/.built-$1" && "$(cat "$prefix/.built-$1")" == "$2 $settings_hash" ]]; }
mark_built() { echo "$2 $settings_hash" >"$prefix/.built-$1"; }

# Compiles C files in parallel into objects under $2, then one archive $3.
compile_archive() {
  local objdir="$1" archive="$2"; shift 2
  rm -rf "$objdir"; mkdir -p "$objdir"
  # Objects are named by their folder too: SDL has files of one name in several.
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'emcc '"$EXTRA_CFLAGS"' -c "$1" -o "$2/$(echo "$1" | sed "s|.*/src/||" | tr / _ | sed "s/\.c$//").o"' \
    _ {} "$objdir"
  rm -f "$archive"
  emar rcs "$archive" "$objdir"/*.o
}

build_zlib() {
  local dir; dir="$(fetch_source zlib)"
  is_built zlib "$dir" && return 0
  log "zlib from $(basename "$dir")"
  # The dfsg tarball's CMake set-up does not work (it lacks win32/); the C files build as they are.
  local files=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    files+=("$dir/$f.c")
  done
  EXTRA_CFLAGS="$cflags -I$dir -DHAVE_UNISTD_H -DHAVE_STDARG_H" compile_archive "$prefix/obj/zlib" "$prefix/lib/libz.a" "${files[@]}"
  cp "$dir/zlib.h" "$dir/zconf.h" "$prefix/include/"
  mark_built zlib "$dir"
}

build_png() {
  local dir; dir="$(fetch_source libpng1.6)"
  is_built png "$dir" && return 0
  log "libpng from $(basename "$dir")"
  cp "$dir/scripts/pnglibconf.h.prebuilt" "$dir/pnglibconf.h"
  local files=()
  for f in png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil pngset pngtrans pngwio pngwrite pngwtran pngwutil; do
    files+=("$dir/$f.c")
  done
  EXTRA_CFLAGS="$cflags -I$dir -I$prefix/include -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0" \
    compile_archive "$prefix/obj/png" "$prefix/lib/libpng.a" "${files[@]}"
  cp "$dir/png.h" "$dir/pngconf.h" "$dir/pnglibconf.h" "$prefix/include/"
  mark_built png "$dir"
}

build_sqlite() {
  local dir; dir="$(fetch_source sqlite3)"
  is_built sqlite "$dir" && return 0
  log "SQLite from $(basename "$dir")"
  local work="$prefix/obj/sqlite-amalgamation"
  rm -rf "$work"; mkdir -p "$work"
  # The amalgamation is made by the source's own configure and make (host tools, tclsh).
  (cd "$work" && "$dir/configure" --disable-tcl --disable-readline >configure.log 2>&1 && make -j "$jobs" sqlite3.c >make.log 2>&1) || {
    echo "web-deps: making SQLite's amalgamation failed; see $work/*.log" >&2
    return 1
  }
  # One thread, no extensions loaded from files; the rest as on the desktop.
  EXTRA_CFLAGS="$cflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0" \
    compile_archive "$prefix/obj/sqlite" "$prefix/lib/libsqlite3.a" "$work/sqlite3.c"
  cp "$work/sqlite3.h" "$prefix/include/"
  mark_built sqlite "$dir"
}

# SDL's sources are compiled as they are, against SDL's own emscripten
# configuration (include/SDL_config_emscripten.h) narrowed to what the game
# uses: video (WebGL through GL ES 2), audio, events, timers. Its CMake set-up
# would do the same, but its hundreds of compiler checks cost minutes under emcc.
build_sdl2() {
  local dir; dir="$(fetch_source libsdl2)"
  is_built sdl2 "$dir" && return 0
  log "SDL2 from $(basename "$dir")"
  cat >"$dir/include/SDL_config.h" <<'CONFIG'
/* Made by coralnest's tools/web/deps.sh: SDL's emscripten configuration
   without the parts the game does not use. */
#ifndef SDL_config_h_
#define SDL_config_h_
#include "SDL_platform.h"
#include "SDL_config_emscripten.h"
#undef SDL_AUDIO_DRIVER_DISK
#undef SDL_AUDIO_DRIVER_DUMMY
#undef SDL_JOYSTICK_EMSCRIPTEN
#define SDL_JOYSTICK_DISABLED 1
#undef SDL_SENSOR_DUMMY
#define SDL_SENSOR_DISABLED 1
#undef SDL_LOADSO_DLOPEN
#define SDL_LOADSO_DISABLED 1
#undef SDL_VIDEO_RENDER_OGL_ES2
#define SDL_RENDER_DISABLED 1
#undef SDL_POWER_EMSCRIPTEN
#define SDL_POWER_DISABLED 1
#endif
CONFIG
  local files=() d
  for d in "" atomic audio audio/emscripten cpuinfo dynapi events file filesystem/emscripten haptic haptic/dummy \
           hidapi joystick joystick/dummy libm loadso/dummy locale locale/emscripten misc misc/emscripten power \
           render sensor sensor/dummy stdlib thread thread/generic timer timer/unix video video/emscripten \
           video/yuv2rgb; do
    files+=("$dir/src${d:+/$d}"/*.c)
  done
  EXTRA_CFLAGS="$cflags -I$dir/include -Wno-warn-absolute-paths" \
    compile_archive "$prefix/obj/sdl2" "$prefix/lib/libSDL2.a" "${files[@]}"
  mkdir -p "$prefix/include/SDL2"
  cp "$dir"/include/*.h "$prefix/include/SDL2/"
  mark_built sdl2 "$dir"
}

# SDL2_mixer for WAV (music and effects; WAV files may carry ID3 tags), compiled as it is.
build_mixer() {
  local dir; dir="$(fetch_source libsdl2-mixer)"
  is_built mixer "$dir" && return 0
  log "SDL2_mixer from $(basename "$dir")"
  local files=("$dir"/src/*.c "$dir/src/codecs/music_wav.c" "$dir/src/codecs/mp3utils.c" "$dir/src/codecs/load_aiff.c" "$dir/src/codecs/load_voc.c")
  EXTRA_CFLAGS="$cflags -DMUSIC_WAV -I$dir/include -I$dir/src -I$dir/src/codecs -I$prefix/include/SDL2" \
    compile_archive "$prefix/obj/mixer" "$prefix/lib/libSDL2_mixer.a" "${files[@]}"
  cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/"
  mark_built mixer "$dir"
}

build_zlib
build_png
build_sqlite
build_sdl2
build_mixer
log "libraries ready in $prefix"
