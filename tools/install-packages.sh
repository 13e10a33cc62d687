#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need, only
# those that are missing (apt-get update first when anything is).
#
#   tools/install-packages.sh          everything (desktop, tests, browser build and test)
#   tools/install-packages.sh web      the browser build only (tools/build-web.sh)
#   tools/install-packages.sh web-test the browser build and its test (Chromium, Firefox ESR, WebKitGTK, npm)
set -euo pipefail
group="${1:-all}"

# The browser build: emscripten, Debian's source packages of the libraries
# (dpkg-dev unpacks them, tcl makes SQLite's amalgamation), the site's icons.
web_packages=(
  emscripten dpkg-dev tcl cmake ninja-build build-essential python3 python3-pil
)
# The browser test: Debian's Chromium and Firefox ESR driven by puppeteer-core
# from npm, WebKitGTK through its WebDriver (webkit2gtk-driver), on an Xvfb display.
web_test_packages=(chromium firefox-esr webkit2gtk-driver xvfb xauth)
# Any node that has npm will do (a node from elsewhere brings its own).
if ! command -v npm >/dev/null 2>&1; then
  web_test_packages+=(npm)
fi

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libpng-dev libsqlite3-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-pil python3-numpy python3-cairo fonts-dejavu-core
  xvfb xauth libxtst6
  clang libclang-rt-14-dev clang-format clang-tidy
  desktop-file-utils appstream dpkg-dev
)
# The Java bridge check needs a JDK; any installed one will do.
if ! command -v javac >/dev/null 2>&1; then
  packages+=(openjdk-17-jdk-headless)
fi
case "$group" in
  all) packages+=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  web) packages=("${web_packages[@]}") ;;
  web-test) packages=("${web_packages[@]}" "${web_test_packages[@]}") ;;
  *) echo "install-packages: unknown group '$group' (all, web or web-test)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" != "install ok installed" ]]; then
    missing+=("$p")
  fi
done
if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-packages: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
echo "install-packages: installing ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
