#!/usr/bin/env bash
# The main job: build, install a fresh root, and run the road as far as it goes.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh"
dir="$here/build/plain"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
root="$here/out/root"
rm -rf "$root"
"$dir/tools/install/tsinstall" --root "$root" --build "$dir"
echo "== the root at $root"
(cd "$root" && find . -type f | sort)
