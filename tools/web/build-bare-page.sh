#!/usr/bin/env bash
# Builds the bare page (bench/web/bare_page.c + .html) into folder OUT with the
# emcc, the SDL2 library and the link settings of the game (cmake/WebHost.cmake,
# -O3 as its Release build): the floor bench/web_first_visit.mjs measures a
# first visit against. The libraries come from the same cache as
# tools/build-web.sh's (built there when missing).
#
#   tools/web/build-bare-page.sh OUT
set -euo pipefail
if [[ $# -ne 1 || "$1" == -* ]]; then
  echo "usage: tools/web/build-bare-page.sh OUT   (the folder to put the bare page in)" >&2
  exit 2
fi
out="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/tools/install-packages.sh" web
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
cache="${CORALNEST_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/coralnest-web}"
emcc_banner="$(emcc --version)"  # read whole: emcc fails on a closed pipe
emcc_version="$(grep -oE '[0-9]+\.[0-9]+\.[0-9]+' <<<"$emcc_banner" | head -n1)"
deps="$cache/deps-emscripten-$emcc_version"
if [[ ! -f "$deps/lib/libSDL2.a" ]]; then
  "$root/tools/web/deb-src.sh"
  "$root/tools/web/deps.sh" "$deps"
fi
mkdir -p "$out"
emcc -O3 -I"$deps/include/SDL2" "$root/bench/web/bare_page.c" "$deps/lib/libSDL2.a" -o "$out/bare_page.js" \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 \
  -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
cp "$root/bench/web/bare_page.html" "$out/index.html"
echo "bare page: $out (wasm $(stat -c %s "$out/bare_page.wasm") bytes)"
