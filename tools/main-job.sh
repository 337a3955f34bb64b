#!/usr/bin/env bash
# The main job: build, install a fresh root, draw a sample document through the
# driver into a job file of the spool directory, and leave its pages as PNG files.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/install-deps.sh"
dir="$here/build/plain"
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"
out="$here/out"
root="$out/root"
rm -rf "$out"
"$dir/tools/install/tsinstall" --root "$root" --build "$dir"
export TS_ROOT="$root"

echo "== the driver renders a sample document; the port monitor stores the job"
job=$("$dir/tools/tssample/tssample" --pages 3)
host="$root/C/${job#C:\\}"
host=${host//\\//}
"$dir/tools/gdishow/gdishow" "$host" | grep -E '^(GDI file|  pageCount|  method|  docName|  page )'

echo "== the job's pages, decoded"
mkdir -p "$out/pages"
for n in 1 2 3; do
  "$dir/tools/gdishow/gdishow" "$host" --page "$n" --png "$out/pages/page-$n.png"
done
