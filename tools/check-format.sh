#!/usr/bin/env bash
# Checks that the sources listed in tools/format-checked.txt follow .clang-format.
# The list grows file by file (a file joins once it is formatted), so that a
# change never has to reformat code it does not touch.
#   tools/check-format.sh           check the listed files (exit 1 on a difference)
#   tools/check-format.sh --fix     format the listed files in place
#   tools/check-format.sh --clean   print every source that is already formatted
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The style is pinned to one clang-format major version: others break lines differently.
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format not found (tools/install-packages.sh installs it)" >&2
  exit 1
fi

mode="${1:-check}"
if [[ "$mode" == "--clean" ]]; then
  git ls-files '*.cpp' '*.h' | grep -v '^tests/fixtures/' | while read -r f; do
    if "$format" "$f" | cmp -s "$f" -; then echo "$f"; fi
  done
  exit 0
fi

mapfile -t files < <(grep -v '^\s*\(#\|$\)' tools/format-checked.txt)
if [[ "$mode" == "--fix" ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if [[ ! -f "$f" ]]; then
    echo "check-format: $f is listed in tools/format-checked.txt but does not exist" >&2
    bad+=("$f")
  elif ! "$format" "$f" | cmp -s "$f" -; then
    "$format" "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -20 || true
    bad+=("$f")
  fi
done
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "check-format: ${#bad[@]} file(s) differ from .clang-format; tools/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
