#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when
# there is a display; otherwise it plays five seconds headless and leaves a
# screenshot in ./coralnest-screenshot.png. Extra arguments go to the game
# (tools/play.sh --start play).
set -euo pipefail
here="$(pwd)"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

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
