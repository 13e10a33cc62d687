#!/usr/bin/env bash
# Runs the browser test (tests/web/browser_test.mjs) on a built site in
# Debian's Chromium. puppeteer-core comes from npm, without a browser of its
# own, into the cache folder outside the tree.
#
#   tools/web/browser-test.sh SITE [SHOTS_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
site="$1"
shots="${2:-$root/build-web/browser-shots}"
"$root/tools/install-packages.sh" web-test

cache="${CORALNEST_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/coralnest-web}"
puppeteer_version="24.43.1"
tools="$cache/node-puppeteer-$puppeteer_version"
if [[ ! -f "$tools/node_modules/puppeteer-core/package.json" ]]; then
  mkdir -p "$tools"
  echo "browser-test: installing puppeteer-core $puppeteer_version into $tools"
  (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --loglevel=error \
     --prefix "$tools" "puppeteer-core@$puppeteer_version" >/dev/null)
fi
export CORALNEST_NODE_MODULES="$tools/node_modules"
exec node "$root/tests/web/browser_test.mjs" "$site" "$shots"
