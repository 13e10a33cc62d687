#!/usr/bin/env bash
# A first visit against its floor (bench/web_first_visit.mjs): builds the bare
# page (tools/web/build-bare-page.sh) beside the site, then visits both by
# turns in Debian's Chromium on fresh profiles and prints the first frames,
# their medians and ratio, at the 1x and the 2x art (BENCHMARKS.md).
#
#   tools/web/first-visit-bench.sh SITE [--rounds N] [--only 1x|2x] [--json FILE]
#   (SITE from tools/build-web.sh; the bare page goes to SITE/../bare-page)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if [[ $# -lt 1 || "$1" == -* ]]; then
  echo "usage: tools/web/first-visit-bench.sh SITE [--rounds N] [--only 1x|2x] [--json FILE]" >&2
  exit 2
fi
site="$1"
shift
bare="$(dirname "$site")/bare-page"
"$root/tools/web/build-bare-page.sh" "$bare"
"$root/tools/install-packages.sh" web-test
CORALNEST_NODE_MODULES="$("$root/tools/web/puppeteer.sh")"
export CORALNEST_NODE_MODULES
exec node "$root/bench/web_first_visit.mjs" "$site" "$bare" "$@"
