#!/usr/bin/env bash
# The browser benchmark (bench/web_bench.mjs) on a built site in Debian's
# Chromium: first frame, frame rates, save latency, sizes (BENCHMARKS.md).
#
#   tools/web/browser-bench.sh SITE   (SITE from tools/build-web.sh --bench)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ $# -ne 1 ]]; then
  echo "usage: tools/web/browser-bench.sh SITE   (SITE from tools/build-web.sh --bench)" >&2
  exit 2
fi
"$root/tools/install-packages.sh" web-test
CORALNEST_NODE_MODULES="$("$root/tools/web/puppeteer.sh")"
export CORALNEST_NODE_MODULES
exec node "$root/bench/web_bench.mjs" "$1"
