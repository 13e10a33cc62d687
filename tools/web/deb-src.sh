#!/usr/bin/env bash
# apt-get source needs a deb-src entry. When the system has none for Debian's
# main archive, this adds one for the same archive and suites as its deb entry
# (/etc/apt/sources.list.d/coralnest-deb-src.sources) and updates the lists.
set -euo pipefail
if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2'; then
  exit 0
fi
as_root=()
if [[ "$(id -u)" -ne 0 ]]; then
  command -v sudo >/dev/null 2>&1 || { echo "deb-src: need root or sudo to add a deb-src entry" >&2; exit 1; }
  as_root=(sudo)
fi
# The archive and suites of the deb entry that carries Debian's main component.
uri="http://deb.debian.org/debian"
suites="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
  uri="$(awk '/^URIs:/ && !/security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources)"
  suites="$(awk '/^Suites:/ && !/security/ {$1=""; print substr($0, 2); exit}' /etc/apt/sources.list.d/debian.sources)"
elif grep -qs '^deb ' /etc/apt/sources.list; then
  line="$(grep -m1 -E '^deb (\[[^]]*\] )?[^ ]+ [^ ]+ .*main' /etc/apt/sources.list | grep -v security || true)"
  if [[ -n "$line" ]]; then
    line="$(sed -E 's/^deb (\[[^]]*\] )?//' <<<"$line")"
    uri="$(awk '{print $1}' <<<"$line")"
    suites="$(awk '{print $2}' <<<"$line")"
  fi
fi
echo "deb-src: adding a deb-src entry for $uri ($suites)"
"${as_root[@]}" tee /etc/apt/sources.list.d/coralnest-deb-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: $uri
Suites: $suites
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
"${as_root[@]}" apt-get update -qq
