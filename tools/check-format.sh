#!/usr/bin/env bash
# Checks that every C++ source git tracks (test fixtures aside) follows .clang-format.
#   tools/check-format.sh           check (exit 1 on a difference, showing the first lines of it)
#   tools/check-format.sh --fix     format them in place
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
# The style is pinned to one clang-format major version: others break lines differently.
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null 2>&1; then
  echo "check-format: $format not found (tools/install-packages.sh installs it)" >&2
  exit 1
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/fixtures/')
if [[ "${1:-}" == "--fix" ]]; then
  "$format" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! "$format" "$f" | cmp -s "$f" -; then
    "$format" "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - | head -20 || true
    bad+=("$f")
  fi
done
if [[ ${#bad[@]} -gt 0 ]]; then
  echo "check-format: ${#bad[@]} file(s) differ from .clang-format; tools/check-format.sh --fix formats them" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
