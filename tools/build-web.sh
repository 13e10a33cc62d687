#!/usr/bin/env bash
# Builds the game as a web site into folder OUT: index.html and its script and
# style, the service worker and manifest, coralnest.js / .wasm / .data (the
# assets). Installs what is missing (emscripten, ...), adds a deb-src entry
# when there is none, builds the libraries from Debian's source packages once
# into a cache outside the tree ($CORALNEST_WEB_CACHE, else
# ${XDG_CACHE_HOME:-~/.cache}/coralnest-web), then the game (build-web/).
# With --bench the game also has its benchmarks (?bench=crowded-sea, for
# tools/web/browser-bench.sh), built in build-web-bench/; the shipped site has none.
#
#   tools/build-web.sh [--bench] OUT
set -euo pipefail
bench=OFF
if [[ "${1:-}" == "--bench" ]]; then
  bench=ON
  shift
fi
if [[ $# -ne 1 || "$1" == -* ]]; then
  echo "usage: tools/build-web.sh [--bench] OUT   (the folder to put the site in)" >&2
  exit 2
fi
out="$1"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
started=$SECONDS

tools/install-packages.sh web
tools/web/deb-src.sh
# Debian's emcc runs on this node, which does not look in Debian's module folder by itself.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
jobs="${CORALNEST_WEB_JOBS:-$(nproc)}"
export CORALNEST_WEB_JOBS="$jobs"

cache="${CORALNEST_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/coralnest-web}"
# One folder per emscripten version: libraries of another compiler do not mix.
emcc_banner="$(emcc --version)"  # read whole: emcc fails on a closed pipe
emcc_version="$(grep -oE '[0-9]+\.[0-9]+\.[0-9]+' <<<"$emcc_banner" | head -n1)"
deps="$cache/deps-emscripten-$emcc_version"
tools/web/deps.sh "$deps"
echo "build-web: libraries ready after $((SECONDS - started)) s"

build="$root/build-web"
[[ "$bench" == ON ]] && build="$root/build-web-bench"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORALNEST_WERROR=ON \
  -DCORALNEST_TESTS=OFF -DCORALNEST_BENCH=OFF -DCORALNEST_WEB_BENCH="$bench" -DCORALNEST_WEB_DEPS="$deps" \
  >"$cache/configure.log" 2>&1 || {
  cat "$cache/configure.log" >&2
  exit 1
}
cmake --build "$build" -j "$jobs"
echo "build-web: game built after $((SECONDS - started)) s"

# The site. Everything that changes with the build is named with its id, so
# the service worker's cache of one build is never mixed with another's.
mkdir -p "$out"
page="$root/web/page"
# The two art sets, packed apart (the page fetches the one the screen asks for).
/usr/bin/python3 "$root/tools/web/pack-art.py" "$root" "$out" >"$cache/pack-art.log"
art1x_bytes="$(stat -c %s "$out/art-1x.pack")"
art2x_bytes="$(stat -c %s "$out/art-2x.pack")"
build_id="$(cat "$build/coralnest.js" "$build/coralnest.wasm" "$build/coralnest.data" "$out"/art-*.pack "$page"/* |
  sha256sum | cut -c1-12)"
wasm_bytes="$(stat -c %s "$build/coralnest.wasm")"
data_bytes="$(stat -c %s "$build/coralnest.data")"
# Where the shared package's pictures lie in it: the page decodes them as soon as it has the package.
shared_pictures="$(/usr/bin/python3 "$root/tools/web/shared-pictures.py" "$build/coralnest.js" | sed -e 's/[&|\\]/\\&/g')"
fill() {
  sed -e "s/@BUILD_ID@/$build_id/g" -e "s/@WASM_BYTES@/$wasm_bytes/g" -e "s/@DATA_BYTES@/$data_bytes/g" \
    -e "s/@ART1X_BYTES@/$art1x_bytes/g" -e "s/@ART2X_BYTES@/$art2x_bytes/g" \
    -e "s|@SHARED_PICTURES@|$shared_pictures|g" "$1" >"$2"
}
fill "$page/index.html" "$out/index.html"
fill "$page/sw.js" "$out/sw.js"
cp "$page/page.js" "$page/decode-worker.js" "$page/page.css" "$page/manifest.webmanifest" "$page"/*icon*.png "$out/"
cp "$build/coralnest.js" "$build/coralnest.wasm" "$build/coralnest.data" "$out/"
site_bytes="$(du -sb "$out" | cut -f1)"
echo "build-web: site in $out (build $build_id): wasm $wasm_bytes bytes, shared assets $data_bytes bytes," \
  "art $art1x_bytes bytes at 1x and $art2x_bytes at 2x, site $site_bytes bytes; $((SECONDS - started)) s"
