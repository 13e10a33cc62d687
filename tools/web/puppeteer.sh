#!/usr/bin/env bash
# Installs puppeteer-core from npm (without a browser of its own: Debian's
# Chromium is used) into the cache folder outside the tree, once, and prints
# its node_modules folder.
set -euo pipefail
cache="${CORALNEST_WEB_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/coralnest-web}"
version="24.43.1"  # needs node 18 or newer (Debian 12 has 18)
tools="$cache/node-puppeteer-$version"
if [[ ! -f "$tools/node_modules/puppeteer-core/package.json" ]]; then
  mkdir -p "$tools"
  echo "puppeteer: installing puppeteer-core $version into $tools" >&2
  (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error \
     --prefix "$tools" "puppeteer-core@$version" >&2)
fi
echo "$tools/node_modules"
