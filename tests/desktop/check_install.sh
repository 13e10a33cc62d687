#!/usr/bin/env bash
# The desktop install: `cmake --install` into a scratch prefix puts the game,
# its assets, the menu entry, the icons and the AppStream metadata where a
# Linux desktop looks for them; the entry and the metadata pass their
# validators; the installed program finds its assets; `cpack -G DEB` makes a
# package holding all of it. Exit 77 (skipped) when a validator is missing.
set -euo pipefail
build="$1"
id=org.coralnest.Coralnest
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/usr" >/dev/null
for f in bin/coralnest share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/coralnest/assets/home-menu.plist share/coralnest/assets/font-normal.fnt; do
  [[ -s "$work/usr/$f" ]] || fail "missing $f"
done
for size in 32 48 64 128 256; do
  icon="$work/usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [[ -s "$icon" ]] || fail "missing icon $icon"
  # PNG width and height are big-endian at bytes 16..23.
  dims="$(od -An -tu4 --endian=big -j16 -N8 "$icon" | tr -s ' ')"
  [[ "$dims" == " $size $size" ]] || fail "icon $size is not ${size}x${size}: $dims"
done
[[ -z "$(find "$work/usr/share/coralnest/assets" -name '*.py')" ]] || fail "generator scripts were installed"

# The installed program, started from elsewhere, plays from the installed assets.
log="$(cd "$work" && SDL_AUDIODRIVER=dummy "$work/usr/bin/coralnest" --no-render --frames 5 --data-dir "$work/data" 2>&1)" \
  || fail "the installed program failed: $log"
grep -q "assets $work/usr/share/coralnest/assets" <<<"$log" || fail "the installed program did not use its assets: $log"

skipped=()
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/usr/share/applications/$id.desktop" || fail "desktop entry does not validate"
else
  skipped+=(desktop-file-validate)
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/usr/share/metainfo/$id.metainfo.xml" || fail "AppStream metadata does not validate"
else
  skipped+=(appstreamcli)
fi

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null; then
  (cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null) || fail "cpack -G DEB failed"
  deb="$(ls "$work"/deb/*.deb)"
  contents="$(dpkg-deb -c "$deb")"
  for f in ./usr/bin/coralnest ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
           ./usr/share/icons/hicolor/256x256/apps/$id.png ./usr/share/coralnest/assets/game-menu.png; do
    grep -qF " $f" <<<"$contents" || fail "the package lacks $f"
  done
  depends="$(dpkg-deb -f "$deb" Depends)"
  for lib in libsdl2 libsqlite3 libpng; do
    grep -q "$lib" <<<"$depends" || fail "the package does not depend on $lib: $depends"
  done
else
  skipped+=(dpkg-deb)
fi

if [[ ${#skipped[@]} -gt 0 ]]; then
  echo "check_install: install checked; not available here: ${skipped[*]}"
  exit 77
fi
echo "check_install: install, validators and package all fine"
