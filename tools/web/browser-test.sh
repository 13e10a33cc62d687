#!/usr/bin/env bash
# Runs the browser test (tests/web/browser_test.mjs) on a built site in
# Debian's Chromium and Firefox ESR through puppeteer-core
# (tools/web/puppeteer.sh) and in WebKitGTK through WebKitWebDriver
# (tests/web/webdriver.mjs). Firefox draws WebGL only in a window, and
# WebKitGTK's MiniBrowser is always one, so the test runs on its own Xvfb display.
#
#   tools/web/browser-test.sh SITE [SHOTS_DIR]
#   CORALNEST_BROWSERS=webkit tools/web/browser-test.sh SITE   one engine (or a list; default chromium,firefox,webkit)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ $# -lt 1 ]]; then
  echo "usage: tools/web/browser-test.sh SITE [SHOTS_DIR]   (SITE from tools/build-web.sh)" >&2
  exit 2
fi
"$root/tools/install-packages.sh" web-test
CORALNEST_NODE_MODULES="$("$root/tools/web/puppeteer.sh")"
export CORALNEST_NODE_MODULES
exec xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" \
  node "$root/tests/web/browser_test.mjs" "$1" "${2:-$root/build-web/browser-shots}"
