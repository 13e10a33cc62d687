#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the game's sources with the ci build's
# compile commands (clang's -Wconversion also means -Wsign-conversion, which
# the build leaves out). Not part of the test command: it takes minutes, and its
# findings need a person to judge them.
#   tools/tidy.sh [FILE...]     (default: every source of engine/ to hosts/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
if [[ ! -f build-ci/compile_commands.json ]]; then
  cmake --preset ci >/dev/null
fi
files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then
  mapfile -t files < <(git ls-files 'engine/*.cpp' 'toolkit/*.cpp' 'sea/*.cpp' 'play/*.cpp' 'home/*.cpp' 'app/*.cpp' 'hosts/*.cpp')
fi
printf '%s\n' "${files[@]}" | xargs -P "${CORALNEST_TIDY_JOBS:-4}" -n 4 clang-tidy -p build-ci --quiet \
  --extra-arg=-Wno-sign-conversion --extra-arg=-Wno-error 2>/dev/null |
  grep -E '^[^ ].*(warning|error):' | sort -u
