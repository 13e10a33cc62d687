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

log() { echo "web-deps: $*"; }

# Unpacks Debian's source of PACKAGE (patches applied) under $src; prints its folder.
fetch_source() {
  local package="$1" version dir
  version="$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2; exit}')"
  if [[ -z "$version" ]]; then
    echo "web-deps: no source package $package (is there a deb-src entry? see README)" >&2
    return 1
  fi
  dir="$src/$package-$version"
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
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'emcc '"$EXTRA_CFLAGS"' -c "$1" -o "$2/$(basename "$1" .c).o"' _ {} "$objdir"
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

build_sdl2() {
  local dir; dir="$(fetch_source libsdl2)"
  is_built sdl2 "$dir" && return 0
  log "SDL2 from $(basename "$dir")"
  local build="$prefix/obj/sdl2"
  rm -rf "$build"
  # Only what the game uses: video (WebGL through GL ES 2), audio, events, timers.
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL2_DISABLE_UNINSTALL=ON -DSDL_CCACHE=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_JOYSTICK=OFF \
    -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_RENDER=OFF -DSDL_LOCALE=OFF \
    -DSDL_MISC=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=ON >"$prefix/obj/sdl2-configure.log" 2>&1 || {
    echo "web-deps: configuring SDL2 failed; see $prefix/obj/sdl2-configure.log" >&2
    return 1
  }
  cmake --build "$build" -j "$jobs" >"$prefix/obj/sdl2-build.log" 2>&1 && cmake --install "$build" >/dev/null || {
    echo "web-deps: building SDL2 failed; see $prefix/obj/sdl2-build.log" >&2
    return 1
  }
  mark_built sdl2 "$dir"
}

build_mixer() {
  local dir; dir="$(fetch_source libsdl2-mixer)"
  is_built mixer "$dir" && return 0
  log "SDL2_mixer from $(basename "$dir")"
  local build="$prefix/obj/mixer"
  rm -rf "$build"
  # WAV only. SDL2_DIR is given outright: emscripten's sysroot has a config that points at its port.
  emcmake cmake -S "$dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DBUILD_SHARED_LIBS=OFF \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON \
    >"$prefix/obj/mixer-configure.log" 2>&1 || {
    echo "web-deps: configuring SDL2_mixer failed; see $prefix/obj/mixer-configure.log" >&2
    return 1
  }
  cmake --build "$build" -j "$jobs" >"$prefix/obj/mixer-build.log" 2>&1 && cmake --install "$build" >/dev/null || {
    echo "web-deps: building SDL2_mixer failed; see $prefix/obj/mixer-build.log" >&2
    return 1
  }
  mark_built mixer "$dir"
}

build_zlib
build_png
build_sqlite
build_sdl2
build_mixer
log "libraries ready in $prefix"
