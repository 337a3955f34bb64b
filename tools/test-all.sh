#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each briefly; then builds the
# whole tree twice (plain, and with address and undefined-behaviour
# sanitizers) and runs every test in both builds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh"
jobs=$(nproc)
status=0
bash "$here/tools/fuzz-smoke.sh" || status=1
for kind in plain asan; do
  dir="$here/build/$kind"
  san=OFF
  [ "$kind" = asan ] && san=ON
  cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTS_SANITIZE=$san >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== tests: $kind build"
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j "$jobs" --timeout 300); then
    status=1
  fi
done
exit $status
