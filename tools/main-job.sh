#!/usr/bin/env bash
# The main job: build, install a fresh root, start the printer emulator, draw a
# document through a printer DC of the driver into a job file of the spool
# directory, hand it to the library as the port monitor does (the library
# starts the control program, which prints it to the emulator), and leave the
# printed pages as PNG files.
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

echo "== a program draws a document through a printer DC of the queue; the port monitor stores the job"
pages=10
job=$("$dir/tools/tsdraw/tsdraw" --pages "$pages")
host="$root/C/${job#C:\\}"
host=${host//\\//}
"$dir/tools/gdishow/gdishow" "$host" | grep -E '^(GDI file|  pageCount|  method|  docName|  page )'

echo "== the printer emulator (model 68) starts"
printer="$dir/tools/emulator/tsprinter"
"$printer" start --model 68 --page-ms 200
trap '"$printer" stop >/dev/null 2>&1 || true' EXIT

echo "== the port monitor hands the job to the library, which starts the control program; it prints the job"
"$dir/tools/tssample/tssample" --announce "$job"
for _ in $(seq 1 600); do
  [ ! -e "$host" ] && ! pgrep -f "$root/C/RLQ4X00/NQTSCP.EXE" >/dev/null && break
  sleep 0.1
done
[ ! -e "$host" ] || { echo "the job file is still queued: $job" >&2; exit 1; }
for _ in $(seq 1 100); do
  [ "$(ls "$root/printer/pages"/*.png 2>/dev/null | wc -l)" -ge "$pages" ] && break
  sleep 0.1
done
"$printer" status | grep -E '^(model|pages printed)'
"$printer" stop
# Every page once: as many printed pages as the job has, no more and no fewer.
printed=$(ls "$root/printer/pages"/*.png 2>/dev/null | wc -l)
if [ "$printed" -ne "$pages" ]; then
  echo "main job: $printed pages printed of $pages" >&2
  exit 1
fi

mkdir -p "$out/pages"
cp "$root/printer/pages"/*.png "$out/pages/"
echo "== printed pages in $out/pages:"
ls "$out/pages"
