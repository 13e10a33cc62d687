#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when
# there is a display; otherwise it plays five seconds headless and leaves a
# screenshot in ./coralnest-screenshot.png. Extra arguments go to the game
# (tools/play.sh --start play).
#
# tools/play.sh --web builds the browser version (tools/build-web.sh) into
# build-web/site and serves it on http://127.0.0.1:8080/ (CORALNEST_WEB_PORT
# picks another port) until Ctrl-C.
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

if [[ "${1:-}" == "--web" ]]; then
  if [[ $# -gt 1 ]]; then
    echo "play.sh: --web takes no other arguments (the game's options go into the URL: ?seed=7&start=play)" >&2
    exit 2
  fi
  site="$root/build-web/site"
  "$root/tools/build-web.sh" "$site"
  port="${CORALNEST_WEB_PORT:-8080}"
  echo "Coralnest in the browser: http://127.0.0.1:$port/index.html   (Ctrl-C stops the server)"
  exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi

(cd "$root" && tools/install-packages.sh)
(cd "$root" && cmake --preset default >/dev/null && cmake --build --preset default -j "$(nproc)" --target coralnest)

game="$root/build/coralnest"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  # Should the display turn out unusable, the game itself falls back to a
  # headless run with a screenshot and says where it is.
  exec "$game" "$@"
fi

shot="$here/coralnest-screenshot.png"
"$game" --headless --frames 300 --screenshot "$shot" "$@"
echo "No display here: the game ran headless for 300 frames (5 seconds of play)."
echo "Screenshot: $shot"
